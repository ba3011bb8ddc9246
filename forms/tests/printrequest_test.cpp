// The print request: the hand-over file KEVULCOM.USE byte for byte, the
// job written when the list is left for the print program, another
// operator's job left in the file, the options pages' starting values and
// their checks, and the choice of the control list.
#include <gtest/gtest.h>

#include <string>

#include "forms/formsprogram.h"
#include "forms/pagekeys.h"
#include "forms/parameterrecord.h"
#include "forms/places.h"
#include "forms/printrequest.h"
#include "forms/programplaces.h"
#include "forms/programstart.h"
#include "forms/twobyteint.h"
#include "headless_forms.h"

namespace kevul {
namespace {

// Length of the CR LF that ends a line of the hand-over file.
constexpr std::size_t kLineEnd = 2;

// The test framework builds a new fixture for each test, so the places in s and t start fresh and
// nothing carries over from one test to the next.
class PrintRequestTest : public testsupport::HeadlessFormsFixture {
 protected:
  PrintRequestTest() : program(*lib) {}
  FormsProgram program;
  FormState s;
  FormText t;
};

// Round trip of the file format: 543 state places of two bytes make the 1086 bytes, then come the
// 200 texts. The values chosen are the ones likely to break it, namely the limits of a 16-bit
// number, a line end inside a text and a text beginning with the escape mark.
TEST(HandoverFile, TheStateLineIsAlways1086BytesAndEveryTextKeepsItsLine) {
  FormState s;
  FormText t;
  s.At(0) = -1;
  s.At(1) = -32768;
  s.At(542) = 32767;
  t.At(0) = "primo";
  t.At(7) = "record\r\ncon a capo";  // a record buffer
  // A text that really begins with the escape mark must be told apart from one that was escaped,
  // or reading back would change it.
  t.At(8) = std::string(1, kEscapedLine) + "comincia col segno";
  t.At(199) = "ultimo";
  const std::string bytes = HandoverFileBytes(s, t);
  EXPECT_EQ(bytes.substr(kHandoverStateBytes, kLineEnd), "\r\n");
  EXPECT_EQ(Int16At(bytes, 1), -1);
  EXPECT_EQ(Int16At(bytes, 3), -32768);
  // Offsets count from 1, so place n starts at 2n + 1. Place 542 starts at 1085 and fills the last
  // two of the 1086 bytes.
  EXPECT_EQ(Int16At(bytes, 2 * 542 + 1), 32767);
  // 1 + 200 lines, each ended by CR LF.
  std::size_t lines = 0;
  // The search starts after the state bytes, since binary numbers there may happen to contain the
  // pair CR LF and would be counted as a line end.
  for (std::size_t at = kHandoverStateBytes; (at = bytes.find("\r\n", at)) != std::string::npos; at += kLineEnd) ++lines;
  EXPECT_EQ(lines, 201u);
  EXPECT_EQ(bytes.substr(kHandoverStateBytes + kLineEnd, 7), "primo\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "ultimo\r\n");
  FormState back;
  FormText texts;
  ASSERT_TRUE(ReadHandoverFile(bytes, back, texts));
  for (int i = 0; i < kFormStatePlaces; ++i) EXPECT_EQ(back.At(i), s.At(i)) << i;
  for (int i = 0; i < kFormTextPlaces; ++i) EXPECT_EQ(texts.At(i), t.At(i)) << i;
  // With the last byte gone, the final text has no complete line end, and the file must be refused
  // rather than read as far as it goes.
  EXPECT_FALSE(ReadHandoverFile(bytes.substr(0, bytes.size() - 1), back, texts));
}

// Leaving the list with the print program as the next one copies the request into the file. The
// test reads the job back through the same reader the format test covers, partly by fixed place
// number, because the position of a value in the file is part of the agreement with its reader.
TEST_F(PrintRequestTest, LeavingTheListForThePrintProgramWritesTheJob) {
  shared.NextProgram = program::kPrint;
  shared.UserNumber = 3;
  s[UserNo] = 3;
  s[JobKind] = -1;
  s[OptionWords] = 11;
  s[OptionWords + 1] = 12;
  s[FirstPrintEntry] = 2;
  s[LastPrintEntry] = 9;
  s[PrintList] = 4;
  s[MapNumber] = 101;
  s[CurrentField] = 5;
  t[OptionsTitle] = "LISTE CONTROLLO";
  LeaveCompanyList(program, s, t);
  EXPECT_EQ(shared.StatusCode, 0);
  EXPECT_EQ(s[TargetMap], 0);
  // The asterisk in the parameter record marks that the list's position was saved.
  EXPECT_EQ(ParameterColumns(shared, parameter::kListSaved, 1), "*");
  const std::string bytes = folder.Read("KEVULCOM.USE");
  FormState job;
  FormText texts;
  ASSERT_TRUE(ReadHandoverFile(bytes, job, texts));
  EXPECT_EQ(job.At(0), -1);  // the job kind
  EXPECT_EQ(job.At(303), 11);
  EXPECT_EQ(job.At(304), 12);
  EXPECT_EQ(job[FirstPrintEntry], 2);
  EXPECT_EQ(job[LastPrintEntry], 9);
  EXPECT_EQ(job[PrintList], 4);
  EXPECT_EQ(job[SavedListPosition], 0);  // no form page reopens after a print
  // The current field travels six places after the start of the saved list position.
  EXPECT_EQ(job[SavedListPosition + 6], 5);
  EXPECT_EQ(texts[OptionsTitle], "LISTE CONTROLLO");
}

// The user number in the file decides. User 3 finds a job of user 7 and is refused, with the file
// untouched; a job carrying the number 3 is overwritten.
TEST_F(PrintRequestTest, AnotherOperatorsJobStillInTheFileRefusesThePrintAfterAWait) {
  FormState others;
  others[UserNo] = 7;
  folder.Write("KEVULCOM.USE", HandoverFileBytes(others, FormText{}));
  shared.NextProgram = program::kPrint;
  shared.UserNumber = 3;
  s[MapNumber] = 101;
  s[TargetMap] = 101;
  LeaveCompanyList(program, s, t);
  EXPECT_GT(shared.StatusCode, 0);  // the list stays
  EXPECT_EQ(s[TargetMap], 101);
  EXPECT_EQ(shared.NextProgram, 0);
  EXPECT_TRUE(ScreenShows("*Impossibile accedere a KEVULCOM.USE"));
  EXPECT_EQ(HandoverFileUser(folder.Read("KEVULCOM.USE")), 7);  // the other job is left alone
  // Its own job left in the file by an earlier print is replaced.
  folder.Write("KEVULCOM.USE", HandoverFileBytes(FormState{}, FormText{}));
  FormState own;
  own[UserNo] = 3;
  folder.Write("KEVULCOM.USE", HandoverFileBytes(own, FormText{}));
  // The refusal set the next program back to 0, so the request has to be made again before the
  // second attempt.
  shared.NextProgram = program::kPrint;
  // Removes the refusal message of the first attempt, which would otherwise make the last check
  // fail.
  platform->screen.Clear();
  s[UserNo] = 3;
  LeaveCompanyList(program, s, t);
  EXPECT_EQ(shared.StatusCode, 0);
  EXPECT_FALSE(ScreenShows("KEVULCOM.USE"));
}

// R3007: each option field's starting value from the parameters.
TEST_F(PrintRequestTest, TheOptionsStartFromTheParametersWithinTheirRanges) {
  struct Case {
    int column;
    std::string value;
    int map;
    int field;
    std::string shown;
    StatePlace place;
    int placeValue;
  };
  // A line count of 90 gives way to 66 while 72 is kept, and printer 0 becomes 1. The kinds 09 and
  // 06 both come out as L with -5. The shown text and the number in the state place are checked
  // separately, since the rule must set both.
  const Case cases[] = {
      {parameter::kLinesPerPage, "90", kListOptionsMap, 3, "66", PrintLines, 66},
      {parameter::kLinesPerPage, "72", kListOptionsMap, 3, "72", PrintLines, 72},
      {parameter::kPrinter, "0", kListOptionsMap, 4, "1", PrintPrinter, 1},
      {parameter::kPrinterKind, "09", kListOptionsMap, 5, "L", PrintKind, -5},
      {parameter::kPrinterKind, "11", kListOptionsMap, 5, "J", PrintKind, -11},
      {parameter::kPrinterKind, "06", kFormOptionsMap, 5, "L", PrintKind, -5},
      {parameter::kOutputLetter, "W", kListOptionsMap, 5, "W", PrintKind, -17},
  };
  s[TaxYear] = 5;
  for (const Case& c : cases) {
    // A blank record for each case, so that a parameter from the case before cannot decide the
    // result.
    shared.ParameterRecord = std::string(160, ' ');
    SetParameterColumns(shared, c.column, c.value);
    s[MapNumber] = static_cast<std::int16_t>(c.map);
    s[ItemFieldNo] = static_cast<std::int16_t>(c.field);
    R3007(program, s, t);
    EXPECT_EQ(t[EntryDisplay], c.shown) << c.column << " " << c.value;
    EXPECT_EQ(s[c.place], c.placeValue) << c.column << " " << c.value;
  }
  // A period saved for a year before the tax year starts as the advance
  // payment of the tax year.
  shared.ParameterRecord = std::string(160, ' ');
  SetParameterColumns(shared, parameter::kPeriod, "AC04");
  // The map is still the list options map left by the last case; just the field changes.
  s[ItemFieldNo] = 1;
  R3007(program, s, t);
  EXPECT_EQ(t[EntryDisplay], "AC");
  // The saved parameter is corrected along with the display: year 04 lies before tax year 5, so
  // AC04 is rewritten as AC05.
  EXPECT_EQ(ParameterColumns(shared, parameter::kPeriod, 4), "AC05");
}

// R8031: the checks of the period and the year.
TEST_F(PrintRequestTest, APeriodOrAYearOutsideTheTaxYearIsRefused) {
  struct Case {
    int field;
    std::string typed;
    double value;
    std::string period;
    std::string message;
  };
  // The last two digits of the period are its year. With tax year 5 the year field accepts 06 for
  // period 0105, but the same 06 is refused for AC05 and DA05, and 07 is refused outright.
  const Case cases[] = {
      {1, "13", 13, "", "*Opzione non valida"},
      {1, "AC", 0, "", ""},
      {2, "07", 7, "0105", "*Opzione non valida"},  // one beyond the next year
      {2, "06", 6, "0105", ""},
      {2, "06", 6, "AC05", "*Esercizio 2005 e calcolo Acconto 2006 !"},
      {2, "06", 6, "DA05", "*Esercizio 2005 e calcolo IVA/11 2006 !"},
  };
  s[TaxYear] = 5;
  s[MapNumber] = kListOptionsMap;
  s[FieldCount] = 5;
  shared.ParameterRecord = std::string(160, ' ');
  for (const Case& c : cases) {
    platform->screen.Clear();
    s[CurrentField] = static_cast<std::int16_t>(c.field);
    s[FieldKey] = -1;
    t[EntryText] = c.typed;
    t[PrintPeriod] = c.period;
    // The rule is called without the editor running, so the number the editor would have made of
    // the typed text is supplied here.
    editor.TypedValue = c.value;
    R8031(program, s, t);
    if (!c.message.empty()) {
      EXPECT_TRUE(ScreenShows(c.message)) << c.field << " " << c.typed;
    }
    // Checked in both directions. The loop does not reset the error between cases, so the rule
    // itself must clear it when a good value follows a refused one.
    EXPECT_EQ(s[FieldError] != 0, !c.message.empty()) << c.field << " " << c.typed;
  }
}

TEST_F(PrintRequestTest, LeftAndRightChooseTheControlListsOneToFourAndEight) {
  struct Case {
    int from;
    int key;
    int to;
  };
  // Key 19 steps up, 17 and 18 step down. Numbers 5 to 7 are jumped in both directions, 4 to 8 and
  // 8 to 4, and the ends do not wrap: 8 stays 8 and 1 stays 1.
  const Case cases[] = {{4, 19, 8}, {8, 17, 4}, {8, 18, 4}, {1, 19, 2}, {8, 19, 8}, {1, 17, 1}};
  shared.CompanyCount = 30;
  s[MapNumber] = kListRequestMap;
  s[PopupCalled] = -1;
  for (const Case& c : cases) {
    s[CurrentField] = 3;
    s[PrintList] = static_cast<std::int16_t>(c.from);
    s[FieldKey] = static_cast<std::int16_t>(c.key);
    R7005(program, s, t);
    EXPECT_EQ(s[PrintList], c.to) << c.from << " " << c.key;
  }
}

TEST_F(PrintRequestTest, TheRangeOfCompaniesStaysWithinTheList) {
  shared.CompanyCount = 30;
  s[MapNumber] = kListRequestMap;
  s[PopupCalled] = -1;
  s[FirstPrintEntry] = 1;
  s[LastPrintEntry] = 30;
  struct Case {
    int field;
    std::string typed;
    bool accepted;
  };
  // The order of the cases matters, because accepted values stay in the state. Once 12 is the
  // first company, 11 is refused as the last one although it lies within the 30, and 20 passes.
  const Case cases[] = {{1, "0", false}, {1, "31", false}, {1, "12", true}, {2, "11", false}, {2, "20", true}};
  for (const Case& c : cases) {
    s[CurrentField] = static_cast<std::int16_t>(c.field);
    s[FieldError] = 0;
    s[FieldKey] = -1;
    t[EntryText] = c.typed;
    R7005(program, s, t);
    EXPECT_EQ(s[FieldError] == 0, c.accepted) << c.field << " " << c.typed;
  }
  // The refused 0, 31 and 11 have left no trace in the range.
  EXPECT_EQ(s[FirstPrintEntry], 12);
  EXPECT_EQ(s[LastPrintEntry], 20);
}

}  // namespace
}  // namespace kevul
