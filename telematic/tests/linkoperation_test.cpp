// The dispatcher of the operations list: the result codes and their
// messages, the refusals, the cursor move a row asks for, and the
// parameter record written back.
#include "telematic/linkoperation.h"

#include <gtest/gtest.h>

#include <string>

#include "drive_world.h"
#include "forms/parameterrecord.h"
#include "platform/cp437.h"
#include "telematic/operations.h"
#include "telematic/places.h"

namespace kevul {
namespace {

using namespace kevul::literals;
using testsupport::DriveWorld;

constexpr int kMessageColumn = 27;
// The message field runs from column 27 to column 80, which makes 81 - 27 = 54 characters.
constexpr int kPadded = 81 - kMessageColumn;

// A row of the list: its text, the box letter, operation and sub-kind,
// and columns 61-63.
std::string Row(int operation, int subKind, char box, char leave, char move, char keep) {
  // With 53 dots in front, the bracket stands in column 54, the box letter in 55, the operation in
  // 57-58 and the sub-kind in 59-60. The 19 blanks at the end bring the row to 82 characters.
  std::string row = std::string(53, '.') + "[" + box + "]";
  // Two digits with a leading zero, so 4 gives "04"; it holds for 0 to 99 only.
  const auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
  return row + two(operation) + two(subKind) + leave + move + keep + std::string(19, ' ');
}

// Common start for the dispatcher tests: the cursor is on offset 4 of the first page, Enter (-1)
// has been pressed, and the first parameter record is blank, so that any column a run fills in
// stands out.
struct Dispatch : ::testing::Test {
  Dispatch() {
    world.shared.ProgramDir = "C:\\KEVUL\\";
    world.Folder("c/KEVUL");
    world.shared.MessageRow = 1;
    world.shared.MessageColumn = kMessageColumn;
    SetParameterColumns(world.shared, 1, std::string(80, ' '));
    s[MapNumber] = 205;
    s[CurrentGroup] = 1;
    s[FirstEntry] = 1;
    s[ListOffset] = 4;
    s[CurrentField] = 1;
    s[FieldKey] = -1;
  }
  // Operation and sub-kind go into the state as numbers, and the row text supplies the box letter
  // and the three flags. A run changes the state, so tests that call this repeatedly reset the
  // fields they check.
  void Run(int operation, int subKind, const std::string& row) {
    s[OperationNumber] = static_cast<std::int16_t>(operation);
    s[OperationSubKind] = static_cast<std::int16_t>(subKind);
    t[OperationLineText] = row;
    RunLinkOperation(*world.lib, s, t);
  }
  std::string Line1() const { return world.Row(1).substr(kMessageColumn - 1); }

  DriveWorld world;
  FormState s;
  FormText t;
};

TEST(LinkResultTexts, EachCodeHasItsTextAndTheCodesWithoutOneShowNothing) {
  // Besides ordinary codes, the table takes the edges: 89 and 123 lie just outside the range, 112
  // and 118 are the ends of the gap within it. Trailing blanks in a text are part of the
  // comparison.
  const struct {
    int code;
    std::string_view text;
  } cases[] = {
      {90, "*Periodo richiesto non valido"},
      {97, " Nessuna ditta idonea per l'operazione"},
      {100, "Operazione terminata"},
      {101, "*Programma non ancora operante"},
      {106, "*Versione KEVUL non collegata con contabilità KEDRO"_cp},
      {108, "*Passaggio al nuovo esercizio non ancora eseguito"},
      {111, "*Programma non più in uso                        "_cp},
      {119, "*Errore di lettura file o di capienza tebelle"},
      {122, "*Esercizio non più idoneo per l'operazione  "_cp},
      {0, ""},
      {112, ""},
      {118, ""},
      {199, ""},
      {89, ""},
      {123, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkResultText(c.code), c.text) << c.code;
  // Every code from 90 to 122 but 112-118 has a text.
  for (int code = 90; code <= 122; ++code)
    EXPECT_EQ(LinkResultText(code).empty(), code >= 112 && code <= 118) << code;
}

TEST_F(Dispatch, AnOperationNotAvailableIsRefusedWithItsMessageAndTheCursorStays) {
  for (const int number : {0, 16, 99, operation::kVatCredit}) {
    // This number counts as unavailable only while FindOperation does not know it; once it is
    // listed, the case is skipped.
    if (number == operation::kVatCredit && FindOperation(number) != nullptr) continue;
    s[ListOffset] = 4;
    s[FieldKey] = -1;
    // The row asks to leave and to move down, yet neither may happen after a refusal.
    Run(number, 0, Row(number, 0, 'T', 'E', '+', ' '));
    EXPECT_EQ(s[LinkResultCode], linkresult::kNotAvailable) << number;
    EXPECT_EQ(Line1().substr(0, 30), "*Programma non ancora operante");
    EXPECT_EQ(s[CursorTargetOffset], 4);
    EXPECT_EQ(s[FieldKey], 0) << "Enter becomes 0; a failure never leaves the list";
  }
}

TEST_F(Dispatch, APendingChangeOfYearRefusesEveryOperationButTheChangeOfYear) {
  SetParameterColumns(world.shared, parameter::kYearChange, "N");
  Run(operation::kNothing, 0, Row(12, 0, 'D', ' ', '+', ' '));
  EXPECT_EQ(s[LinkResultCode], linkresult::kYearChangePending);
  EXPECT_EQ(Line1().substr(0, 49), "*Passaggio al nuovo esercizio non ancora eseguito");
  // Sub-kind 2 of the same operation is refused as well; only sub-kind 1 gets past the check.
  Run(operation::kChangeOfYear, 2, Row(1, 2, 'D', ' ', '+', ' '));
  EXPECT_EQ(s[LinkResultCode], linkresult::kYearChangePending);
  Run(operation::kChangeOfYear, 1, Row(1, 1, 'D', ' ', '+', ' '));
  EXPECT_NE(s[LinkResultCode], linkresult::kYearChangePending) << "the change of year itself runs";
  EXPECT_EQ(s[OperationVariant], 1);
}

TEST_F(Dispatch, ASuccessMovesTheCursorAsTheRowAsks) {
  // From offset 4, '+' gives 5, '-' gives 3, '=' stays, and a digit is itself the target, so '3'
  // gives 3. Column 38 receives the new row as a digit, except for '=', for a blank, and on a page
  // that does not begin at entry 1.
  const struct {
    char move, keep, box;
    int firstEntry;
    int target;
    char savedRow;  // ParameterRecord column 38 after the move
  } cases[] = {
      {'+', ' ', 'T', 1, 5, '5'},
      {'-', ' ', 'T', 1, 3, '3'},
      {'=', ' ', 'T', 1, 4, ' '},
      {'3', ' ', 'T', 1, 3, '3'},
      {'+', 'U', 'D', 1, 4, '4'},  // a kept "D": the cursor stays on the row
      {'+', 'U', 'T', 1, 5, '5'},
      {'+', ' ', 'T', 19, 5, ' '},  // the saved row is that of the first page only
      {' ', ' ', 'T', 1, 4, ' '},   // no move asked: the place stays as it was
  };
  for (const auto& c : cases) {
    // Column 38 is blanked for each case; otherwise the digit saved by the previous case could
    // pass for a result of this one.
    SetParameterColumns(world.shared, 38, " ");
    s[ListOffset] = 4;
    s[FirstEntry] = static_cast<std::int16_t>(c.firstEntry);
    s[FieldKey] = -1;
    s[LinkResultCode] = 0;
    Run(operation::kNothing, 0, Row(12, 0, c.box, ' ', c.move, c.keep));
    SCOPED_TRACE(std::string(1, c.move) + c.keep + c.box + " " + std::to_string(c.firstEntry));
    EXPECT_EQ(s[LinkResultCode], linkresult::kDone) << "nothing to show counts as success";
    EXPECT_EQ(s[CursorTargetOffset], c.target);
    EXPECT_EQ(ParameterColumns(world.shared, 38, 1)[0], c.savedRow);
    EXPECT_EQ(s[FieldKey], 0);
    if (c.move != ' ') {
      // The later start of the list recognises an ordered move by this negative map number and
      // then leaves the saved row alone.
      EXPECT_EQ(s[OperationNumber], -205) << "minus the map: a cursor move was ordered";
      // The slot after the sub-kind carries the first entry of the page, so the move returns to
      // the same page.
      EXPECT_EQ(s[OperationSubKind + 1], c.firstEntry);
    }
  }
}

TEST_F(Dispatch, ARowMarkedToLeaveLeavesTheListAfterSuccessOnly) {
  Run(operation::kNothing, 0, Row(12, 0, 'T', 'E', '=', ' '));
  EXPECT_EQ(s[FieldKey], 5);
  s[FieldKey] = -1;
  // Operation 99 is not available, so the same 'E' that gave 5 above now gives 0.
  Run(99, 0, Row(99, 0, 'T', 'E', '=', ' '));
  EXPECT_EQ(s[FieldKey], 0);
}

TEST_F(Dispatch, ShowingAResultAfterwardsLeavesTheListAndKeepsTheMessageForTheFormsProgram) {
  // Code 91 takes its text from the table. Codes 112 and 199 have none there, so the text already
  // in MessageText is shown instead.
  const struct {
    int code;
    std::string own;
    std::string shown;
  } cases[] = {
      {91, "", "*Iva zero o a credito o inferiore al minimo da versare"},
      {112, "Stampa eseguita", "Stampa eseguita"},
      {199, "*Ditta 12 senza dati", "*Ditta 12 senza dati"},
      {100, "", "Operazione terminata"},
  };
  for (const auto& c : cases) {
    s[LinkResultCode] = static_cast<std::int16_t>(c.code);
    world.shared.MessageText = c.own;
    s[FieldKey] = -1;
    Run(operation::kShowResult, 0, Row(4, 0, 'T', ' ', '=', ' '));
    EXPECT_EQ(s[LinkResultCode], 0) << c.code;
    // The list is left although the row carries no 'E': showing a result does so by itself.
    EXPECT_EQ(s[FieldKey], 5);
    // The stored message is filled up to 54 characters: "Stampa eseguita" has 15, so 39 blanks
    // follow.
    EXPECT_EQ(world.shared.MessageText, c.shown + std::string(kPadded - c.shown.size(), ' ')) << c.code;
    EXPECT_EQ(Line1().substr(0, c.shown.size()), c.shown);
  }
}

TEST_F(Dispatch, AMessageLongerThanTheLineIsShownUnpadded) {
  // 61 characters against a field of 54. The padding count must not be computed by plain
  // subtraction here: as an unsigned number it would wrap to a huge value.
  const std::string own = "*" + std::string(60, 'x');
  s[LinkResultCode] = linkresult::kOwnMessage;
  world.shared.MessageText = own;
  Run(operation::kShowResult, 0, Row(4, 0, 'T', ' ', '=', ' '));
  EXPECT_EQ(world.shared.MessageText, own);
}

TEST_F(Dispatch, TheMessageWaitsFourSecondsOrAKey) {
  const double before = world.Seconds();
  Run(99, 0, Row(99, 0, 'T', ' ', '=', ' '));
  // No key is typed, so the wait runs its full length; 0.2 seconds is the tolerance.
  EXPECT_NEAR(world.Seconds() - before, 4, 0.2);
}

TEST_F(Dispatch, TheRecordArgumentsComeBackAndRecordsPerEntryIsZeroMeanwhile) {
  s[RecordFileNo] = 2;
  s[RecordTypeArg] = 12;
  s[RecordNoArg] = 34;
  s[RecordsPerEntry] = 3;
  // Activity and company begin at 7 so that the zeros checked below can only come from the run.
  s[CurrentActivity] = 7;
  world.shared.CurrentCompany = 7;
  Run(operation::kNothing, 0, Row(12, 0, 'T', ' ', '=', ' '));
  EXPECT_EQ(s[RecordFileNo], 2);
  EXPECT_EQ(s[RecordTypeArg], 12);
  EXPECT_EQ(s[RecordNoArg], 34);
  EXPECT_EQ(s[RecordsPerEntry], 3);
  EXPECT_EQ(s[CurrentActivity], 0);
  EXPECT_EQ(world.shared.CurrentCompany, 0);
}

TEST_F(Dispatch, AChangedParameterRecordIsWrittenToTheBaseFolderAndTheProgramFolder) {
  // The second half of the file is filled with '2' to show that writing the first 80 columns
  // leaves the following record untouched.
  const std::string secondRecord(80, '2');
  world.Write("c/KEVULPAR", std::string(80, '-') + secondRecord);
  world.Write("c/KEVUL/KEVULPAR", std::string(80, '-') + secondRecord);
  SetParameterColumns(world.shared, parameter::kArchiveChanged, "**");
  SetParameterColumns(world.shared, 81, "beyond the first record");
  Run(operation::kNothing, 0, Row(12, 0, 'T', ' ', '7', ' '));
  std::string expected(80, ' ');
  // Column 38 is index 37; the '7' comes from the row's move flag, and the blanks around it come
  // from the record in memory, replacing the dashes in the file.
  expected[37] = '7';
  EXPECT_EQ(world.Read("c/KEVULPAR"), expected + secondRecord) << "the base folder: C:\\ answers";
  EXPECT_EQ(world.Read("c/KEVUL/KEVULPAR"), expected + secondRecord);
  EXPECT_EQ(ParameterColumns(world.shared, parameter::kArchiveChanged, 2), "  ") << "the marks of a done step are cleared";
}

TEST_F(Dispatch, AFolderWithoutTheParameterFileGetsNone) {
  // Only the program folder has the file, so the write must update existing copies and not create
  // one in C:\.
  world.Write("c/KEVUL/KEVULPAR", std::string(160, '-'));
  Run(operation::kNothing, 0, Row(12, 0, 'T', ' ', '6', ' '));
  EXPECT_FALSE(world.Exists("c/KEVULPAR"));
  EXPECT_EQ(world.Read("c/KEVUL/KEVULPAR").substr(37, 1), "6");
}

TEST_F(Dispatch, AnUnchangedParameterRecordIsNotWritten) {
  world.Write("c/KEVUL/KEVULPAR", std::string(160, '-'));
  // The '=' changes nothing in the record. The file holds dashes and the memory blanks, so any
  // write would be visible, and a mere difference between file and memory must not cause one.
  Run(operation::kNothing, 0, Row(12, 0, 'T', ' ', '=', ' '));
  EXPECT_EQ(world.Read("c/KEVUL/KEVULPAR"), std::string(160, '-'));
}

TEST_F(Dispatch, AProgramFolderThatCannotBeWrittenIsPassedOver) {
  world.Write("c/KEVULPAR", std::string(160, '-'));
  world.shared.ProgramDir = "C:\\MISSING\\";
  Run(operation::kNothing, 0, Row(12, 0, 'T', ' ', '6', ' '));
  // The base folder's copy is still written when the program folder does not exist.
  EXPECT_EQ(world.Read("c/KEVULPAR").substr(37, 1), "6");
  EXPECT_FALSE(world.Exists("c/MISSING"));
  EXPECT_EQ(ParameterColumns(world.shared, 38, 1), "6") << "the record stays changed in memory";
}

}  // namespace
}  // namespace kevul
