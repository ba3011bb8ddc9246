/*
 * Builds F24 files from layout tables the tests write themselves and checks the finished records,
 * the message, the letters in the company list and the log of builds. A layout says, line by line,
 * what goes to which position of the header, company, payment and trailer records. The fixture
 * prepares archive, filer record and list; a test sets archive fields, marks companies as ready,
 * builds with a script of keys and reads the file back. Letters and log change only when a build
 * succeeds, so the failure tests check that both are untouched. The layout reader and the value
 * formatter are also tested alone.
 */
#include "telematic/f24file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/base/textutil.h"
#include "telematic/f24layout.h"
#include "telematic/places.h"
#include "payment_world.h"
#include "sample/kedro_installation.h"

namespace kevul {
namespace {

using testsupport::kBianchi;
using testsupport::kCaffe;
using testsupport::kNeri;

// Column of the company list that holds the F24 letter: 'c' for a company ready for the file, 't'
// once it has been written into one.
constexpr int kF24Status = 39;
// The length includes the CR LF in the last two places, so the data of a record ends at position
// 1898.
constexpr std::size_t kRecord = 1900;

// A line of the layout table from its parts, each at its own columns.
struct LineSpec {
  // The record the line belongs to: A the header, M the company, V its payment, Z the trailer.
  char type = 'A';
  int table = 0, row = 0, column = 0, length = 0;
  int position = 0, width = 0;
  std::string command;
  std::string argument;
  std::string description;
  int kind = 0;
  // Marks the line as taken from the archive even when its table is 0; a table above 0 sets the
  // mark anyway.
  bool archive = false;
};

// The number must not have more digits than the width, because the count of zeros is an unsigned
// difference.
std::string Number(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// The fixed part is 41 characters and the description follows from column 42. The argument starts
// right behind the command letter and has six columns; a longer one would push the description to
// the right.
std::string Layout(const LineSpec& l) {
  std::string line(41, ' ');
  line[0] = l.type;
  if (l.archive || l.table > 0) line[2] = 'D';
  line[10] = static_cast<char>('0' + l.kind);
  line.replace(13, 2, Number(l.table, 2));
  line.replace(15, 3, Number(l.row, 3));
  line.replace(18, 3, Number(l.column, 3));
  line.replace(21, 2, Number(l.length, 2));
  line.replace(24, 4, Number(l.position, 4));
  line.replace(29, 4, Number(l.width, 4));
  line.replace(34, l.command.size(), l.command);
  line.replace(35, l.argument.size(), l.argument);
  return line + l.description;
}

// The parts of a line: a constant, a computed value, an archive value, the
// end of a record.
LineSpec Constant(char type, int position, std::string value) {
  // The width is the length of the text, so a constant is neither cut nor padded.
  return {type, 0, 0, 0, 0, position, static_cast<int>(value.size()), "C", value, "", 0, false};
}
// The code picks the computation. The archive place is optional and is given for codes that test
// or take a field of the company.
LineSpec Computed(char type, int code, int position, int width, int table = 0, int row = 0, int column = 0,
                  int length = 0) {
  return {type, table, row, column, length, position, width, "R", Number(code, 2), "", 0, false};
}
// A value with a description is a required one: if the archive field is empty, the company is
// discarded and the description is used to say what is missing.
LineSpec Value(char type, std::string command, int table, int row, int column, int length, int position, int width,
               std::string description = "", int kind = 0) {
  return {type, table, row, column, length, position, width, command, "", std::move(description), kind, false};
}
// The "F" line closes a record; the lines of one type before it make up that record.
LineSpec End(char type) { return {type, 0, 0, 0, 0, 0, 0, "F", "", "", 0, false}; }

class F24FileTest : public testsupport::PaymentWorld {
 public:
  F24FileTest() {
    // Takes the place of the log of builds, so that a test can compare it as plain text. The
    // function holds a pointer to the fixture, and both are used within the fixture's life.
    F24FileServicesOf(*lib).logBuild = [this](Library&, std::string_view name, int written, int discarded) {
      logged += std::string(name) + " " + std::to_string(written) + " " + std::to_string(discarded) + ";";
    };
    // Starts with no company ready, so a build takes just those a test names with Ready.
    ClearListColumn(kF24Status);
    filer.assign(576, ' ');
    Filer(21, "04");
    Filer(522, "15012026");
    // Two file names with a flag behind each: the last one used from column 557 with its flag in
    // 565, the next one from 566 with its flag in 574. The X in 574 chooses F2406_02, a new file.
    Filer(557, "F2406_01 F2406_02X");
  }
  void Filer(int column, std::string_view value) { text::Overlay(filer, column, value); }
  void WriteLayout(const std::vector<LineSpec>& lines) {
    std::string table;
    for (const LineSpec& l : lines) table += Layout(l) + "\r\n";
    folder.Write("KEVULF24", table);
  }
  // The layout most tests use: header with the filer's kind and the count,
  // per company its code, number and label and one payment record, trailer
  // with the count.
  void StandardLayout() {
    // Codes 8 and 9 give the filer's own text and the number of companies, 1 and 14 the running
    // number and the label of a company, 13 the count again. The archive values with "N" are
    // numbers, filled with zeros; the last of them names no place and shows what a blank number
    // becomes.
    WriteLayout({Constant('A', 1, "A"), Constant('A', 2, "F24"), Computed('A', 8, 21, 2), Computed('A', 9, 30, 5),
                 End('A'),
                 Constant('M', 1, "M"), Value('M', "A", 20, 1, 42, 16, 2, 16, "codice fiscale"),
                 Computed('M', 1, 18, 8), Computed('M', 14, 26, 30), End('M'),
                 Constant('V', 1, "V"), Value('V', "N", 60, 4, 26, 11, 2, 15), Value('V', "N", 60, 4, 37, 11, 17, 11),
                 Value('V', "N", 0, 0, 0, 0, 28, 5), End('V'),
                 Constant('Z', 1, "Z"), Computed('Z', 13, 2, 4), End('Z')});
  }
  void Ready(std::initializer_list<int> entries, char letter = 'c') {
    for (int e : entries) SetListLetter(e, kF24Status, letter);
  }
  // The wait lets the companies go by before the key comes, so that Enter answers the summary. A
  // key without it would be met between two companies, as the Esc test shows.
  void Build(const std::string& keys = "{Wait 500}{Enter}") {
    Script(keys);
    // The filer record is copied in at each build, so changes made with Filer count up to this
    // point.
    text[EditedFilerRecord] = filer;
    BuildF24TelematicFile(*lib, state, text);
  }
  // Returns a text instead of failing when the file is absent, so that tests can compare it. A
  // folder of that name also counts as missing, which the case with a file that cannot be made
  // relies on.
  std::string File(const std::string& name = "F2406_02") {
    const auto path = folder.path() / "ZAZAVE" / name;
    return std::filesystem::is_regular_file(path) ? folder.Read("ZAZAVE/" + name) : std::string("(missing)");
  }
  // Records are counted from 1. A file too short gives an empty string, and taking a part beyond
  // its start would throw, so the tests assert the file's size or the record first.
  static std::string Rec(const std::string& file, std::size_t n) {
    return file.size() >= n * kRecord ? file.substr((n - 1) * kRecord, kRecord) : std::string();
  }
  std::string Register() { return logged; }
  std::string filer;
  std::string logged;  // the builds logged: name, written, discarded
};

// The row offset is not a column of its own: it is the digit in the eighth place of the
// description, the 3 of "importo3". A number with a wrong character reads as 0 without spoiling
// its neighbours, and columns beyond the end of a short line read as blank.
TEST(F24LayoutLineTest, EachColumnOfALineIsReadAndADamagedNumberReadsAsNothing) {
  const F24LayoutLine l = ParseF24LayoutLine(
      "V D       4  6000402611 0002 0015 N12    importo3 debito");
  EXPECT_EQ(l.type, 'V');
  EXPECT_TRUE(l.fromArchive);
  EXPECT_EQ(l.kind, 4);
  EXPECT_EQ(l.table, 60);
  EXPECT_EQ(l.row, 4);
  EXPECT_EQ(l.column, 26);
  EXPECT_EQ(l.length, 11);
  EXPECT_EQ(l.position, 2);
  EXPECT_EQ(l.width, 15);
  EXPECT_EQ(l.command, 'N');
  EXPECT_EQ(l.computed, 12);
  EXPECT_EQ(l.description, "importo3 debito");
  EXPECT_EQ(l.rowOffset, 3);

  const F24LayoutLine damaged = ParseF24LayoutLine("M D       x  6X00402611 00A2 0015 A");
  EXPECT_EQ(damaged.table, 0);
  EXPECT_EQ(damaged.position, 0);
  EXPECT_EQ(damaged.kind, 0);
  EXPECT_EQ(damaged.row, 4);
  const F24LayoutLine shortLine = ParseF24LayoutLine("Z");
  EXPECT_EQ(shortLine.type, 'Z');
  EXPECT_EQ(shortLine.command, ' ');
  EXPECT_EQ(shortLine.width, 0);
}

// Kinds 4 and 5 both fill with zeros and differ on a zero value, where 5 leaves blanks. A ticked
// box "X" becomes 1 under kind 4. Kind 9 takes a tax code: sixteen digits are a number of eleven
// with zeros in front, so the last eleven are kept, while a code with a letter in it stays whole.
// Kinds without a format of their own, such as 2, give blanks.
TEST(F24ValueTest, EachKindFormatsTheArchiveText) {
  struct Case {
    int kind;
    const char* value;
    int width;
    const char* out;
  };
  const Case cases[] = {
      {1, "  ROSSI  ", 8, "ROSSI   "},
      {3, "      12.5", 6, "  12.5"},
      {3, "0000000000", 4, "    "},
      {4, "        150", 6, "000150"},
      {4, "X", 1, "1"},
      {4, "", 3, "000"},
      {5, "         0", 4, "    "},
      {5, "7", 4, "0007"},
      {6, "ROSSI", 3, "   "},
      {7, "ROSSI", 3, "000"},
      {9, "0000001234567890", 16, "01234567890     "},
      {9, "RSSMRA85T10A562S", 16, "RSSMRA85T10A562S"},
      {9, "00000RSSMRA85T1X", 16, "00000RSSMRA85T1X"},
      {2, "ROSSI", 3, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " '" + c.value + "'");
    EXPECT_EQ(FormatF24Value(c.kind, c.value, c.width), c.out);
  }
}

// Three companies are ready and the middle one lacks its required tax code. Two records each for
// the others, with header and trailer, make six; the discarded company must leave neither a record
// nor a gap in the numbering.
TEST_F(F24FileTest, TheFileHoldsTheHeaderTheReadyCompaniesAndTheTrailerAndTheCompaniesAreMarked) {
  StandardLayout();
  Ready({kCaffe, kBianchi, kNeri});
  // The payment line gives this amount 15 places, which makes it 1234 hundredths. The next amount
  // has 11 places and stays 250.
  Put(60, 4, BlockOf(kCaffe), 26, "      12.34");
  Put(60, 4, BlockOf(kCaffe), 37, "        250");
  Put(20, 1, BlockOf(kBianchi), 42, std::string(16, ' '));  // its required tax code is missing
  Build();

  const std::string file = File();
  ASSERT_EQ(file.size(), 6 * kRecord) << Message();
  for (std::size_t n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Rec(file, n).substr(1898), "\r\n");
  }
  const std::string header = Rec(file, 1);
  EXPECT_EQ(header.substr(0, 4), "AF24");
  EXPECT_EQ(header.substr(20, 2), "04") << "the filer's text at the field's own place";
  // The number is known only after the last company, so the header's place has to be filled in
  // afterwards.
  EXPECT_EQ(header.substr(29, 5), "00002") << "the header holds the companies written, though written first";
  EXPECT_EQ(header.substr(34, 1898 - 34), std::string(1898 - 34, ' '));

  const std::string caffe = Rec(file, 2);
  EXPECT_EQ(caffe.substr(0, 17), "M01234560017     ");
  EXPECT_EQ(caffe.substr(17, 8), "00000001");
  EXPECT_EQ(caffe.substr(25, 30), text::LeftIn("000.101 CAFFE", 30));
  const std::string payment = Rec(file, 3);
  EXPECT_EQ(payment.substr(0, 1), "V");
  EXPECT_EQ(payment.substr(1, 15), "000000000001234") << "an amount of 15 digits is written in hundredths";
  EXPECT_EQ(payment.substr(16, 11), "00000000250");
  EXPECT_EQ(payment.substr(27, 5), "00000") << "a number field left blank is filled with zeros";

  const std::string neri = Rec(file, 4);
  EXPECT_EQ(neri.substr(0, 17), "M03456780455     ");
  EXPECT_EQ(neri.substr(17, 8), "00000002") << "the number after a discarded company stays consecutive";
  EXPECT_EQ(neri.substr(25, 12), "000.103 NERI");
  EXPECT_EQ(Rec(file, 5).substr(0, 16), "V000000000000000");
  EXPECT_EQ(Rec(file, 6).substr(0, 5), "Z0002");

  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 't');
  EXPECT_EQ(ListLetter(kBianchi, kF24Status), 'c') << "a discarded company keeps its letter";
  EXPECT_EQ(ListLetter(kNeri, kF24Status), 't');
  EXPECT_EQ(Message(), "File F24 preparato. 2 ditte valide, 1 scartate");
  EXPECT_EQ(Register(), "F2406_02 2 1;") << "the build is logged with its companies written and discarded";
  // FieldError and FieldKey are the same after a failed build. The outcome shows in the message,
  // where a leading "*" marks an error.
  EXPECT_EQ(state[FieldError], -2);
  EXPECT_EQ(state[FieldKey], 5);
  EXPECT_EQ(state[PopupState], 4);
  EXPECT_EQ(state[CurrentActivity], 0);
}

// The eight digits of the filer's date are shown in three groups. The offer to give up the file
// belongs to the summary of a build with discards, so it must not appear here.
TEST_F(F24FileTest, TheSummaryShowsTheFileTheCountAndThePaymentDate) {
  StandardLayout();
  Ready({kCaffe});
  Build();
  EXPECT_TRUE(ScreenShows("F24")) << platform->screen.RowText(2);
  EXPECT_NE(platform->screen.RowText(3).find("F2406_02"), std::string::npos) << platform->screen.RowText(3);
  EXPECT_EQ(platform->screen.RowText(5).substr(74, 1), "1") << platform->screen.RowText(5);
  EXPECT_NE(platform->screen.RowText(6).find("-data di versamento ........... 15 01 2026"), std::string::npos)
      << platform->screen.RowText(6);
  EXPECT_FALSE(ScreenShows("ESC=rinuncia")) << "nothing to give up without discards";
}

TEST_F(F24FileTest, RebuildingTakesTheCompaniesAlreadyTransmittedAndWritesTheLastFileAgain) {
  StandardLayout();
  Ready({kCaffe});
  Ready({kNeri}, 't');
  // Moves the X from the second name to the first, so the build writes F2406_01 anew. Companies
  // with the letter 't' are then taken along with the ready ones.
  Filer(565, "X");
  Filer(574, " ");
  Build();
  const std::string file = File("F2406_01");
  ASSERT_EQ(file.size(), 6 * kRecord) << Message();
  EXPECT_EQ(Rec(file, 4).substr(25, 12), "000.103 NERI");
  EXPECT_EQ(File("F2406_02"), "(missing)");
  EXPECT_EQ(Message(), "File F24 preparato. 2 ditte");
}

// A skip holds for the archive values that follow, until code 10 ends it. The "0" in row 5
// therefore leaves positions 3 to 24 blank, and the value at 25 is written again. Being skipped
// must also lift the requirement, or a company without that section would be discarded.
TEST_F(F24FileTest, ASkipLeavesTheArchiveFieldsBlankUntilItIsCleared) {
  // 03 on a value "0" writes "0" and skips; 10 ends the skip.
  WriteLayout({Constant('A', 1, "A"), End('A'),
               Constant('M', 1, "M"), Computed('M', 3, 2, 1, 60, 5, 14, 1),
               Value('M', "A", 20, 1, 42, 11, 3, 11, "codice"), Value('M', "N", 60, 4, 26, 11, 14, 11),
               Computed('M', 10, 0, 0), Value('M', "B", 20, 2, 14, 10, 25, 10),
               Computed('M', 3, 35, 1, 60, 6, 14, 1), Value('M', "B", 20, 2, 14, 5, 36, 5), End('M'),
               Constant('Z', 1, "Z"), End('Z')});
  Ready({kCaffe});
  Put(60, 5, BlockOf(kCaffe), 14, "0");
  Put(60, 6, BlockOf(kCaffe), 14, "X");
  Build();
  const std::string m = Rec(File(), 2);
  ASSERT_FALSE(m.empty()) << Message();
  EXPECT_EQ(m.substr(0, 2), "M0");
  EXPECT_EQ(m.substr(2, 22), std::string(22, ' ')) << "neither the required text nor the number, not even its zeros";
  EXPECT_EQ(m.substr(24, 10), "CAFFE ROMA");
  EXPECT_EQ(m.substr(34, 6), "1CAFFE") << "a value above \"0\" writes 1 and takes the next value";
  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 't') << "a skipped required value does not discard the company";
}

// Code 4 writes 04 for a person or 14 for a company and remembers the amount of its archive field,
// which code 5 then writes with its separators. Codes 11 and 12 start a skip for companies and for
// persons, each ended by 10, so the two branches fill positions 20 and 25 in turn.
TEST_F(F24FileTest, TheFilerKindTheAmountTheBranchesTheBoxesAndTheSign) {
  WriteLayout({Constant('A', 1, "A"), End('A'),
               Constant('M', 1, "M"),
               Computed('M', 4, 2, 2, 60, 7, 26, 11), Computed('M', 5, 4, 14),
               Computed('M', 11, 0, 0, 20, 1, 42, 16), Value('M', "B", 20, 2, 14, 5, 20, 5),
               Computed('M', 10, 0, 0), Computed('M', 12, 0, 0), Value('M', "B", 20, 2, 14, 5, 25, 5),
               Computed('M', 10, 0, 0),
               Value('M', "S", 60, 8, 14, 2, 30, 1, "", 1), Value('M', "S", 60, 8, 16, 2, 31, 1, "", 1),
               Value('M', "\xF1", 60, 9, 14, 1, 32, 1, "", 6), Value('M', "\xF1", 60, 9, 30, 1, 33, 1, "", 6),
               Value('M', "\xF1", 60, 9, 50, 1, 34, 1, "", 6),
               End('M'), Constant('Z', 1, "Z"), End('Z')});
  Ready({kCaffe, testsupport::kVerdi});
  for (int entry : {kCaffe, testsupport::kVerdi}) {
    const int block = BlockOf(entry);
    Put(60, 7, block, 26, "    1234.5");
    // Two boxes of two characters side by side, "X " and " X": the tick on the left gives M, on
    // the right F.
    Put(60, 8, block, 14, "X  X");
    // Just the first character of each amount is read: "-" gives N, a blank gives P and "+" gives
    // a blank.
    Put(60, 9, block, 14, "- 0000000000");
    Put(60, 9, block, 30, " 0000000000");
    Put(60, 9, block, 50, "+ 0000000000");
  }
  Put(20, 121, BlockOf(testsupport::kVerdi), 14, "VRDGPP70C15H501K");
  Put(20, 121, BlockOf(kCaffe), 14, "01234560017     ");
  Build();
  const std::string file = File();
  const std::string company = Rec(file, 2), person = Rec(file, 3);
  ASSERT_FALSE(person.empty()) << Message();
  EXPECT_EQ(company.substr(1, 2), "14") << "a tax code that begins with a digit";
  EXPECT_EQ(person.substr(1, 2), "04");
  EXPECT_EQ(company.substr(3, 14), text::LeftIn("1.234,50", 14)) << "the remembered amount in its picture";
  EXPECT_EQ(company.substr(19, 10), text::LeftIn("", 5) + "CAFFE") << "a company takes the second branch";
  EXPECT_EQ(person.substr(19, 10), "VERDI     ") << "a person the first";
  EXPECT_EQ(company.substr(29, 5), "MFNP ") << "boxes X and  X, then the signs -, zero, +";
}

// Code 6 chooses the date, writes it with hyphens and puts it back into the company's field; code
// 7 writes the chosen date as eight digits, so it has to come after. For the second company the
// stored 20122025 is replaced by the filer's 15012026.
TEST_F(F24FileTest, ThePaymentDateIsTheFilersUnlessTheCompanysOwnIsLaterAndThatOneIsStored) {
  WriteLayout({Constant('A', 1, "A"), End('A'),
               Constant('M', 1, "M"), Computed('M', 6, 2, 10, 60, 41, 38, 8), Computed('M', 7, 12, 8), End('M'),
               Constant('Z', 1, "Z"), End('Z')});
  Ready({kCaffe, kNeri});
  Put(60, 41, BlockOf(kCaffe), 38, "20022026");
  Put(60, 41, BlockOf(kNeri), 38, "20122025");  // before today: the filer's date
  Build();
  const std::string file = File();
  ASSERT_EQ(file.size(), 4 * kRecord) << Message();
  EXPECT_EQ(Rec(file, 2).substr(1, 18), "20-02-202620022026");
  EXPECT_EQ(Rec(file, 3).substr(1, 18), "15-01-202615012026");
  EXPECT_EQ(Field(60, 41, BlockOf(kCaffe), 38, 8), "20022026");
  EXPECT_EQ(Field(60, 41, BlockOf(kNeri), 38, 8), "15012026") << "the date chosen is stored into the company's F24";
}

// The digit in the description names the mark to look at, in column 62 of row 3 plus the digit.
// Row 5 is marked, so "ABC" and 00042 are written. Row 6 is not, so the same two fields give three
// blanks for the text and five zeros for the number.
TEST_F(F24FileTest, AFieldKindFollowsTheMarksOfTheCompanysF24) {
  WriteLayout({Constant('A', 1, "A"), End('A'), Constant('M', 1, "M"),
               LineSpec{'M', 60, 12, 14, 3, 2, 3, "R", "15", "marked 2 text", 0, false},
               LineSpec{'M', 60, 12, 14, 3, 5, 3, "R", "15", "marked 3 text", 0, false},
               LineSpec{'M', 60, 12, 20, 5, 8, 5, "R", "15", "marked 2 numb", 0, false},
               LineSpec{'M', 60, 12, 20, 5, 13, 5, "R", "15", "marked 3 numb", 0, false},
               End('M'), Constant('Z', 1, "Z"), End('Z')});
  Ready({kCaffe});
  const int block = BlockOf(kCaffe);
  Put(60, 12, block, 14, "ABC   00042");
  Put(60, 5, block, 62, "**");  // offset 2: row 5
  Put(60, 6, block, 62, "  ");  // offset 3: row 6
  Build();
  const std::string m = Rec(File(), 2);
  ASSERT_FALSE(m.empty()) << Message();
  EXPECT_EQ(m.substr(1, 16), "ABC   0004200000");
}

// The cases follow the stages of a build: name, folder, file, layout and companies. They run
// without keys, because none of them reaches the summary. When all ready companies are discarded
// the message is the same as when none was ready.
TEST_F(F24FileTest, TheFailuresOfTheBuildAreToldAndLeaveNoFileAndNoMark) {
  struct Case {
    const char* what;
    std::function<void(F24FileTest&)> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"no name", [](F24FileTest& t) { t.Filer(574, " "); }, "*Nome del file telematico non definito"},
      {"a name that is no plain name", [](F24FileTest& t) { t.Filer(566, "..\\KEVUL"); },
       "*Nome del file telematico non definito"},
      {"no telematic folder",
       [](F24FileTest& t) { std::filesystem::remove_all(t.folder.path() / "ZAZAVE"); }, "*ZAZAVE non installato"},
      {"an empty telematic folder",
       [](F24FileTest& t) { std::filesystem::remove(t.folder.path() / "ZAZAVE" / "ZAZAVE.INI"); },
       "*ZAZAVE non installato"},
      {"the file cannot be made",
       [](F24FileTest& t) { std::filesystem::create_directories(t.folder.path() / "ZAZAVE" / "F2406_02"); },
       "*File telematico F2406_02 non accessibile"},
      {"no layout table", [](F24FileTest& t) { std::filesystem::remove(t.folder.path() / "KEVULF24"); },
       "*File KEVULF24 non accessibile"},
      {"no company ready", [](F24FileTest& t) { t.ClearListColumn(kF24Status); },
       "*Nessuna ditta predisposta per F24 telematico"},
      {"no company in the archive", [](F24FileTest& t) { t.shared.CompanyCount = 0; }, "*Nessuna ditta in archivio"},
      {"every company discarded",
       [](F24FileTest& t) {
         t.Put(20, 1, t.BlockOf(kCaffe), 42, std::string(16, ' '));
         t.Put(20, 1, t.BlockOf(kNeri), 42, std::string(16, ' '));
       },
       "*Nessuna ditta predisposta per F24 telematico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A world of its own for each case, since most of them damage the installation or its state.
    // The test body has to be defined to make the object possible, and the constructor does all
    // the preparing, because no test runner calls a set-up function here.
    struct World : F24FileTest {
      void TestBody() override {}
    } t;
    t.StandardLayout();
    t.Ready({kCaffe, kNeri});
    c.arrange(t);
    t.Build("");
    EXPECT_EQ(t.Message(), c.message);
    EXPECT_EQ(t.File(), "(missing)");
    // The name "..\KEVUL" would lead out of the telematic folder, so the check looks at a file
    // that lies there.
    EXPECT_GT(std::filesystem::file_size(t.folder.path() / "KEVULARC"), 0u) << "no file outside the folder emptied";
    // Compared with 't' and not with 'c', because one case clears the whole column.
    EXPECT_NE(t.ListLetter(kCaffe, kF24Status), 't');
    EXPECT_EQ(t.Register(), "");
    EXPECT_EQ(t.state[FieldError], -2);
    EXPECT_EQ(t.state[FieldKey], 5);
    EXPECT_GT(t.shared.MessageText.size(), std::string_view(c.message).size()) << "the message is padded with blanks";
  }
}

// The same key means two things. Between companies it stops the work; on the summary it gives up a
// finished file, which is then removed. Both leave the letters at 'c', which is why the second
// build finds the same companies ready again.
TEST_F(F24FileTest, EscBetweenCompaniesStopsTheBuildAndEscOnTheSummaryGivesUpAFileWithDiscards) {
  StandardLayout();
  Ready({kCaffe, kBianchi, kNeri});
  Put(20, 1, BlockOf(kBianchi), 42, std::string(16, ' '));
  Build("{Esc}");
  EXPECT_EQ(Message(), "*Preparazione file telematico interrotta");
  EXPECT_EQ(File(), "(missing)");
  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 'c');

  Build("{Wait 500}{Esc}");
  EXPECT_EQ(Message(), "*Operazione annullata");
  EXPECT_EQ(File(), "(missing)");
  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 'c');
  EXPECT_EQ(Register(), "") << "a file given up is not logged";
}

// Without discards the summary only waits to be left, so Esc counts like Enter: the file stays and
// the company is marked.
TEST_F(F24FileTest, EscOnTheSummaryOfAFileWithoutDiscardsKeepsIt) {
  StandardLayout();
  Ready({kCaffe});
  Build("{Wait 500}{Esc}");
  EXPECT_EQ(Message(), "File F24 preparato. 1 ditte");
  EXPECT_EQ(File().size(), 4 * kRecord);
  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 't');
}

// The damage is in the later company, so the records of the first are already written when reading
// fails. Letters are set after the whole file is complete, or the first company would look
// transmitted in a file that no longer exists.
TEST_F(F24FileTest, ADamagedArchiveRecordEndsTheBuildWithItsMessageAndMarksNothing) {
  StandardLayout();
  Ready({kCaffe, kNeri});
  Put(20, 1, BlockOf(kNeri), 9, "99999");  // the record's key is not its own
  Build("{Wait 500}{Enter}");
  EXPECT_EQ(Message(), "*Errore di lettura dell'archivio: ditta 000.103 NERI");
  EXPECT_EQ(File(), "(missing)");
  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 'c') << "the company written before is not marked";
  EXPECT_EQ(Register(), "");
}

// None of the three lines closes a record, so no company can be written, and the build ends as if
// none were ready.
TEST_F(F24FileTest, ADamagedLayoutTableWritesNoCompanyAndSaysSo) {
  folder.Write("KEVULF24", "garbage\r\n\x01\x02\x03\r\nM D       1  xx00104216 0002 0016 A\r\n");
  Ready({kCaffe});
  Build("");
  EXPECT_EQ(Message(), "*Nessuna ditta predisposta per F24 telematico");
  EXPECT_EQ(File(), "(missing)");
  EXPECT_EQ(ListLetter(kCaffe, kF24Status), 'c');
}

// Calls the formatter of one field by itself, with the block, the archive place, the position and
// the width that the build would have left in the state.
TEST_F(F24FileTest, ARequiredValueMissingIsToldWithTheCompanyAndTheDescription) {
  Ready({kCaffe});
  const int block = BlockOf(kCaffe);
  Put(20, 1, block, 42, std::string(16, ' '));
  state[CurrentActivity] = static_cast<std::int16_t>(block);
  state[RecordFileNo] = kArchiveFile;
  lib->ProgramModule<F24FileState>().label = "000.101 CAFFE";
  state[F24ValueTable] = 20;
  state[F24ValueRow] = 1;
  state[F24ValueColumn] = 42;
  state[F24ValueLength] = 16;
  state[F24FieldPosition] = 5;
  state[F24FieldWidth] = 16;
  state[F24FieldKind] = 1;
  state[F24MissingWindow] = 0;
  text[F24FieldDescription] = "codice fiscale   ";
  // The marks show how far the formatter writes: position 5 with a width of 16 leaves the first
  // four as they were and blanks the rest.
  text[F24RecordText] = std::string(20, '#');
  FormatF24Field(*lib, state, text);
  EXPECT_EQ(state[F24MissingWindow], -1);
  EXPECT_TRUE(ScreenShows("*000.101 CAFFE codice fiscale mancante"));
  EXPECT_EQ(text[F24RecordText], "####" + std::string(16, ' '));

  // The description is what makes a value required, so the same empty field now passes, and the -1
  // of the first call is taken back to 0.
  text[F24FieldDescription].clear();
  FormatF24Field(*lib, state, text);
  EXPECT_EQ(state[F24MissingWindow], 0) << "a value not required may be empty";
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// Two folders are at work: the machine folder is written and inspected for its pieces, while the
// build runs in the fixture's own. No layout is written here, so the table used is the one already
// installed, and the positions checked are those of that table.
TEST_F(F24FileTest, TheSampleInstallationHasWhatTheF24FileNeedsAndWritesIt) {
  testsupport::TempDir machine;
  sample::MachineFolderOptions options;
  options.sources = sample::SampleSourceFolder();
  const sample::MachineFolderResult made = sample::WriteMachineFolder(machine.path(), options);
  ASSERT_TRUE(made.ok()) << (made.problems.empty() ? "" : made.problems.front());
  EXPECT_FALSE(std::filesystem::is_empty(machine.path() / "c" / "ZAZAVE")) << "the telematic folder is installed";
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.path() / "c" / "KEVUL" / "KEVULF24"));

  // The sample's own layout table over its company ready for the F24.
  Ready({kBianchi});
  Build();
  const std::string file = File();
  ASSERT_EQ(file.size(), 4 * kRecord) << Message();
  const std::string header = Rec(file, 1), company = Rec(file, 2), payment = Rec(file, 3);
  EXPECT_EQ(header.substr(0, 1), "A");
  EXPECT_EQ(header.substr(20, 2), "04") << "the filer's fields";
  EXPECT_EQ(header.substr(599, 5), "00001");
  EXPECT_EQ(company.substr(0, 9), "M00000001");
  EXPECT_EQ(company.substr(9, 11), "02345670125");
  EXPECT_EQ(company.substr(25, 25), text::LeftIn("BIANCHI FERRAMENTA S.R.L.", 25));
  EXPECT_EQ(company.substr(86, 18), "15-01-202615012026");
  EXPECT_EQ(company.substr(104, 15), "000.102 BIANCHI");
  EXPECT_EQ(payment.substr(0, 9), "V00000001");
  EXPECT_EQ(payment.substr(21, 30), std::string(30, '0'));
  EXPECT_EQ(Rec(file, 4).substr(0, 10), "Z000000001");
  EXPECT_EQ(ListLetter(kBianchi, kF24Status), 't');
  EXPECT_EQ(Message(), "File F24 preparato. 1 ditte");
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// Looks up each company in an accounting installation written beside the archive. 000101 has the
// first and last day of its year recorded and gives 1, 000103 is there without them and gives 0,
// and 000102 is not there at all, which gives 0 and must not stop the build.
TEST_F(F24FileTest, TheAccountingFlagTellsAClosingRecordedInTheAccountingProduct) {
  shared.ProgramDir = "C:\\KEVUL";
  sample::Installation product;
  product.windowsFolder.clear();
  for (const char* code : {"000101", "000103"}) {
    sample::CompanyArchive a;
    a.company = code;
    // Skips the first two digits of the code and puts a zero in front: 000101 gives the folder
    // 00101.
    a.folder = std::string("0") + (code + 2);
    a.year.year = "05";
    a.hasJournal = false;
    if (std::string_view(code) == "000101") {
      a.year.firstDay = "010105";
      a.year.lastDay = "311205";
    }
    product.archives.push_back(a);
  }
  const auto written = sample::WriteInstallation(product, folder.path());
  ASSERT_TRUE(written.ok()) << (written.problems.empty() ? "" : written.problems.front());
  WriteLayout({Constant('A', 1, "A"), End('A'), Constant('M', 1, "M"), Computed('M', 2, 2, 1), End('M'),
               Constant('Z', 1, "Z"), End('Z')});
  Ready({kCaffe, kBianchi, kNeri});
  Build();
  const std::string file = File();
  // This layout has no payment record, so three companies with header and trailer make five.
  ASSERT_EQ(file.size(), 5 * kRecord) << Message();
  EXPECT_EQ(Rec(file, 2).substr(0, 2), "M1") << "a closing recorded";
  EXPECT_EQ(Rec(file, 3).substr(0, 2), "M0") << "a company the product does not hold; the file goes on";
  EXPECT_EQ(Rec(file, 4).substr(0, 2), "M0");
  EXPECT_FALSE(platform->files.IsOpen(kProductFile)) << "the product's archive is closed again";
}

}  // namespace
}  // namespace kevul
