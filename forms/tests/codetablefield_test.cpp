// A field holding a code of a code table: the typed code kept to its
// letters and digits, looked up by code (padded with zeros) or by word,
// the pick list positioned on the record found, and the chosen record
// copied into the archive.
#include <gtest/gtest.h>

#include <string>

#include "forms/codetablefield.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

constexpr const char* kArchive = R"(
table 20 160
list 3
company "ROSSI SPA"
)";
constexpr int kRecordLength = 40;
constexpr int kPickList = 308;

// Sets up what a lookup expects to find: the code table open with five records of 40 characters, a
// page with the code in field 1 and its description in field 2, and the state that ties both
// fields to the table.
class CodeTableTest : public testsupport::ReturnFieldFixture {
 protected:
  CodeTableTest() {
    Archive(kArchive);
    std::string table;
    for (const char* r : {"0007 ALBERGHI", "0012 BAR E CAFFE", "0020 COMMERCIO ALL'INGROSSO", "0031 DUE RUOTE",
                          "0045 EDILIZIA"}) {
      std::string record = r;
      record.resize(kRecordLength, ' ');
      table += record;
    }
    folder.Write("KETAB15", table);
    EXPECT_EQ(platform->files.Open(kCodeTableFile, "KETAB15",
                                   {FileMode::Random, Access::Read, Share::DenyNone, kRecordLength}),
              DosError::None);
    platform->files.BindRecord(kCodeTableFile, &text[FileBuffers(kCodeTableFile)]);
    ShowPage(2001, {{1, 6, 20, 4, 1, 20, 7, 14, 4, "R8003"}, {2, 6, 30, 30, 1, 20, 7, 20, 30}});
    state[FileRecordLength(kCodeTableFile)] = kRecordLength;
    state[CodeTableNumber] = 15;
    state[CodeTableRow] = 6;
    // Screen column and width come first, then the archive place as table, row, column and length.
    // They must agree with the fields given to ShowPage, or the chosen record would land
    // elsewhere.
    const int code[6] = {20, 4, 20, 7, 14, 4};
    const int description[6] = {30, 30, 20, 7, 20, 30};
    for (int i = 0; i < 6; ++i) {
      state[CodeSubField + i] = static_cast<std::int16_t>(code[i]);
      state[DescriptionSubField + i] = static_cast<std::int16_t>(description[i]);
    }
    state[TableRecords] = 5;
    state[PickRows] = 2;
    state[PickListMap] = kPickList;
    state[PickListField] = 1;
  }
  // A record has its code in columns 1 to 4 and its words from column 6, so the kind of search
  // decides where the comparison starts and how long it is.
  void Search(const std::string& key, int kind) {
    Type(1, key);
    state[SearchKind] = static_cast<std::int16_t>(kind);
    state[SearchColumn] = kind == searchkind::kByCode ? 1 : 6;
    state[ComparedLength] = kind == searchkind::kByCode ? 4 : 30;
    LookupCodeTable(program, state, text);
  }
};

// The typed 12 is compared as 0012, which is record 2. With two rows to a page, the list opens at
// entry 1 with offset 1.
TEST_F(CodeTableTest, ACodeIsFoundPaddedWithZerosAndThePickListOpensOnItsPage) {
  Search("12", searchkind::kByCode);
  EXPECT_NE(state[FieldError], -2) << platform->screen.RowText(1);
  EXPECT_EQ(state[LastRecordFound], 2);
  EXPECT_EQ(state[GotoMap], kPickList);
  EXPECT_EQ(state[GotoFirstEntry], 1) << "record 2 on the first page of two rows";
  EXPECT_EQ(state[GotoListOffset], 1);
  EXPECT_EQ(state[PopupMap], kPickList);
  EXPECT_EQ(state[SavedField], 1);

  // Record 5 begins the third page of two rows, hence entry 5 and offset 0.
  Search("45", searchkind::kByCode);
  EXPECT_EQ(state[GotoFirstEntry], 5);
  EXPECT_EQ(state[GotoListOffset], 0);

  Search("13", searchkind::kByCode);
  EXPECT_EQ(state[FieldError], -2);
  EXPECT_TRUE(ScreenShows("* Codice non trovato"));
}

// A word search begins behind LastRecordFound, so repeating it finds the next match or fails.
// Small letters match capitals, and the word may stand inside the description, as CAFFE does.
TEST_F(CodeTableTest, AWordIsSearchedFromTheLastRecordFoundAndAgainFromTheTop) {
  state[LastRecordFound] = 0;
  Search("due", searchkind::kByWord);
  EXPECT_EQ(state[LastRecordFound], 4);
  Search("due", searchkind::kByWord);
  EXPECT_EQ(state[FieldError], -2) << "nothing after record 4";
  EXPECT_TRUE(ScreenShows("* Parola non trovata"));
  // Record 2 lies before the match at record 4, so the place goes back to 0 to reach it.
  state[LastRecordFound] = 0;  // F3
  Search("CAFFE", searchkind::kByWord);
  EXPECT_EQ(state[LastRecordFound], 2);
}

TEST_F(CodeTableTest, OnlyLettersAndDigitsOfTheCodeAreKept) {
  struct Case {
    const char* typed;
    const char* kept;
    int error;
  } cases[] = {{"1-2a", "12  ", 0}, {"A.B3", "AB3 ", 0}, {"-.-.", "    ", 99}};
  // What is kept closes up to the left and is filled with blanks to CodeLength. The small a of
  // 1-2a is dropped while the capitals of A.B3 stay; when nothing is left, the error is 99.
  for (const Case& c : cases) {
    text[EntryText] = c.typed;
    state[CodeLength] = 4;
    KeepAlnum(state, text);
    EXPECT_EQ(text[EntryText], c.kept) << c.typed;
    EXPECT_EQ(state[FieldError], c.error) << c.typed;
  }
}

TEST_F(CodeTableTest, TheChosenRecordsCodeAndDescriptionGoIntoTheArchive) {
  text[EntryText] = "0031 DUE RUOTE";
  text[EntryDisplay] = "0031 DUE RUOTE";
  // The pick list has a map of its own, so the saved map and field tell where the chosen record
  // belongs.
  state[SavedMap] = 2001;
  state[SavedField] = 1;
  CopyTableRecord(program, state, text);
  EXPECT_EQ(Stored(20, 7, 14, 4), "0031");
  // The archive field is 30 wide and the description shorter, so the blanks behind it are cut
  // before comparing.
  EXPECT_EQ(text::TrimRight(Stored(20, 7, 20, 30)), "DUE RUOTE");
  EXPECT_NE(platform->screen.RowText(6).find("DUE RUOTE"), std::string::npos);
}

// Runs the field's whole routine, not just the lookup: the code is cleaned first, and one with
// nothing left stops with error 99. A good code goes on to the search, where 0020 is record 3.
TEST_F(CodeTableTest, ACodeWithoutLettersOrDigitsIsRefusedAndACodeTypedOpensThePickList) {
  Type(1, "-.-.");
  state[FieldKey] = -1;
  Run(8003);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_TRUE(ScreenShows("* Codice non correttamente impostato"));

  // Entered again: the field's table prepared as on entering it.
  state[FileRecordLength(kCodeTableFile)] = kRecordLength;
  state[PickListMap] = kPickList;
  Type(1, "0020");
  Run(8003);
  EXPECT_EQ(state[PopupMap], kPickList);
  EXPECT_EQ(state[LastRecordFound], 3);
  EXPECT_EQ(state[FieldKey], 19) << "Enter on a filled field moves on";
}

}  // namespace
}  // namespace kevul
