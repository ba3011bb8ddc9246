// The end keys of a form page: keys whose label is blank, the first and
// last page, and the status letter written back when the form is left.
#include <gtest/gtest.h>

#include <string>

#include "archive_fixture.h"
#include "common/engine/packedcodes.h"
#include "forms/formsprogram.h"
#include "forms/pagekeys.h"
#include "forms/places.h"
#include "forms/programplaces.h"

namespace kevul {
namespace {

using testsupport::FixtureRecord;

constexpr int kFrontispieceColumn = 34;  // a letter the bookkeeping leaves alone

class PageKeysTest : public testsupport::ArchiveFixture {
 protected:
  PageKeysTest() : program(*lib) {
    s[MapNumber] = 2003;
    s[FormNumber] = 20;
    s[PartNumber] = 3;
    s[CurrentField] = 1;
    s[VatRegime] = 0;
    t[KeyBar] = "1Pag.   2Pag.   3Inizio 4Fine   5Esci   6Cerca  7       8       9Stampa 10Guida ";
  }
  // The form open from the list row of entry 1, its letter `letter`.
  void OpenFormWith(char letter) {
    Put(FixtureRecord(2, 1), kFrontispieceColumn, std::string(1, letter));
    Open();
    const RecordNumberCode row = RecordNumberCode::Decode(FixtureRecord(2, 1));
    s[ListRecordHigh] = static_cast<std::int16_t>(row.high);
    s[ListRecordLow] = static_cast<std::int16_t>(row.low);
    s[FormStatusColumn] = kFrontispieceColumn;
    s[SavedListPosition + 2] = 101;
  }
  char LetterInArchive() { return FileRecord(FixtureRecord(2, 1))[kFrontispieceColumn - 1]; }
  FormsProgram program;
  FormState s;
  FormText t;
};

TEST_F(PageKeysTest, AKeyWithABlankLabelDoesNothingAndThePageKeysMove) {
  struct Case {
    int key;
    int fieldKey;
    int targetMap;
  };
  const Case cases[] = {{7, 0, 0}, {8, 0, 0}, {1, 15, 0}, {2, 23, 0}, {3, 3, 2000}, {4, 4, 2099}};
  for (const Case& c : cases) {
    s[TargetMap] = 0;
    s[FieldKey] = static_cast<std::int16_t>(c.key);
    R9901(program, s, t);
    EXPECT_EQ(s[FieldKey], c.fieldKey) << c.key;
    EXPECT_EQ(s[TargetMap], c.targetMap) << c.key;
  }
}

TEST_F(PageKeysTest, LeavingTheFormWritesItsLetterBack) {
  struct Case {
    char open;
    int changedPage;
    int status;
    char left;
  };
  const Case cases[] = {
      {'C', 0, 53, 'c'},  // complete
      {'H', 0, 72, ' '},  // an empty form left untouched is empty again
      {'H', 2, 72, '"'},  // a page changed: the page letter
      {'I', 3, 59, '#'},
      {'I', 0, 59, 'i'},
      {'I', 0, 67, 'q'},  // the recalculation phase
      {'R', 0, 68, 'r'},
      {'Q', 0, 59, 'i'},  // out of the recalculation phase
  };
  for (const Case& c : cases) {
    OpenFormWith(c.open);
    s[ChangedPage] = static_cast<std::int16_t>(c.changedPage);
    s[FormStatusCode] = static_cast<std::int16_t>(c.status);
    s[FieldKey] = 5;
    R9901(program, s, t);
    EXPECT_EQ(LetterInArchive(), c.left) << c.open << " " << c.changedPage << " " << c.status;
    // Back to the list, the form's page kept for its reopening.
    EXPECT_EQ(s[TargetMap], 101);
    EXPECT_EQ(s[SavedListPosition], -1);
    EXPECT_EQ(s[SavedListPosition + 1], 2003);
    platform->files.CloseAll();
  }
}

TEST_F(PageKeysTest, ThePrintFromAFormAsksTheRequestPageOfTheForm) {
  OpenFormWith('I');
  s[FormStatusCode] = 59;
  s[SavedListPosition + 6] = 4;  // the list field of the return
  s[FieldKey] = 9;
  R9901(program, s, t);
  EXPECT_EQ(s[PopupMap], kFormRequestMap);
  EXPECT_EQ(s[CellFormIndex], 1);
  EXPECT_EQ(s[SavedListPosition], -1);
  // A printed form is not printed again from the page.
  s[PopupMap] = 0;
  s[FormStatusCode] = 69;
  R9901(program, s, t);
  EXPECT_EQ(s[PopupMap], 0);
}

TEST_F(PageKeysTest, TheRecalculationPhaseRefusesTheShortcuts) {
  s[FormStatusCode] = 67;
  for (int key : {4, 6, 7, 9}) {
    s[FieldKey] = static_cast<std::int16_t>(key);
    s[FieldError] = 0;
    R9901(program, s, t);
    EXPECT_EQ(s[FieldError], 99) << key;
    EXPECT_EQ(s[FieldKey], 0) << key;
  }
  EXPECT_TRUE(ScreenShows("*Fase ricalcolo: scorrere tutte le pagine"));
}

}  // namespace
}  // namespace kevul
