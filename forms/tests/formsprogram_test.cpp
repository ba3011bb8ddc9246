/*
 * Exercises the wiring between the form routines and the services they call. A service set built
 * on the archive alone must put a message on the screen and set status 99 when a routine needs
 * something nobody connected. A full program, by contrast, reads its page field table and its
 * status list from KEVULDAT and uses both while fields are stored. The last test takes the
 * companies of a generated archive through the directory and passes each one's record to the
 * status propagation.
 */
#include "forms/formsprogram.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formpage_fixture.h"
#include "forms/formstatus.h"
#include "generated_archive.h"

namespace kevul {
namespace {

using testsupport::FixtureRecord;
using testsupport::FormPageFixture;

class ServiceWiringTest : public FormPageFixture {};

TEST_F(ServiceWiringTest, AServiceTheProgramDidNotWireIsShownNeverSkipped) {
  Open();
  FieldServices bare(*lib);  // nothing wired
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"a page field without its table",
       [&] {
         state[MapNumber] = 2101;
         state[FieldSelector] = 3;
         PutFieldValue(bare, state, text);
       },
       "*Servizio non collegato: tabella campi"},
      {"a stored field without its bookkeeping",
       [&] {
         state[MapNumber] = 2101;
         state[EngineStep] = 14;
         state[RecordLow] = 165;
         text[RecordText] = testsupport::ArchiveRow(21, 1);
         R2001(*lib, state, text, bare.bookkeeping);
       },
       "*Servizio non collegato: stato moduli"},
      {"a page without its status list",
       [&] {
         state[MapNumber] = 2101;
         UpdateFormStatus(bare, state, text);
       },
       "*Servizio non collegato: lista stato"},
      {"a complete return without the carry into the F24",
       [&] {
         // A reference packs table, row, column and length: 2009241 is table 20, row 9, column 24,
         // one long. With these four filled the return is complete, which is what leads to the
         // carry.
         for (std::int32_t ref : {2009241, 2001471, 2001581, 2007221}) {
           FieldLocation f;
           DecodeFieldRef(ref, f);
           Put(FixtureRecord(f.table, f.row), f.column, "X");
         }
         // Put changes the records held by the fixture, and they reach the archive file when it is
         // opened, so the file opened at the start of the test has to be closed and opened again.
         platform->files.CloseAll();
         Open();
         state[FormStatusColumn] = 32;
         std::string row = testsupport::ArchiveRow(2, 1, "", true);
         // Index 31 is column 32, the one FormStatusColumn names. The c says the return was
         // confirmed before; with a blank here a complete return would get an i and not reach the
         // carry.
         row[31] = 'c';
         text[RecordText] = row;
         PropagateFormStatus(bare, state, text);
       },
       "*Servizio non collegato: riporto F24"},
      {"a routine by number without the engine",
       [&] {
         state[RoutineCode] = 8901;
         EXPECT_FALSE(RunRoutineByNumber(program, state, text));
       },
       "*Servizio non collegato: routine"},
  };
  for (const Case& c : cases) {
    // State, screen and status are reset so that the message and the 99 must come from this case's
    // own call and not from the one before.
    state.Clear();
    state[CurrentActivity] = 1;
    platform->screen.Clear();
    shared.StatusCode = 0;
    c.call();
    EXPECT_TRUE(ScreenShows(c.message)) << c.what << ": " << platform->screen.RowText(1);
    EXPECT_EQ(shared.StatusCode, 99) << c.what << ": shown as an error";
  }
}

TEST_F(ServiceWiringTest, TheProgramReadsPageFieldsAndBookkeepingFromItsLists) {
  // Form 21: page field 1 (the second group; the first is entry 0, never
  // selected) lies on page 2102 at table 21, row 3, column 14, six long. Page 2101 keeps its fill digits in row 10 and its marks in row
  // 20 of table 21.
  Lists(
      "list 8 pages 2101\n"
      "2101 4 20 6 21 2 14 6\n"
      "2102 5 20 6 21 3 14 6\n"
      "2301 5 20 6 21 4 14 6\n"
      "list 6 pages 2101\n"
      "2101 21 10 0 21 20 4101 0 0\n");
  Open();
  state[MapNumber] = 2101;
  state[CurrentActivity] = 1;
  shared.FieldValue = 41;
  state[FieldSelector] = 1;
  PutFieldValue(program.fields, state, text);
  EXPECT_EQ(FileRecord(FixtureRecord(21, 3)).substr(13, 6), "000041");
  EXPECT_EQ(program.fields.table[1].map, 2102);
  EXPECT_EQ(program.fields.table[2], FieldTableEntry{}) << "the table stops at a group of another form";
  EXPECT_EQ(state[MapNumber], 2101);

  // A field of the page stored by the engine: the record write runs the
  // bookkeeping of the page's list.
  state[EngineStep] = 14;
  state[CurrentField] = 5;
  state[FieldWord(5)] = 7010;
  // With selector 0 the write goes by FieldRef instead of the page table: table 21, row 1, column
  // 45, six long.
  shared.FieldRef = 2101456;
  shared.FieldValue = 3;
  state[FieldSelector] = 0;
  PutFieldValue(program.fields, state, text);
  // Field n has its fill digit at column 13 + n, so field 5 is column 18, index 17.
  EXPECT_EQ(FileRecord(FixtureRecord(21, 10)).substr(17, 1), "1") << "the fill digit of field 5";
  EXPECT_EQ(FileRecord(FixtureRecord(21, 20)).substr(40, 1), "A") << "the form's mark";
}

class GeneratedStatusTest : public testsupport::GeneratedArchiveFixture {
 protected:
  GeneratedStatusTest() : program(*lib) {}
  FormsProgram program;
  FormState state;
  FormText text;
};

TEST_F(GeneratedStatusTest, ACompleteReturnKeepsItsLetterAndCarriesItsPaymentIntoTheF24) {
  Generate(R"(
table 20 160
table 60 45
list 3
company "ROSSI SPA"
  status 32 c
  field 20/009/24:1 X
  field 20/001/47:1 1
  field 20/001/58:1 0
  field 20/007/22:1 X
  field 20/079/14:6 0.0000
  field 60/006/14:4 6099
company "BIANCHI SRL"
  status 32 c
)");
  int lines = 0;
  program.paymentLines = [&](FormState&, FormText&) { ++lines; };
  for (int entry : {1, 2}) {
    // The directory takes the request in FieldSelector and the position in DescColumn, and answers
    // with the company's number in the same FieldSelector, which is why the request is set again
    // on each pass.
    state[FieldSelector] = directory::kEntry;
    state[DescColumn] = static_cast<std::int16_t>(entry);
    CompanyDirectory(program.directory, *lib, state, text);
    state[CurrentActivity] = state[FieldSelector];
    shared.CurrentCompany = state[FieldSelector];
    text[RecordText] = text[DirectoryRecord];
    state[FormStatusColumn] = 32;
    state[ListRecordLow] = static_cast<std::int16_t>(shared.CompanyListOffset + 8 + entry);
    PropagateFormStatus(program.fields, state, text);
    const char letter = entry == 1 ? 'c' : ' ';  // the second has nothing entered
    EXPECT_EQ(text[RecordText][31], letter) << "entry " << entry;
    EXPECT_EQ(text[RecordText][38], entry == 1 ? 'i' : ' ') << "entry " << entry << ": the F24's letter";
    EXPECT_EQ(state[RecordLow], shared.CompanyListOffset + 8 + entry);
  }
  EXPECT_EQ(lines, 1) << "only the complete return carries its payment";
}

}  // namespace
}  // namespace kevul
