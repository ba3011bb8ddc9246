/*
 * Calls the numbered routines of the payment forms one at a time, outside the form engine, on a
 * sample archive. A test stores raw characters in a record, sets the state words the routine
 * reads, calls it, and then looks at the archive, the screen or the state it changed. The same
 * program object serves the calls of a test, so a text remembered or a note shown by one call
 * bears on the next. The last part adds an accounting installation on disk, from which the refund
 * period is taken.
 */
#include "forms/paymentforms.h"

#include <gtest/gtest.h>

#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "common/text/numtext.h"
#include "forms/paymentplaces.h"
#include "sample_fixture.h"

namespace kevul {
namespace {

constexpr int kEntry = 1;  // 000.101 CAFFE

// Opens the archive on one company and keeps the number of its record block, which the helpers
// pass along with a table and row to find a record. After Store a test has to call Current again,
// since the routines get the record text that was loaded then.
class PaymentFormsTest : public testsupport::SampleInstallationFixture {
 protected:
  PaymentFormsTest() {
    OpenArchive();
    UseEntry(kEntry);
    block = state[CurrentActivity];
  }
  // The record of a row as the record routine leaves it for a field.
  void Current(int table, int row) {
    text[RecordText] = Record(table, row, block);
    RecordNumberCode::Decode(RecordOf(table, row, block)).Into(state);
    state[RecordFileNo] = 2;
  }
  void Store(int table, int row, int column, const std::string& data) {
    platform->files.CloseAll();
    Put(table, row, block, column, data);
    OpenArchive();
  }
  std::string At(int table, int row, int column, int length) {
    return Record(table, row, block).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  void Field(int field, int row, int column, bool held = false) {
    state[FieldWord(field)] = FieldWordCode{row, held, column, false}.Code();
  }
  int block = 0;
};

TEST_F(PaymentFormsTest, ABirthDateOfSixDigitsGetsTheCenturyThatKeepsItInThePast) {
  struct Case {
    const char* stored;
    const char* completed;
  };
  // A short date comes in two shapes: six digits after two zeros, or six digits before two blanks.
  // 150380 becomes 1980, as 2080 would lie ahead, 150315 becomes 2015, and a date of eight digits
  // stays as it is.
  const Case cases[] = {{"00150380", "15031980"}, {"00150315", "15032015"}, {"150380  ", "15031980"},
                        {"15031975", "15031975"}};
  for (const Case& c : cases) {
    Store(60, 1, 59, c.stored);
    Current(60, 1);
    R3005(program, state, text);
    EXPECT_EQ(state[RoutineResult], 1);
    EXPECT_EQ(At(60, 1, 59, 8), c.completed) << c.stored;
  }
}

TEST_F(PaymentFormsTest, StoredValuesAreShownAndMarkedAsTheirRowsAsk) {
  // R3013: a code of two halves.
  Store(60, 20, 22, "  05");
  Current(60, 20);
  state[ItemPosition] = 22;
  state[ItemLength] = 4;
  state[ItemFieldNo] = 5;
  R3013(program, state, text);
  EXPECT_EQ(state[RoutineResult], 3);
  EXPECT_EQ(text[EntryDisplay], "__05");
  state[ItemFieldNo] = 90;
  state[ItemPosition] = 14;
  R3013(program, state, text);
  EXPECT_EQ(state[RoutineResult], 4) << "fields 90 and up are not drawn";

  // R3022: a row with data gets its use mark; a mark 7 stays.
  Store(60, 21, 14, "1001");
  Current(60, 21);
  R3022(program, state, text);
  EXPECT_EQ(At(60, 21, 30, 1), "1");
  // The 7 is the 17th character from column 14 and so lands on column 30, where the row before got
  // its mark 1.
  Store(60, 22, 14, "1001            7");
  Current(60, 22);
  R3022(program, state, text);
  EXPECT_EQ(At(60, 22, 30, 1), "7");

  // R3006: a row 8 of the earlier layout moves two columns on.
  Store(60, 8, 46, "ROMA");
  Current(60, 8);
  R3006(program, state, text);
  EXPECT_EQ(At(60, 8, 48, 4), "ROMA");
}

TEST_F(PaymentFormsTest, EmptyPersonalFieldsOfTheF24AreTakenFromTheReturn) {
  Current(60, 2);
  state[ItemInputLength] = 0;
  state[ItemPosition] = 14;
  state[ItemLength] = 10;
  // Only the loaded copy of the record is changed. R3018 keeps this text for field 15, which takes
  // it at the end of the test.
  text[RecordText].replace(13, 10, "ROMA      ");
  R3018(program, state, text);
  EXPECT_EQ(state[RoutineResult], 4) << "a display-only field is remembered";

  Store(20, 4, 20, "RM");
  Current(60, 3);
  state[ItemInputLength] = 42;
  state[ItemFieldNo] = 9;
  state[ItemPosition] = 14;
  // A field of 65 characters from column 14 ends at column 78, so the RM stored in the return
  // lands in its last two places, columns 77 and 78.
  state[ItemLength] = 65;
  R3018(program, state, text);
  EXPECT_EQ(At(60, 3, 14, 42), At(20, 2, 14, 42));
  EXPECT_EQ(At(60, 3, 14, 42).substr(0, 17), "CAFFE ROMA S.N.C.");
  EXPECT_EQ(At(60, 3, 77, 2), "RM");
  EXPECT_EQ(state[CurrentFieldForeground], 12);
  // A field narrower than its pieces takes what fits and no more.
  Store(60, 10, 64, "KEEP");
  Current(60, 10);
  // Now the field ends at column 63, so the text from column 64 on lies outside it and has to
  // survive.
  state[ItemLength] = 50;
  R3018(program, state, text);
  EXPECT_EQ(At(60, 10, 14, 17), "CAFFE ROMA S.N.C.");
  EXPECT_EQ(At(60, 10, 64, 4), "KEEP");

  Current(60, 4);
  state[ItemFieldNo] = 15;
  state[ItemLength] = 10;
  R3018(program, state, text);
  EXPECT_EQ(At(60, 4, 14, 10), "ROMA      ") << "field 15 takes the remembered text";
}

// Step 12 builds the mask from the item's type and length: 10 places give ZZZ.ZZ9,99. At step 13 a
// typed 0 empties the entry and turns the decimals of the display back into underscores.
TEST_F(PaymentFormsTest, AnAmountMaskAndItsZeroAfterAChange) {
  state[ItemValueType] = 5;
  state[ItemSubType] = 1;
  state[ItemInputLength] = 10;
  state[EngineStep] = 12;
  R4005(program, state, text);
  EXPECT_EQ(text[EntryMask], "ZZZ.ZZ9,99");
  state[EngineStep] = 13;
  text[EntryText] = "0";
  text[EntryDisplay] = "      0,00";
  R4005(program, state, text);
  EXPECT_EQ(text[EntryDisplay], "      0,__");
  EXPECT_EQ(text[EntryText], "");
}

TEST_F(PaymentFormsTest, SingleFieldChecksRefuseWhatTheirColumnsDoNotTake) {
  // An error of 0 means that the value is taken and 99 that it is refused; 98 is what the Down key
  // gives on the fields of page 6801.
  struct Case {
    const char* what;
    void (*routine)(FormsProgram&, FormState&, FormText&);
    int map, field;
    const char* typed;
    int key;
    bool nineteenHeld;
    int error;
  };
  // In column 20 a 2 needs field 19 to be filled, and a 0 is refused while field 19 is filled,
  // unless the operator goes back with the left key. The year 1999 passes on page 6802 because
  // R7022 does not apply its year check there.
  const Case cases[] = {
      {"sex M", R7012, 6001, 5, "M", keycode::kEnter, false, 0},
      {"sex X", R7012, 6001, 5, "X", keycode::kEnter, false, 99},
      {"year of the request", R7022, 6801, 1, "2005", keycode::kEnter, false, 0},
      {"year after", R7022, 6801, 1, "2006", keycode::kEnter, false, 0},
      {"year before", R7022, 6801, 1, "2004", keycode::kEnter, false, 99},
      {"quarter 5", R7022, 6801, 2, "5", keycode::kEnter, false, 99},
      {"Down on the period", R7022, 6801, 2, "3", keycode::kDown, false, 98},
      {"another map", R7022, 6802, 1, "1999", keycode::kEnter, false, 0},
      {"column 20 with 2, 19 empty", R7030, 6003, 20, "2", keycode::kEnter, false, 99},
      {"column 20 with 2, 19 given", R7030, 6003, 20, "2", keycode::kEnter, true, 0},
      {"column 20 with 0, 19 given", R7030, 6003, 20, "0", keycode::kEnter, true, 99},
      {"column 20 with 0 going back", R7030, 6003, 20, "0", keycode::kLeft, true, 0},
      {"column 20 with 5", R7030, 6003, 20, "5", keycode::kEnter, true, 99},
      {"column 22 with 7", R7030, 6003, 22, "7", keycode::kEnter, false, 0},
      {"column 22 with 4", R7030, 6003, 22, "4", keycode::kEnter, false, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state[MapNumber] = static_cast<std::int16_t>(c.map);
    state[CurrentField] = static_cast<std::int16_t>(c.field);
    state[FieldKey] = static_cast<std::int16_t>(c.key);
    // Reset for each case, so that one expecting 0 does not see the error left by the case before.
    state[FieldError] = 0;
    state[InputRow] = 10;
    state[InputCol] = 40;
    Field(19, 10, 20, c.nineteenHeld);
    text[EntryText] = c.typed;
    text[PreviousValue] = "P";
    c.routine(program, state, text);
    EXPECT_EQ(state[FieldError], c.error);
    // A refused value gives way on the screen to the previous one, printed at the input position:
    // column 40 is index 39. The check of the sex is left out of this expectation.
    if (c.error == 99 && c.routine != R7012) {
      EXPECT_EQ(platform->screen.RowText(10).substr(39, 1), "P") << "the previous value printed back";
    }
  }
  state[CurrentField] = 1;
  state[FieldKey] = keycode::kDown;
  state[MapNumber] = 6801;
  text[EntryText] = "2005";
  shared.LastMessageCode = 0;
  R7022(program, state, text);
  EXPECT_EQ(state[FieldError], 98);
  EXPECT_TRUE(ScreenShows("-Rimborso infrannuale: indicare l'anno"));
}

TEST_F(PaymentFormsTest, TheF23AmountIsWrittenInWordsOverTwoRows) {
  struct Case {
    const char* amount;
    const char* words;
  };
  const Case cases[] = {{"   1234.50", "Milleduecentotrentaquattro/50"},
                        {"0000123450", "Centoventitremilaquattrocentocinquanta/00"},  // amounts are in units
                        {"         0", ""}};
  for (const Case& c : cases) {
    Store(61, 8, 48, c.amount);
    // Both parts are filled with x first, so a short or empty text passes only if the routine also
    // blanks the rest of the 78 places.
    Store(61, 8, 60, std::string(21, 'x'));
    Store(61, 9, 14, std::string(57, 'x'));
    state[CurrentField] = 10;
    state[MapNumber] = 6101;
    R8025(program, state, text);
    const std::string words = (At(61, 8, 60, 21) + At(61, 9, 14, 57));
    EXPECT_EQ(words, kevul::text::LeftIn(c.words, 78)) << c.amount;
    EXPECT_EQ(platform->screen.RowText(22).substr(1, 78), kevul::text::LeftIn(c.words, 78));
  }
}

TEST_F(PaymentFormsTest, EnteringAnF24PageFindsTheFirstFieldToFill) {
  state[EngineStep] = 5;
  state[FormNumber] = 60;
  state.Clear(FieldWords);
  // Fields 8 and 9 are filled, so form 60 starts on field 10, the first free one from 8 on. For
  // form 61 the same field words lead to field 2.
  for (int f = 8; f <= 16; ++f) Field(f, 5 + f, 30, f <= 9);
  R5014(program, state, text);
  EXPECT_EQ(state[CurrentField], 10);
  state[FormNumber] = 61;
  R5014(program, state, text);
  EXPECT_EQ(state[CurrentField], 2);

  state.Clear(FieldWords);
  for (int f = 1; f <= 4; ++f) Field(f, 5, 10 * f, f == 3);
  Field(5, 6, 10);
  state[CurrentField] = 1;
  R5012(program, state, text);
  EXPECT_EQ(state[FirstLineField], 304);
  EXPECT_EQ(state[CurrentField], 3);
  state[EngineStep] = 6;
  state[ItemValueType] = 1;
  state[FormNumber] = 61;
  R6903(program, state, text);
  EXPECT_EQ(state[TargetField], 1) << "the mark left on entering the page takes the cursor on once";
  EXPECT_EQ(state[FirstLineField], 0);
}

TEST_F(PaymentFormsTest, TheFieldEntryShowsEachFormsNoteOncePerRun) {
  state[EngineStep] = 10;
  state[FormNumber] = 68;
  state[MapNumber] = 6801;
  R6903(program, state, text);
  EXPECT_TRUE(ScreenShows("-Rimborso infrannuale: verificare i requisiti"));
  // The screen is wiped between the calls, as the first note would otherwise still be found there.
  platform->screen.Clear();
  R6903(program, state, text);
  EXPECT_FALSE(ScreenShows("-Rimborso infrannuale: verificare i requisiti"));

  // The note of form 61 still appears after that of form 68, so having shown one does not silence
  // the other. With a length of 12 the mask has 12 places and an underscore after them.
  state[FormNumber] = 61;
  state[PartNumber] = 2;
  state[MapNumber] = 6102;
  state[ItemValueType] = 5;
  state[ItemSubType] = 1;
  state[ItemInputLength] = 12;
  R6903(program, state, text);
  EXPECT_TRUE(ScreenShows("-Modello F23: indicare l'ufficio"));
  EXPECT_EQ(text[EntryMask], "Z.ZZZ.ZZZ,99_");
  EXPECT_EQ(shared.KeyCode, -13) << "a typed point is the decimal comma";
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

TEST_F(PaymentFormsTest, TheF24sBalanceAndPaymentDateFieldsAreCheckedAfterTheirComputation) {
  state[MapNumber] = 6004;
  state[FormNumber] = 60;
  state[PartNumber] = 4;
  state[CurrentField] = 52;
  state[FieldKey] = keycode::kDown;
  state[ItemLength] = 11;
  state[ItemValueType] = 5;
  state[InputLength] = 12;
  R8024(program, state, text);
  EXPECT_EQ(state[TargetField], 53) << "Down from the balance goes to the date";

  const std::string today = platform->clock().DateText();  // MM-DD-YYYY
  // Reorders the clock's text into day, month and year: 06-15-2026 becomes 15062026.
  const std::string date = today.substr(3, 2) + today.substr(0, 2) + today.substr(6, 4);
  state[CurrentField] = 53;
  state[FieldKey] = keycode::kEnter;
  state[ItemLength] = 8;
  state[ItemValueType] = 1;
  state[InputLength] = 8;
  state[FieldError] = 0;
  text[EntryText] = date;
  editor.FieldText = date;
  R8024(program, state, text);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_TRUE(ScreenShows("-ATTENZIONE: data odierna!"));
  // Only the error is cleared. The date stays in both texts, so the second call meets the same
  // date and takes it as confirmed.
  state[FieldError] = 0;
  R8024(program, state, text);
  EXPECT_EQ(state[FieldError], 0) << "the date given again is taken";
}

}  // namespace
}  // namespace kevul

#include <fstream>

#include "sample/kedro_installation.h"

namespace kevul {
namespace {

// R3010 for the sample's first company, linked to the accounting product
// (code 000101), whose archive was last worked in `month` of 2005.
class RefundPeriodTest : public PaymentFormsTest {
 protected:
  // Writes an accounting installation with one company whose code matches the sample's entry, then
  // overwrites the last month and year in its archive, given as MMYY. The pro-rata of 40 set here
  // is what the test later finds in row 11 of the refund form.
  void Product(const std::string& monthYear) {
    sample::Installation inst;
    inst.taxYear = "05";
    inst.windowsFolder.clear();
    sample::CompanyArchive cafe;
    cafe.company = "000101";
    cafe.folder = "00001";
    cafe.year.year = "05";
    cafe.year.name = "CAFFE ROMA";
    cafe.settings.proRata = 40;
    inst.archives = {cafe};
    const auto written = sample::WriteInstallation(inst, folder.path());
    ASSERT_TRUE(written.ok()) << (written.problems.empty() ? "" : written.problems.front());
    // The product's last month and year, at characters 108-111 of the
    // archive's first record.
    std::fstream io(folder.path() / "KEVUL" / "KEDRO" / "QVE00001" / "HEPUL", std::ios::binary | std::ios::in | std::ios::out);
    // Offset 107 is character 108. The file is open for both reading and writing, which keeps its
    // other contents; opened for writing alone it would be emptied.
    io.seekp(107);
    io.write(monthYear.data(), 4);
    shared.ProgramDir = "C:\\KEVUL\\";
  }
};

TEST_F(RefundPeriodTest, ThePeriodComesFromTheProductsLastMonthOncePerCompany) {
  struct Case {
    const char* monthYear;
    const char* period;
  };
  // The period is the year and the last quarter ended before the month: November 2005 gives 20053,
  // April 2005 gives 20051, July 1999 gives 19992. February has no ended quarter in its year and
  // gets the first.
  const Case cases[] = {{"1105", "20053"}, {"0405", "20051"}, {"0205", "20051"}, {"0799", "19992"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monthYear);
    Product(c.monthYear);
    Store(68, 1, 14, "     ");
    // Another row first (an empty one), so that the company's row is new.
    state[SavedListPosition + 4] = 30;
    state[SavedListPosition + 5] = 0;
    R3010(program, state, text);
    state[SavedListPosition + 4] = static_cast<std::int16_t>(kEntry);
    UseEntry(kEntry);
    Current(68, 1);
    R3010(program, state, text);
    EXPECT_EQ(At(68, 1, 14, 5), c.period);
    EXPECT_EQ(ReadDecimal(At(68, 11, 25, 3)), 40) << "the pro-rata";
  }
  // The same company's row again: nothing is taken a second time.
  Store(68, 1, 14, "     ");
  Current(68, 1);
  R3010(program, state, text);
  EXPECT_EQ(At(68, 1, 14, 5), "     ");
}

}  // namespace
}  // namespace kevul
