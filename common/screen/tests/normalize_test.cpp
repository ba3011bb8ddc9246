/*
 * Drives CleanTextField, NormalizeNumberDate and CheckDateField on a headless library and compares
 * what they leave behind. All three take their input from members of the shared block and the
 * editor and write the result over the same members, so a test fills these first, makes the call
 * and then reads them back. FieldText is the stored form, FieldDisplay the one shown through the
 * picture, and StatusCode tells how it went.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/screen/normalize.h"
#include "common/text/numtext.h"
#include "library_fixture.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::literals;
using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;

namespace {

std::string Pad(std::string_view s, std::size_t n) {
  std::string out(s);
  out.resize(n, ' ');
  return out;
}

}  // namespace

// The kind decides what happens to a hyphen: kind 1 keeps it and drops the blanks around it ("a -
// b" gives "A-B"), kind 2 turns it into a blank that merges with its neighbours.
TEST(CleanTextField, CleansByKind) {
  struct Case {
    int kind;
    std::string mask, typed, text, display;
    int status;
  };
  const Case cases[] = {
      {2, "", std::string("  dell'àrea - x"_cp), "DELL'AREA X", "DELL'AREA X", 0},
      {1, "", "  rossi   mario ", "ROSSI MARIO", "ROSSI MARIO", 0},
      {1, "", "a - b", "A-B", "A-B", 0},
      {1, "", "via (roma) 3", "VIA (ROMA) 3", "VIA (ROMA) 3", 0},
      {1, "", "s.r.l. , x", "S.R.L.,X", "S.R.L.,X", 0},
      {0, "", std::string("àb{c_d"_cp), std::string("àb c d"_cp), std::string("àb c d"_cp), 0},  // kind 0 keeps case and accents
      {1, "", std::string("perché"_cp), "PERCH", "PERCH", 0},                   // other accented letters go
      {1, "", std::string("città"_cp), "CITTA", "CITTA", 0},
      {2, "__________", "ab/c", "AB.C", "AB.C______", 0},         // template: "/" becomes "."
      {2, "", "ab/c!", "AB/C", "AB/C", 0},
      {1, "", "   ", "", "", 2},
      {2, "", "&  (x", "& X", "& X", 0},  // "(" blanked, then the blanks merge
  };
  for (const auto& c : cases) {
    HeadlessLibrary h;
    h.shared.FieldType = static_cast<std::int16_t>(c.kind);
    h.editor.FieldMask = c.mask;
    // The field is three blanks wider than the text and at least 10 wide: the 16 characters of "
    // rossi   mario " make a field of 19, a width that cleaning must keep.
    h.editor.FieldText = Pad(c.typed, std::max<std::size_t>(c.typed.size() + 3, 10));
    const std::size_t n = h.editor.FieldText.size();
    CleanTextField(*h.lib);
    EXPECT_EQ(h.editor.FieldText, Pad(c.text, n)) << c.typed;
    // The one mask used here is 10 long, so the expected display covers 10 columns and blanks the
    // rest; n is at least 10, which keeps n - 10 from wrapping round.
    EXPECT_EQ(h.editor.FieldDisplay, c.mask.empty() ? Pad(c.display, n) : c.display + std::string(n - 10, ' '))
        << c.typed;
    EXPECT_EQ(h.shared.StatusCode, c.status) << c.typed;
  }
}

namespace {

struct Normalized {
  std::string text, display, aux;
  int status, cursor;
  double value;
};

// The type is the last digit of the attributes, so 335 runs as type 5 and 336 as type 6. The
// status goes in as 1 and the cursor as 0: a success shows 1 again, a failure its own status and,
// for a bad number, the column.
Normalized Normalize(int attributes, std::string_view mask, std::string_view typed, int length,
                     std::string_view aux = {}) {
  HeadlessLibrary h;
  h.shared.FieldAttributes = static_cast<std::int16_t>(attributes);
  h.shared.FieldType = static_cast<std::int16_t>(attributes % 10);
  h.shared.FieldLength = static_cast<std::int16_t>(length);
  h.shared.StatusCode = 1;
  h.shared.CursorColumn = 0;
  h.editor.FieldMask = std::string(mask);
  h.editor.FieldText = Pad(typed, static_cast<std::size_t>(length));
  h.editor.FieldAuxText = std::string(aux);
  NormalizeNumberDate(*h.lib);
  return {h.editor.FieldText, h.editor.FieldDisplay, h.editor.FieldAuxText, h.shared.StatusCode,
          h.shared.CursorColumn, ReadDecimal(h.editor.FieldText)};
}

}  // namespace

// The typed text has points between thousands and a comma before the decimals. In the stored text
// the point becomes a blank and the comma a point.
TEST(NormalizeNumberDate, AmountsAgainstTheirPicture) {
  struct Case {
    std::string mask, typed;
    int length;
    std::string text, display;
    double value;
  };
  // "1.234,5" under "ZZZ.ZZZ,99" is set to the right in 10 columns with the second decimal filled
  // in: "  1.234,50". Without a picture, 1234567 gets its points because they fit (9 of 11
  // columns), while twelve digits would need 15 columns out of 12 and stay bare.
  const Case cases[] = {
      {"ZZZ.ZZZ,99", "1.234,5", 10, "1 234.5", "  1.234,50", 1234.5},
      {"ZZZ.ZZZ,99", "      125,", 10, "125.", "    125,00", 125},  // as the editor hands an integer
      {"ZZZ.ZZZ,99", "-1.234,5", 10, "-1 234.5", " -1.234,50", -1234.5},
      {"ZZZ.ZZZ,99", "12,345", 10, "12.345", "     12,34", 12.345},  // decimals cut
      {"ZZZ.ZZ9,99", ",05", 10, ".05", "      0,05", 0.05},
      {"ZZZ.ZZZ", "1.234", 7, "1 234", "  1.234", 1234},
      {"ZZZ.ZZZ", "12", 7, "12", "     12", 12},
      {"", "1234567", 11, "1234567", "  1.234.567", 1234567},
      {"", "123456789012", 12, "123456789012", "123456789012", 123456789012.0},
      {"ZZZ.ZZZ,99", "+12", 10, "+12", "    +12,00", 12},
  };
  for (const auto& c : cases) {
    const Normalized n = Normalize(335, c.mask, c.typed, c.length);
    EXPECT_EQ(n.status, 1) << c.typed;  // the entry status comes back
    EXPECT_EQ(n.text, Pad(c.text, static_cast<std::size_t>(c.length))) << c.typed;
    EXPECT_EQ(n.display, c.display) << c.typed;
    EXPECT_DOUBLE_EQ(n.value, c.value) << c.typed;
  }
}

// Columns count from 1 in the left-aligned text. For "1,2,3" the column given is that of the first
// comma, 2, although it is the second comma that makes the number bad.
TEST(NormalizeNumberDate, BadNumbersGiveTheOffendingColumn) {
  struct Case {
    std::string mask, typed;
    int cursor;
  };
  const Case cases[] = {
      {"ZZZ.ZZZ,99", "12.34,00", 3},  // a point needs three digits on its right
      {"ZZZ.ZZZ,99", "12a", 3},
      {"ZZZ.ZZZ,99", "1,2,3", 2},     // a second comma
      {"ZZZ.ZZZ", "12,5", 3},         // a comma without one in the picture
      {"ZZZ.ZZZ", "12-5", 3},         // a sign outside the first column
      {"ZZZ.ZZZ", "1/2", 2},
      {"ZZZ.ZZZ", "  *5", 1},         // left-aligned first
      // More digits than the picture shows, or no column for the minus.
      {"ZZZ.ZZZ,99", "1234567,", 1},
      {"ZZZ.ZZZ", "-123.456", 1},
  };
  for (const auto& c : cases) {
    const Normalized n = Normalize(335, c.mask, c.typed, 10);
    EXPECT_EQ(n.status, 5) << c.typed;
    EXPECT_EQ(n.cursor, c.cursor) << c.typed;
    EXPECT_EQ(n.display, Pad(c.typed, 10)) << c.typed;
  }
}

// Missing parts come from the completion date: "15" with "010105" takes month 01 and year 05 and
// gives 150105. Status 6 marks a day or month that doesn't exist, such as 29/02/01, while 29/02/00
// passes as a leap year.
TEST(NormalizeNumberDate, DatesCompletedAndChecked) {
  struct Case {
    int attributes;
    std::string mask, typed, aux;
    int length;
    int status;
    std::string text, display;
  };
  const Case cases[] = {
      {336, "99/99/99", "15", "010105", 8, 1, "150105", "15/01/05"},
      {336, "99/99/99", "5/1/05", "", 8, 1, "050105", "05/01/05"},
      {336, "99/99/99", "29/02/00", "", 8, 1, "290200", "29/02/00"},
      {336, "99/99/99", "29/02/01", "", 8, 6, "29/02/01", "29/02/01"},
      {336, "99/99/99", "31/04/05", "", 8, 6, "31/04/05", "31/04/05"},
      {336, "99/99/99", "1/13/05", "", 8, 6, "1/13/05", "1/13/05"},
      {336, "99/99/99", "10105", "", 8, 1, "010105", "01/01/05"},  // odd: a leading zero
      {336, "99/99/9999", "1/2/2005", "", 10, 1, "01022005", "01/02/2005"},
      {337, "99/99", "3112", "010105", 5, 1, "3112", "31/12"},
      {338, "99/99", "0306", "010105", 5, 1, "0306", "03/06"},
      {339, "99/99", "1306", "010105", 5, 9, "1306", "1306"},
  };
  for (const auto& c : cases) {
    const Normalized n = Normalize(c.attributes, c.mask, c.typed, c.length, c.aux);
    EXPECT_EQ(n.status, c.status) << c.typed;
    if (c.status == 1) {
      EXPECT_EQ(n.text, c.text) << c.typed;
      EXPECT_EQ(n.display, c.display) << c.typed;
    } else {
      EXPECT_EQ(n.display, Pad(c.display, static_cast<std::size_t>(c.length))) << c.typed;
    }
  }
  // 15/1/05 fails when the picture has no room for a four-digit year group.
  EXPECT_EQ(Normalize(336, "99/99/99", "1/2/2005", 8).cursor, 4);
  // An empty completion date becomes 1 January 2000.
  EXPECT_EQ(Normalize(336, "99/99/99", "3", 8, "").aux, "010100");
  // "99" lets an empty date or the completion date itself pass unchecked.
  EXPECT_EQ(Normalize(336, "99/99/99", "0", 8, "99").status, 1);
}

// Z blanks a leading zero and 9 keeps it, so seven zeros show a single 0 under "ZZZ.ZZ9" and
// nothing at all under "ZZZ.ZZZ".
TEST(NormalizeNumberDate, FormattingOnlyWithoutAttributes) {
  const Normalized n = Normalize(0, "ZZZ.ZZ9", "0001234", 7);
  EXPECT_EQ(n.display, "  1.234");
  EXPECT_EQ(Normalize(0, "ZZZ.ZZ9", "0000000", 7).display, "      0");
  EXPECT_EQ(Normalize(0, "ZZZ.ZZZ", "0000000", 7).display, "       ");
}

namespace {

// The clock is fixed because a two-digit year is placed by today's date: seen from June 2026, 27
// becomes 2027 and 28 becomes 1928.
struct DateCheck : ::testing::Test {
  HeadlessLibrary h{{}, MachineSettings().Clock("2026-06-15 10:00:00")};
  // FieldAuxText is left as it stands, so a completion date set by the test or written by an
  // earlier call is still there for the next one.
  void Check(std::string_view typed, std::string_view mask = "Z9/99/9999", std::string_view blank = "  /  /    ") {
    h.shared.FieldLevel = 3;
    h.shared.FieldRepeatLevel = 3;
    h.editor.FieldText = Pad(typed, mask.size());
    h.editor.FieldMask = std::string(mask);
    h.editor.FieldBlank = std::string(blank);
    CheckDateField(*h.lib);
  }
};

}  // namespace

TEST_F(DateCheck, GoodDatesGiveDigitsAndDisplay) {
  struct Case {
    std::string typed, text, display;
  };
  const Case cases[] = {
      {"31.12.05", "31122005", "31/12/2005"},
      {"5/1/2005", "05012005", " 5/01/2005"},
      {"1-1-60", "01011960", " 1/01/1960"},
      {"15.03.27", "15032027", "15/03/2027"},  // next year's payment date
      {"15.03.28", "15031928", "15/03/1928"},
      {"29/2/2000", "29022000", "29/02/2000"},
      {"150305", "15032005", "15/03/2005"},
  };
  for (const auto& c : cases) {
    Check(c.typed);
    EXPECT_EQ(h.shared.StatusCode, 0) << c.typed;
    EXPECT_EQ(h.editor.FieldText, c.text) << c.typed;
    EXPECT_EQ(h.editor.FieldDisplay, c.display) << c.typed;
  }
}

// 1900 was no leap year, "5/1/0" has a one-digit year and "0512005" an odd count of bare digits.
// The last entry is cut to the picture's 10 columns, "1/1/123456", which leaves a six-digit year.
TEST_F(DateCheck, BadDatesShowTheMessageAndKeepTheText) {
  for (std::string typed : {"31/4/2005", "5/1/0", "29/2/1900", "1/2/3/4", "3x/12/2005", "32/01/2005",
                            "01/01/1799", "123/1/05", "0512005", "1/1/123456789"}) {
    Check(typed);
    EXPECT_EQ(h.shared.StatusCode, 99) << typed;
    EXPECT_EQ(h.editor.FieldText, Pad(typed, 10)) << typed;
    EXPECT_EQ(h.editor.FieldDisplay, Pad(typed, 10)) << typed;
    EXPECT_EQ(h.Text(1, 33, 16), "*Data non valida") << typed;
  }
}

TEST_F(DateCheck, CompletionEmptyAndShortPictures) {
  // Day and month are 00 here because the year is all that "0512" lacks. The finished date is then
  // written back as the new completion date.
  h.editor.FieldAuxText = "00002026";
  Check("0512");
  EXPECT_EQ(h.editor.FieldText, "05122026");
  EXPECT_EQ(h.editor.FieldAuxText, "05122026");
  // An empty field is accepted: the display takes FieldBlank, and the stored text shrinks from 10
  // columns to the 8 digits of the picture.
  Check("    ");
  EXPECT_EQ(h.shared.StatusCode, 0);
  EXPECT_EQ(h.editor.FieldText, std::string(8, ' '));
  EXPECT_EQ(h.editor.FieldDisplay, "  /  /    ");
  Check("31122005", "99/99/99", "  /  /  ");
  EXPECT_EQ(h.editor.FieldText, "311205");
  EXPECT_EQ(h.editor.FieldDisplay, "31/12/05");
  h.editor.FieldAuxText = "1";  // a completion date of the wrong length
  Check("12");
  EXPECT_EQ(h.shared.StatusCode, 99);
}
