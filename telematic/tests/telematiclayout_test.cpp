/*
 * Checks how a line of the layout table becomes a LayoutLine and how a value is then formatted by
 * it. LayoutText builds the line from separate fields and ParseLayoutLine takes it apart again,
 * giving nothing for a note. FormatValue works from the parsed line and a FormatContext, and
 * RightAligned tells from the type alone on which side the value stands.
 */
#include "telematic/telematiclayout.h"

#include <gtest/gtest.h>

#include "layout_lines.h"

namespace kevul::telematic {
namespace {

using testsupport::LayoutFields;
using testsupport::LayoutText;

// Each field has a value of its own, so a column read from the wrong place shows. The command O3
// comes back in two parts, Required and slot 3, and the code makes the line non-positional.
TEST(LayoutLine, ReadsEveryColumnOfALine) {
  const std::string text =
      LayoutText({'D', 90, 24, "CN", "VA001002", 20, 1, 42, 11, 5, "O3", "codice fiscale del dichiarante"});
  const std::optional<LayoutLine> l = ParseLayoutLine(text);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->record, 'D');
  EXPECT_EQ(l->position, 90);
  EXPECT_EQ(l->length, 24);
  EXPECT_EQ(l->type, "CN");
  EXPECT_EQ(l->code, "VA001002");
  EXPECT_TRUE(l->nonPositional);
  EXPECT_EQ(l->table, 20);
  EXPECT_EQ(l->row, 1);
  EXPECT_EQ(l->column, 42);
  EXPECT_EQ(l->valueLength, 11);
  EXPECT_EQ(l->itemsPerRecord, 5);
  EXPECT_EQ(l->command, Command::Required);
  EXPECT_EQ(l->slot, 3);
  EXPECT_EQ(l->description, "codice fiscale del dichiarante");
}

TEST(LayoutLine, TellsCommandsConstantsAndNotes) {
  // The constant is the description up to the apostrophe, so "A'rest" gives A. A line without a
  // code is positional.
  const std::optional<LayoutLine> constant = ParseLayoutLine(LayoutText({'A', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "A'rest"}));
  ASSERT_TRUE(constant);
  EXPECT_EQ(constant->command, Command::Constant);
  EXPECT_EQ(constant->constant, "A");
  EXPECT_FALSE(constant->nonPositional);
  // A command made of digits is a computed value, and 06 is kept as the number 6.
  const std::optional<LayoutLine> computed = ParseLayoutLine(LayoutText({'Z', 16, 9, "NU", "", 0, 0, 0, 0, 0, "06", ""}));
  ASSERT_TRUE(computed);
  EXPECT_EQ(computed->command, Command::Computed);
  EXPECT_EQ(computed->computed, 6);
  EXPECT_EQ(ParseLayoutLine(LayoutText({'B', 1, 1, "DT", "", 0, 0, 0, 0, 0, "D", ""}))->command, Command::EarlyDate);
  // A line counts only when its first column holds a capital letter: a leading blank, a small
  // letter, a digit or a star makes it a note.
  for (const char* note : {"", "* the header", " B   1", "b   1   1 AN", "1   1"})
    EXPECT_FALSE(ParseLayoutLine(note)) << note;
}

// One value formatted by its line's type.
struct FormatCase {
  const char* type;
  int position;  // 0: a non-positional item
  int length;
  const char* command;
  bool communication;
  bool zeroFlag;
  const char* value;
  const char* formatted;
};

TEST(LayoutFormat, FormatsEachTypeAndItsEdges) {
  // A CF of digits is brought to 11 even in a field of 16: 123 is filled with zeros, and
  // 9912345678901 keeps its last 11. Dates gain a century when the field has 8 places: 96 becomes
  // 1996 while 05 and 50 become 2005 and 2050, but command D turns 05 into 1905. A date of five
  // digits gets its leading zero first. The NP zero is dropped unless the zero flag is set, and an
  // unknown type such as ZZ gives an empty text.
  const FormatCase cases[] = {
      {"AN", 10, 20, "", false, false, "  ROSSI  S.P.A.  ", "ROSSI  S.P.A."},
      {"PR", 10, 2, "", false, false, " RM", "RM"},
      {"CB", 10, 1, "", false, false, "X", "1"},
      {"CB", 10, 1, "", false, false, " ", "0"},
      {"CB", 0, 24, "", false, false, " ", ""},
      {"CF", 10, 16, "", false, false, "RSSMRA85T10A562S", "RSSMRA85T10A562S"},
      {"CF", 10, 16, "", false, false, "123", "00000000123"},
      {"CF", 10, 16, "", false, false, "0", ""},
      {"CF", 10, 16, "", false, false, "9912345678901", "12345678901"},
      {"CN", 10, 11, "", false, false, "123", "00000000123"},
      {"CN", 10, 11, "", false, false, "00000000000", "00000000000"},
      {"CN", 10, 11, "", true, false, "00000000000", ""},
      {"CN", 0, 24, "", false, false, "0", ""},
      {"PI", 10, 11, "", false, false, "4567890902", "04567890902"},
      {"DT", 10, 8, "", false, false, "150396", "15031996"},
      {"DT", 10, 8, "", false, false, "150305", "15032005"},
      {"DT", 10, 8, "", false, false, "150350", "15032050"},
      {"DT", 10, 8, "D", false, false, "150305", "15031905"},
      {"DT", 10, 6, "", false, false, "150396", "150396"},
      {"DT", 10, 8, "", false, false, "50396", "05031996"},
      {"DT", 10, 8, "", false, false, "0", "00000000"},
      {"DT", 0, 24, "", false, false, "", ""},
      {"NP", 10, 11, "", false, false, "   1500", "1500"},
      {"NP", 10, 11, "", false, false, "0", ""},
      {"NP", 10, 11, "", false, true, "0", "0"},
      {"DA", 10, 11, "", false, false, "-20", ""},
      {"NU", 10, 5, "", false, false, "42", "00042"},
      {"NU", 0, 24, "", false, false, "42", "42"},
      {"NU", 0, 24, "", false, false, "0", ""},
      {"NN", 10, 5, "", false, false, "0", ""},
      {"NN", 10, 5, "", false, false, "-7", "-7"},
      {"N3", 10, 3, "", false, false, "7", "007"},
      {"N3", 10, 3, "", false, false, "000", "000"},
      {"N3", 0, 24, "", false, false, "000", ""},
      {"PC", 10, 6, "", false, false, "12.5", "12,5"},
      {"QU", 10, 6, "", false, false, "0.5", "0,5"},
      {"PC", 10, 6, "", false, false, "0", "0"},
      {"PC", 0, 24, "", false, false, "0", ""},
      {"ZZ", 10, 6, "", false, false, "ABC", ""},
  };
  for (const FormatCase& c : cases) {
    // A position of 0 also needs a code, since that is what makes the parsed line non-positional.
    LayoutFields f{'B', c.position, c.length, c.type, c.position == 0 ? "VA001001" : "", 0, 0, 0, 0, 0, c.command, ""};
    // The result is used without a test, so a new case must have a record letter and fields that
    // parse.
    const LayoutLine line = *ParseLayoutLine(LayoutText(f));
    EXPECT_EQ(FormatValue(line, c.value, FormatContext{c.communication, c.zeroFlag}), c.formatted)
        << c.type << " '" << c.value << "' at " << c.position;
  }
}

// FormatValue does not pad text or amounts to the field, so whoever places them needs the side. N1
// and N9 stand right but N0 left, and an unknown type falls to the left.
TEST(LayoutFormat, NumbersAndDatesStandRight) {
  for (const char* right : {"CB", "DT", "NP", "DA", "NU", "NN", "N1", "N9", "PC", "QU"}) EXPECT_TRUE(RightAligned(right)) << right;
  for (const char* left : {"AN", "PR", "PN", "CF", "CN", "PI", "N0", "ZZ"}) EXPECT_FALSE(RightAligned(left)) << left;
}

}  // namespace
}  // namespace kevul::telematic
