/*
 * Drives R7034, the check of the F24's rows, as the form engine would: Page lays out the field
 * words of a part, and Type sets the state of a field just left and calls the routine. R7034 keeps
 * a table of the rows between calls, so a code typed first shapes the checks on the later columns
 * of its row, and the order of the Type calls matters. Results are read from the screen (windows
 * and messages), from FieldError, and from the key or target field that moves the cursor.
 * CodeWindowRequest, which words the request for a code's window, is tested on its own.
 */
#include "forms/f24rowcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base/status.h"
#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "platform/cp437.h"
#include "sample_fixture.h"
#include "screen_text.h"

namespace kevul {
namespace {

// The values of EngineStep at which R7034 is called: after a field was typed, and before it is
// edited.
constexpr int kAfterInput = 12, kBeforeInput = 10;
constexpr int kMonthlyEntry = 1, kQuarterlyEntry = 2;  // 000.101 CAFFE, 000.102 BIANCHI
// The four Regioni rows take 4 x 6 = 24 fields, so the local rows begin at 25.
constexpr int kFirstLocalField = 25;

// An F24 page as the engine leaves it while a field is edited: on part 2
// the Erario rows 6 to 11 with five fields each (code, period, year,
// debit, credit: fields 1-5 on row 6, 6-10 on row 7, ...) and the INPS
// list's first row 18 with seven fields (31-37); on part 3, as the sample's
// map 6003 has them, the Regioni rows 5 to 8 (six fields each from 1) and
// the enti locali rows 14 to 17 (eleven fields each from 25: the body's
// code, four boxes, the number of properties, the tax code, the instalment
// or local body, the year, debit and credit); on part 4 the rows 12 and 14.
class F24RowCheckTest : public testsupport::SampleInstallationFixture {
 protected:
  F24RowCheckTest() { OpenArchive(); }
  void Page(int part) {
    state[FormNumber] = 60;
    state[PartNumber] = static_cast<std::int16_t>(part);
    state[MapNumber] = static_cast<std::int16_t>(6000 + part);
    // Words left from another part would add fields to rows that this page does not have.
    state.Clear(FieldWords);
    const auto place = [&](int field, int row, int column) {
      state[FieldWord(field)] = FieldWordCode{row, false, column, false}.Code();
    };
    if (part == 2) {
      // Fields run on from row to row: row 7 starts at 1 + 5 x 1 = 6, and its fifth column is
      // field 10 at screen column 43.
      for (int row = 6; row <= 11; ++row)
        for (int c = 0; c < 5; ++c) place(1 + 5 * (row - 6) + c, row, 3 + 10 * c);
      for (int c = 0; c < 7; ++c) place(31 + c, 18, 3 + 10 * c);
    } else if (part == 3) {
      for (int row = 5; row <= 8; ++row)
        for (int c = 0; c < 6; ++c) place(1 + 6 * (row - 5) + c, row, 3 + 10 * c);
      for (int row = 14; row <= 17; ++row)
        for (int c = 0; c < 11; ++c) place(kFirstLocalField + 11 * (row - 14) + c, row, 3 + 6 * c);
    } else {
      for (int c = 0; c < 5; ++c) place(1 + c, 12, 3 + 10 * c);
      for (int c = 0; c < 3; ++c) place(11 + c, 15, 3 + 10 * c);
    }
  }
  // The operator leaves a field after typing `typed`.
  void Type(int row, int field, const std::string& typed, int key = keycode::kEnter, int length = 4, int type = 1) {
    // The outcome fields (error, target, last message) are reset on each call, so what a test
    // reads afterwards belongs to this field. The field words and the routine's row table are left
    // alone, as later columns depend on the code typed before.
    state[EngineStep] = kAfterInput;
    state[InputRow] = static_cast<std::int16_t>(row);
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[FieldKey] = static_cast<std::int16_t>(key);
    state[FieldError] = 0;
    state[FieldChanged] = -1;
    state[ItemLength] = static_cast<std::int16_t>(length);
    state[InputLength] = static_cast<std::int16_t>(length);
    state[ItemValueType] = static_cast<std::int16_t>(type);
    state[TargetField] = 0;
    text[EntryText] = typed;
    text[EntryDisplay] = typed;
    text[EntryBlank] = std::string(static_cast<std::size_t>(length), '_');
    text[PreviousValue].clear();
    shared.LastMessageCode = 0;
    R7034(program, state, text);
  }
  // The year stands at offset 6 of the date text. Taking it from the platform's clock keeps the
  // year cases valid whatever date the clock gives.
  int ThisYear() { return std::stoi(platform->clock().DateText().substr(6, 4)); }
  bool Held(int field) { return FieldWordCode::Of(state, field).heldValue; }
};

TEST_F(F24RowCheckTest, EachColumnChecksWhatTheCodeOfItsRowAsks) {
  struct Case {
    const char* what;
    int entry;
    int part;
    int row, field;
    const char* code;   // typed first in the row's first field ("" none)
    int column;         // then the column typed (1 the code itself)
    const char* typed;
    const char* message;
    int error;
  };
  // In this table a message with * comes with kErrorShown and one with - with kWarningShown. An
  // instalment reads NNRR: 0102 is the first of two and passes, 0201 has NN above RR, and 0002 has
  // NN zero. A year may be one ahead of the clock but not two. Some texts stop early, since a part
  // of the message is enough to find it.
  const Case cases[] = {
      {"monthly code, quarterly payer", kQuarterlyEntry, 2, 7, 6, "", 1, "6012",
       "*Codice non valido per ditta trimestrale", status::kErrorShown},
      {"quarterly code, monthly payer", kMonthlyEntry, 2, 7, 6, "", 1, "6031", "*Codice non valido per ditta mensile",
       status::kErrorShown},
      {"unknown code", kMonthlyEntry, 2, 6, 1, "", 1, "1234", "*Codice non pi", status::kErrorShown},
      {"instalment 0102", kMonthlyEntry, 2, 6, 1, "6099", 2, "0102", "", 0},
      {"instalment 0201", kMonthlyEntry, 2, 6, 1, "6099", 2, "0201", "*Rateazione non valida ", status::kErrorShown},
      {"instalment 0002", kMonthlyEntry, 2, 6, 1, "6099", 2, "0002", "*Rateazione non valida ", status::kErrorShown},
      {"instalment missing", kMonthlyEntry, 2, 6, 1, "6099", 2, "", "-Indicare la rateazione NNRR ",
       status::kWarningShown},
      {"no period for a monthly code", kMonthlyEntry, 2, 6, 1, "6012", 2, "0101", "-Immissione dati non consentita ",
       status::kWarningShown},
      {"a month in a closed period", kMonthlyEntry, 2, 6, 1, "6012", 2, "0012", "-Mese 12 ? Invio per confermare ",
       status::kWarningShown},
      {"year 1949", kMonthlyEntry, 2, 6, 1, "6012", 3, "1949", "-Attenzione: anno valido ?", status::kWarningShown},
      {"year two ahead", kMonthlyEntry, 2, 6, 1, "6012", 3, "+2", "-Attenzione: anno valido ?",
       status::kWarningShown},
      {"year next", kMonthlyEntry, 2, 6, 1, "6012", 3, "+1", "", 0},
      {"year missing", kMonthlyEntry, 2, 6, 1, "6012", 3, "", "-Indicare l'anno AAAA ", status::kWarningShown},
      {"credit where none is allowed", kMonthlyEntry, 2, 6, 1, "8904", 5, "100", "-Importi a credito non consentiti ",
       status::kWarningShown},
      {"region code above 99", kMonthlyEntry, 3, 5, 1, "", 1, "0105", "*Codice Regione/Ente non valido ",
       status::kErrorShown},
      {"INPS causale reminded", kMonthlyEntry, 2, 18, 31, "1300", 2, "", "-Indicare codice tributo INPS ",
       status::kWarningShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseEntry(c.entry);
    Page(c.part);
    state[MapNumber] = static_cast<std::int16_t>(state[MapNumber] + 1);  // a new map: the table built afresh
    Page(c.part);
    // The code goes in first because the column after it is judged by the code held for the row.
    if (c.code[0] != '\0') Type(c.row, c.field, c.code);
    // Columns count from 1: column 3 of the row starting at field 1 is field 3.
    const int field = c.field + c.column - 1;
    std::string typed = c.typed;
    // A + means years from now: with the clock in 2026, +2 is typed as 2028.
    if (typed[0] == '+') typed = std::to_string(ThisYear() + typed[1] - '0');
    Type(c.row, field, typed, keycode::kEnter, c.column == 5 ? 11 : 4, c.column >= 3 ? 3 : 1);
    // An empty message means that FieldError alone is checked; the screen is not searched for
    // stray text.
    if (c.message[0] != '\0') {
      EXPECT_TRUE(ScreenShows(c.message)) << platform->screen.RowText(shared.MessageRow);
    }
    EXPECT_EQ(state[FieldError], c.error);
  }
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

using namespace literals;

TEST_F(F24RowCheckTest, ACodeOfTheRowOpensItsWindowAndShapesTheColumnsAfterIt) {
  UseEntry(kMonthlyEntry);
  Page(2);
  Type(7, 6, "9001");
  EXPECT_EQ(state[FieldError], -2) << "the window lets the field go";
  // 9001 asks for an act code but no office code; the note on row 6 of the window says the same to
  // the operator.
  EXPECT_EQ(state[ActCodeRequired], -1);
  EXPECT_EQ(state[OfficeCodeRequired], 0);
  // Title, three lines of description, two notes, the border: 7 rows from
  // row 1, columns 29 to 79.
  EXPECT_EQ(platform->screen.RowText(1).substr(37, 14), "SEZIONE ERARIO");
  EXPECT_NE(platform->screen.RowText(1).find(" 9001 "), std::string::npos);
  EXPECT_EQ(platform->screen.RowText(2).substr(29, 10), "Interessi ");
  EXPECT_EQ(platform->screen.RowText(5).substr(29, 37), "-Non ammessi importi in compensazione");
  EXPECT_EQ(platform->screen.RowText(6).substr(29, 22), "-Richiesto Codice-Atto");
  // The literal is converted to the screen's code page, where each line character is one byte;
  // only then do the three characters match a substring of length 3.
  EXPECT_EQ(platform->screen.RowText(7).substr(28, 3), std::string("└──"_cp));
  EXPECT_EQ(platform->screen.RowText(7).substr(78, 1), std::string("┘"_cp));

  // The year column of the code takes a year; no credit: the last column closed.
  Type(7, 8, "1949", keycode::kEnter, 4, 3);
  EXPECT_TRUE(ScreenShows("-Attenzione: anno valido ?"));
  Type(7, 10, "5", keycode::kEnter, 11, 3);
  EXPECT_TRUE(ScreenShows("-Importi a credito non consentiti "));
}

// The enti locali rows of part 3: the body's code in the first column, the
// tax code in the seventh; what the codes of both make of the row.
TEST_F(F24RowCheckTest, ALocalTaxRowChecksItsBodyItsTaxCodeAndTheColumnsTheyShape) {
  struct Typed {
    int column;
    const char* text;
  };
  struct Case {
    const char* what;
    int row;
    // The order counts: the body comes before the tax code, and column 8 is read according to that
    // tax code.
    std::vector<Typed> before;  // typed on the row first, in order
    int column;
    const char* typed;
    const char* message;  // "" none
    int error;
  };
  // Column 8 changes its meaning with the tax code: an instalment for 3846, a local body up to 99
  // for 3844, and closed for 3901. A window that opens gives -2, as does the notice for 3940, so
  // that code is reported without the status of an error.
  const Case cases[] = {
      {"a body's code", 14, {}, 1, "F205", "ENTI LOCALI - CODICE ENTE F205", -2},
      {"an unknown body", 15, {}, 1, "Z999", "*Codice Ente inesistente", status::kErrorShown},
      {"a box after the body", 14, {{1, "F205"}}, 2, "X", "", 0},
      {"a box on a row without a body", 14, {{1, ""}}, 2, "X", "-Immissione dati non consentita ",
       status::kWarningShown},
      {"the number of properties missing", 16, {{1, "H501"}}, 6, "", "-Dato mancante ", status::kWarningShown},
      {"the tax code reminded", 14, {{1, "F205"}}, 7, "", "-Indicare codice tributo Enti locali ",
       status::kWarningShown},
      {"an ICI code", 14, {{1, "F205"}}, 7, "3901", "ICI - abitazione principale", -2},
      {"no instalment for ICI", 14, {{1, "F205"}, {7, "3901"}}, 8, "0101", "-Immissione dati non consentita ",
       status::kWarningShown},
      {"the year of an ICI code", 17, {{1, "F205"}, {7, "3901"}}, 9, "1949", "-Attenzione: anno valido ?",
       status::kWarningShown},
      {"instalment 0102", 14, {{1, "F205"}, {7, "3846"}}, 8, "0102", "", 0},
      {"instalment 0201", 14, {{1, "F205"}, {7, "3846"}}, 8, "0201", "*Rateazione non valida ", status::kErrorShown},
      {"instalment 0002", 14, {{1, "F205"}, {7, "3846"}}, 8, "0002", "*Rateazione non valida ", status::kErrorShown},
      {"the local body of 3844 reminded", 14, {{1, "F205"}, {7, "3844"}}, 8, "", "-Indicare codice Ente locale T1 ",
       status::kWarningShown},
      {"a local body above 99", 14, {{1, "F205"}, {7, "3844"}}, 8, "0105", "*Codice Regione/Ente non valido ",
       status::kErrorShown},
      {"a local body", 14, {{1, "F205"}, {7, "3844"}}, 8, "01", "REGIONI - CODICE ENTE LOCALE 01", -2},
      {"the year after a local body", 14, {{1, "F205"}, {7, "3844"}, {8, "01"}}, 9, "", "-Indicare l'anno AAAA ",
       status::kWarningShown},
      {"credit for sanctions", 14, {{1, "F205"}, {7, "3907"}}, 11, "100", "-Importi a credito non consentiti ",
       status::kWarningShown},
      {"a code no longer in force", 14, {{1, "F205"}}, 7, "3940", "*****Codice non pi", -2},
  };
  // Input length and value type of each column of the row.
  const auto length = [](int column) { return column == 1 || column >= 7 ? (column >= 10 ? 11 : 4) : column == 6 ? 3 : 1; };
  const auto type = [](int column) { return column == 6 || column == 9 ? 4 : column >= 10 ? 5 : 1; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseEntry(kMonthlyEntry);
    state[MapNumber] = 0;  // another map before: the table built afresh
    Page(3);
    // Windows and messages of the case before would otherwise still be found by ScreenShows.
    platform->screen.Clear();
    // Row 16 starts at 25 + 11 x 2 = 47, so its number of properties, column 6, is field 52.
    const int first = kFirstLocalField + 11 * (c.row - 14);
    for (const Typed& t : c.before) Type(c.row, first + t.column - 1, t.text, keycode::kEnter, length(t.column), type(t.column));
    Type(c.row, first + c.column - 1, c.typed, keycode::kEnter, length(c.column), type(c.column));
    if (c.message[0] != '\0') {
      EXPECT_TRUE(ScreenShows(c.message)) << testsupport::ScreenLines(platform->screen);
    }
    EXPECT_EQ(state[FieldError], c.error);
  }
}

TEST_F(F24RowCheckTest, TheWindowRequestTakesTheHeightOfItsTextAndLosesItsShadowNearTheField) {
  struct Case {
    int part, lines, row;
    const char* request;
  };
  // The window starts at row 1 and ends at the number of lines plus 2, for title and border: 5
  // lines give 07, 1 line gives 03. On part 2 that window keeps its shadow (the 1 before the last
  // digit) for a field on row 20 and loses it on row 8, directly below the window. Part 3 uses
  // columns 35 to 80 instead of 29 to 79.
  const Case cases[] = {
      {2, 5, 20, "09CKEVULMSG@@378@@000129077910"},
      {2, 5, 8, "09CKEVULMSG@@378@@000129077900"},
      {2, 1, 6, "09CKEVULMSG@@378@@000129037910"},
      {4, 7, 10, "09CKEVULMSG@@378@@000129097900"},
      {3, 2, 14, "09CKEVULMSG@@391@@000135048000"},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeWindowRequest(c.part, c.lines, c.row, false), c.request) << c.row;
  // The last argument changes just the letter after 09, from C to M.
  EXPECT_EQ(CodeWindowRequest(2, 5, 20, true), "09MKEVULMSG@@378@@000129077910");
}

TEST_F(F24RowCheckTest, ARowWithACodeAndNoAmountSendsTheCursorBackFromItsLastField) {
  UseEntry(kMonthlyEntry);
  Page(2);
  Type(7, 6, "6012");
  Type(7, 7, "", keycode::kEnter);
  EXPECT_EQ(state[FieldKey], keycode::kRight) << "on along the row while no amount is given";
  // Field 10 is the last of the row, and neither amount was given, so the key is turned into
  // Backspace to take the cursor back.
  Type(7, 10, "", keycode::kEnter, 11, 3);
  EXPECT_EQ(state[FieldKey], keycode::kBackspace);
  EXPECT_EQ(state[FieldError], -2);
  EXPECT_TRUE(ScreenShows("*Inserire l'importo"));
  // An amount in either column is not asked for twice: once the debit holds 500, the typed key
  // passes through unchanged.
  Type(7, 9, "500", keycode::kEnter, 11, 3);
  EXPECT_TRUE(Held(9));
  EXPECT_EQ(state[FieldKey], keycode::kEnter) << "with an amount the key is the operator's";
  // Field 9 is on row 7. Down targets 1 + 5 x 2 = 11, where row 8 starts, and Up targets field 1
  // on row 6, whatever column the cursor was in.
  Type(7, 9, "500", keycode::kDown, 11, 3);
  EXPECT_EQ(state[TargetField], 11) << "Down goes to the first field of the next row";
  Type(7, 9, "500", keycode::kUp, 11, 3);
  EXPECT_EQ(state[TargetField], 1);
}

TEST_F(F24RowCheckTest, TheRowsOfAListShareTheKindsOfTheirFirstRowAndSomeRowsHaveNoChecks) {
  UseEntry(kMonthlyEntry);
  Page(2);
  // Row 20 of the INPS list shows the fields of row 18.
  Type(20, 31, "9999");
  EXPECT_TRUE(ScreenShows("*Codice sede inesistente"));
  Page(4);
  Type(15, 11, "XYZ");
  EXPECT_EQ(state[FieldError], 0) << "rows 14 to 23 of part 4 have no checks";
  EXPECT_FALSE(Held(11)) << "nor is the field's word touched";
}

TEST_F(F24RowCheckTest, BeforeInputTheStoredCodeShowsItsWindowAndF5ReleasesTheTable) {
  UseEntry(kMonthlyEntry);
  // The archive is closed while the stored code is put into it, then opened again for the routine
  // to read.
  platform->files.Close(kArchiveFile);
  Put(60, 5, state[CurrentActivity], 14, "6012");
  OpenArchive();
  Page(2);
  state[EngineStep] = kBeforeInput;
  state[InputRow] = 7;
  state[CurrentField] = 6;
  state[FieldKey] = 0;
  // Before input nothing has been typed, so the code is found through the item's place: file 2,
  // table 60, row 5, position 14, 4 long, the same place as the 6012 put above.
  state[ItemFile] = 2;
  state[ItemRecordType] = 60;
  state[ItemRecordNo] = 5;
  state[ItemPosition] = 14;
  state[ItemLength] = 4;
  state[ItemValueType] = 1;
  R7034(program, state, text);
  EXPECT_EQ(platform->screen.RowText(1).substr(37, 14), "SEZIONE ERARIO");
  EXPECT_NE(platform->screen.RowText(1).find(" 6012 "), std::string::npos);
  // F5 makes the routine give up its table, so the next call has to read the field words again.
  state[FieldKey] = keycode::kF5;
  R7034(program, state, text);
  // Released: a map of more than fourteen fields on a row is refused when
  // the table is built again.
  for (int f = 1; f <= 15; ++f) state[FieldWord(f)] = FieldWordCode{6, false, f * 5, false}.Code();
  Type(6, 1, "6012");
  EXPECT_EQ(state[FieldError], status::kErrorShown);
  EXPECT_TRUE(ScreenShows("riga 6 con piu' di 14 campi"));
}

}  // namespace
}  // namespace kevul
