/*
 * Runs CheckTaxId on fields of different lengths and compares the cursor column, the kind, the
 * normalised text and the display it leaves in the blocks. Check starts each call from new blocks
 * and an empty table store, so its cases don't influence each other. The Decoding fixture instead
 * keeps blocks, state and tables between calls, because remembered tables and the decoded KeyText
 * are what it tests. The check characters, the place record numbers and the name codes are also
 * tested directly, without a field.
 */
#include <gtest/gtest.h>

#include "common/text/codetables.h"
#include "common/text/taxid.h"

using namespace kevul;

namespace {

// What a call leaves behind. A column of 0 means accepted, otherwise it is a position counted from
// 1 where the cursor goes. The kind is 0 for a personal code, -1 for a VAT number and -2 for a
// number with a European country prefix; a field of unsupported length also gives 0.
struct Checked {
  std::int16_t column;
  std::int16_t kind;
  std::string text;
  std::string display;
};

Checked Check(const std::string& text, const std::string& mask = {}) {
  SharedBlock shared;
  EditorBlock editor;
  editor.FieldText = text;
  // An omitted mask becomes blanks of the field's own length, so the display then shows only the
  // number.
  editor.FieldMask = mask.empty() ? std::string(text.size(), ' ') : mask;
  TaxIdState state;
  MemoryCodeTables tables;
  CheckTaxId(shared, editor, state, tables);
  return {shared.CursorColumn, editor.EditOption, editor.FieldText, editor.FieldDisplay};
}

std::string Pad(std::string s, std::size_t n) {
  // Would also cut a longer text, so n must be at least the length of the text.
  s.resize(n, ' ');
  return s;
}

}  // namespace

TEST(TaxIdCheckCharacters, PublishedAlgorithms) {
  // The textbook example of the personal code, and codes built for these tests.
  EXPECT_EQ(PersonalCodeCheckLetter("RSSMRA85T10A562"), 'S');
  // Odd places give 0+5+3+19+1+0+13+0 = 41 and even places 13+6+15+0+0+7+0 = 41; 82 MOD 26 = 4, E.
  EXPECT_EQ(PersonalCodeCheckLetter("BNCGPP80A01H501"), 'E');
  // A day of 41 puts a 4 in even place 10: 82 + 4 = 86, 86 MOD 26 = 8, I.
  EXPECT_EQ(PersonalCodeCheckLetter("BNCGPP80A41H501"), 'I');
  EXPECT_EQ(PersonalCodeCheckLetter("BNCGPP80A0MH501"), 'W');  // computed on the letters as typed
  // Odd places 0+2+4+6+2 = 14. Even places are doubled, less 9 when above 9: 2+6+1+2+6 = 17. The
  // sum 31 needs 9 more to reach a multiple of ten.
  EXPECT_EQ(VatCheckDigit("0123456123"), '9');
  EXPECT_EQ(VatCheckDigit("1234567890"), '3');
  EXPECT_EQ(VatCheckDigit("1234567012"), '4');
  // Worked by hand: odd places count the letter's table value (V 10, D 7,
  // C 5, 7 17, 5 13, 2 5), even places the plain value; 140 MOD 26 = 10, K.
  EXPECT_EQ(PersonalCodeCheckLetter("VRDLCU75D55F205"), 'K');
  // Letters for the digits of the place code count as letters: L in an even
  // place 11, M in an odd place 18; 82 + 11 + 18 = 111, 111 MOD 26 = 7, H.
  EXPECT_EQ(PersonalCodeCheckLetter("BNCGPP80A01H5LM"), 'H');
  // Odd places 0+7+3+1+1 = 12, even places 0+8+2+0+1 = 11: (10 - 3) MOD 10.
  EXPECT_EQ(VatCheckDigit("0074311015"), '7');
  EXPECT_EQ(VatCheckDigit("0764352056"), '7');
  // 001 and 199 pass while their neighbours 000 and 200 fail; 888 and 999 are accepted outside
  // that range, but 890 is not.
  EXPECT_TRUE(ValidVatOffice("001"));
  EXPECT_TRUE(ValidVatOffice("199"));
  EXPECT_TRUE(ValidVatOffice("888"));
  EXPECT_TRUE(ValidVatOffice("999"));
  EXPECT_FALSE(ValidVatOffice("000"));
  EXPECT_FALSE(ValidVatOffice("200"));
  EXPECT_FALSE(ValidVatOffice("890"));
}

TEST(CheckTaxId, PersonalTaxCodes) {
  struct Case { const char* text; std::int16_t column; const char* display; };
  // The column is the first place whose character doesn't fit, or 16 when only the check letter is
  // wrong or blank. Letters standing for digits are accepted and stay as typed: L in place 8
  // counts 11 instead of 0, so 82 + 11 = 93, 93 MOD 26 = 15, P.
  const Case cases[] = {
      {"BNCGPP80A01H501E", 0, "BNCGPP80A01H501E"},
      {"bncgpp80a01h501e", 0, "BNCGPP80A01H501E"},
      {"BNCGPP80A01H501F", 16, "BNCGPP80A01H501F"},
      {"BNCGPP80A41H501I", 0, "BNCGPP80A41H501I"},
      {"BNCGPP80A0MH501W", 0, "BNCGPP80A0MH501W"},
      {"BNCGPP8LA01H501P", 0, "BNCGPP8LA01H501P"},
      {"RSSMRA85T10A562S", 0, "RSSMRA85T10A562S"},
      {"BNCGPP80A0OH501E", 11, "BNCGPP80A0OH501E"},  // O stands for no digit
      {"BNC1PP80A01H501E", 4, "BNC1PP80A01H501E"},
      {"BNCGPP80A01H5O1E", 14, "BNCGPP80A01H5O1E"},
      {"BNCGPP80A01H501", 16, "BNCGPP80A01H501 "},
      {"BNC-PP80A01H501E", 4, "BNC-PP80A01H501E"},
      {"XX123456789     ", 3, "XX123456789     "},  // unknown prefix: a personal code
  };
  for (const auto& c : cases) {
    const auto r = Check(Pad(c.text, 16));
    EXPECT_EQ(r.column, c.column) << c.text;
    EXPECT_EQ(r.kind, 0) << c.text;
    EXPECT_EQ(r.display, c.display) << c.text;
  }
}

TEST(CheckTaxId, NineteenColumnFieldsShowTheGroups) {
  auto r = Check(Pad("BNCGPP80A01H501E", 19));
  EXPECT_EQ(r.column, 0);
  EXPECT_EQ(r.display, "BNC GPP 80A01 H501E");
  // The grouping blanks exist only in the display. The text of an accepted code shrinks from 19 to
  // 16 characters, and a VAT number is right-aligned in those 16.
  EXPECT_EQ(r.text, "BNCGPP80A01H501E");
  r = Check("BNC GPP 80A01 H501E");  // typed with its blanks
  EXPECT_EQ(r.column, 0);
  EXPECT_EQ(r.text, "BNCGPP80A01H501E");
  r = Check(Pad("BNCGPP80A01H501F", 19));
  EXPECT_EQ(r.column, 19);
  r = Check(Pad("01234561239", 19));
  EXPECT_EQ(r.column, 0);
  EXPECT_EQ(r.kind, -1);
  EXPECT_EQ(r.display, "      0123456 123 9");
  EXPECT_EQ(r.text, "     01234561239");
  r = Check(Pad("12345678903", 19));
  EXPECT_EQ(r.column, 16);
}

TEST(CheckTaxId, VatNumbers) {
  struct Case { std::string text; std::int16_t column; std::string normalised; std::string display; };
  // Digits 8 to 10 are the office and digit 11 the check digit, so a refused office gives column 8
  // in an 11-column field. In 13 columns the display has a blank before the office, which makes it
  // 9; in 16 columns five blanks come first, which makes it 13. Ten digits get their leading zero
  // back, and a field of zeros becomes blank. In 0123456A239 the leading zero is dropped, so the A
  // is reported in column 7 instead of 8.
  const Case cases[] = {
      {"01234561239", 0, "01234561239", "01234561239"},
      {"1234561239 ", 0, "01234561239", "01234561239"},
      {"0123456 1239", 1, "", ""},                  // 12 columns: not a field for tax identifiers
      {"12345678903", 8, "12345678903", "12345678903"},
      {"01234561238", 11, "01234561238", "01234561238"},
      {"12345678887", 0, "12345678887", "12345678887"},
      {"00000019992", 0, "00000019992", "00000019992"},
      {"01234560009", 8, "01234560009", "01234560009"},
      {"01234562005", 8, "01234562005", "01234562005"},
      {"99999999999", 0, "99999999999", "99999999999"},
      {"00743110157", 0, "00743110157", "00743110157"},
      {"07643520567", 0, "07643520567", "07643520567"},
      {"0123456A239", 7, "123456A239 ", "123456A239 "},
      {"           ", 0, "           ", "           "},
      {"00000000000", 0, "           ", "           "},
      {"0123456 123 9", 0, "01234561239", "0123456 123 9"},
      {"01234561239  ", 0, "01234561239", "0123456 123 9"},
      {"12345678903  ", 9, "12345678903", "1234567 890 3"},
      {"01234561238  ", 13, "01234561238", "0123456 123 8"},
      {"     01234561239", 0, "     01234561239", "     01234561239"},
      {"01234561239     ", 0, "     01234561239", "     01234561239"},
      {"12345678903     ", 13, "     12345678903", "     12345678903"},
      {"1234561239012   ", 12, "1234561239012   ", "1234561239012   "},
  };
  for (const auto& c : cases) {
    const auto r = Check(c.text);
    EXPECT_EQ(r.column, c.column) << c.text;
    // The 12-column row has only its column checked, since its expected texts are left empty.
    if (r.column == 1) continue;
    EXPECT_EQ(r.kind, -1) << c.text;
    EXPECT_EQ(r.text, c.normalised) << c.text;
    EXPECT_EQ(r.display, c.display) << c.text;
  }
  const auto underscores = Check("0123456_1239");
  EXPECT_EQ(underscores.column, 1);  // 12 columns
  // Eleven columns with the underscore in them: it is dropped, and the ten remaining digits get a
  // zero in front.
  const auto withUnderscore = Check("123456_1239");
  EXPECT_EQ(withUnderscore.column, 0);
  EXPECT_EQ(withUnderscore.text, "01234561239");
}

TEST(CheckTaxId, MaskShowsAroundTheDigits) {
  const auto r = Check("01234561239     ", "P.IVA:          ");
  // The number is right-aligned over the mask and covers columns 6 to 16, so the colon in column 6
  // disappears and only the first five mask characters remain.
  EXPECT_EQ(r.display, "P.IVA01234561239");
  const auto eu = Check(Pad("DE123456789", 16), "VAT:            ");
  EXPECT_EQ(eu.display, "VAT: DE123456789");
}

TEST(CheckTaxId, EuropeanVatNumbersByCountryPrefix) {
  struct Case { const char* text; std::int16_t column; };
  // A number that is too short is refused at the first missing column: DE12345678 fills ten
  // columns and gives 11. One digit too many is refused at that digit, as column 12 for
  // DE1234567890.
  const Case cases[] = {
      {"DE123456789", 0},     {"DE12345678", 11},    {"DE1234567890", 12},   {"ATU12345678", 0},
      {"ATX12345678", 8},     {"AT123456789", 3},    {"NL123456789B01", 0},  {"NL123456789A01", 14},
      {"FR12345678901", 0},   {"FRXX123456789", 0},  {"FRX1123456789", 4},   {"ESX1234567X", 0},
      {"ES12345678X", 0},     {"ESX12345678", 0},    {"GB123456789", 0},     {"GB123456789012", 0},
      {"GBGD123", 0},         {"GBHA1234", 8},       {"CHE123456789", 0},    {"CHE123456", 0},
      {"CH123456", 0},        {"SM12345", 0},        {"SM1234567", 0},       {"SM123456789", 10},
      {"IE1234567A", 0},      {"IE1A23456B", 0},     {"DK12345678", 0},      {"PL1234567890", 0},
      {"RO1234", 0},          {"RO123456789012", 13}, {"BE1234567890", 0},   {"BE123456789", 0},
      {"CZ12345678", 0},      {"CZ123456789", 0},    {"HR12345678901", 0},   {"SE123456789012", 0},
      {"LT123456789", 0},     {"LT123456789012", 0}, {"MD1234567", 0},       {"CY12345678L", 0},
      {"EL123456789", 0},     {"LV12345678901", 0},  {"HU12345678", 0},
  };
  for (const auto& c : cases) {
    const auto r = Check(Pad(c.text, 16));
    EXPECT_EQ(r.column, c.column) << c.text;
    // The prefix alone settles the kind here, so refused numbers also give -2 and keep their text
    // as typed.
    EXPECT_EQ(r.kind, -2) << c.text;
    EXPECT_EQ(r.text, Pad(c.text, 16)) << c.text;
    // The right-aligned display is checked for accepted numbers only.
    if (c.column == 0) {
      const std::string t = c.text;
      EXPECT_EQ(r.display, std::string(16 - t.size(), ' ') + t) << c.text;
    }
  }
  // A fifth character that is not a digit makes the text a personal code.
  EXPECT_EQ(Check(Pad("DEABC", 16)).kind, 0);
  // In a 19-column field the number is checked the same way.
  EXPECT_EQ(Check(Pad("DE123456789", 19)).column, 0);
  EXPECT_EQ(Check(Pad("DE123456789", 19)).display, Pad("", 8) + "DE123456789");
}

TEST(CheckTaxId, LengthsAndEmptyFields) {
  EXPECT_EQ(Check("ABCDEFGHIJKL").column, 1);
  EXPECT_EQ(Check("ABCDEFGHIJKL").kind, 0);
  EXPECT_EQ(Check("").column, 1);
  for (std::size_t n : {11u, 13u, 16u, 19u}) {
    const auto blank = Check(std::string(n, ' '));
    EXPECT_EQ(blank.column, 0) << n;
    // Unlike an accepted number, an empty 19-column field keeps all its 19 characters.
    EXPECT_EQ(blank.text, std::string(n, ' ')) << n;
    const auto zeros = Check(std::string(n, '0'));
    EXPECT_EQ(zeros.column, 0) << n;
    EXPECT_EQ(zeros.text, std::string(n, ' ')) << n;
  }
}

TEST(CheckTaxId, LastMessageCodeClearsWhenTheTextChanges) {
  SharedBlock shared;
  EditorBlock editor;
  // Must outlive the single calls: it holds the text of the last call, against which the next one
  // is compared to decide whether LastMessageCode is cleared.
  TaxIdState state;
  MemoryCodeTables tables;
  editor.FieldText = "01234561238";
  CheckTaxId(shared, editor, state, tables);
  shared.LastMessageCode = 10;  // the warning was shown
  editor.FieldText = "01234561238";
  CheckTaxId(shared, editor, state, tables);
  EXPECT_EQ(shared.LastMessageCode, 10);
  editor.FieldText = "01234561239";
  CheckTaxId(shared, editor, state, tables);
  EXPECT_EQ(shared.LastMessageCode, 0);
  shared.LastMessageCode = 10;
  editor.FieldText = "01234561239";  // normalised text of the last call: unchanged
  CheckTaxId(shared, editor, state, tables);
  EXPECT_EQ(shared.LastMessageCode, 10);
}

// Google Test builds a new fixture for each test, so a table remembered as missing in one test
// doesn't switch off decoding in the next. Within a test, all calls of Run share the same blocks,
// state and tables.
class Decoding : public ::testing::Test {
 protected:
  void SetUp() override {
    const PlaceEntry places[] = {{"H501", "ROMA"}, {"F205", "MILANO"}, {"Z112", "GERMANIA"}};
    tables.files[std::string(kPlaceTable)] = BuildPlaceTable(places);
    const OfficeEntry offices[] = {{123, "UFFICIO DI PROVA", 'P'}, {12, "ALTRO UFFICIO", ' '}};
    tables.files[std::string(kOfficeTable)] = BuildOfficeTable(offices);
    // Set once, since it still holds for later calls; a test that wants no decoding sets it to 0
    // itself.
    editor.DecodeRequest = 1;
  }
  void Run(const std::string& text) {
    editor.FieldText = text;
    // Rebuilt for each text, because 11-column and 16-column fields are mixed within one test.
    editor.FieldMask = std::string(text.size(), ' ');
    CheckTaxId(shared, editor, state, tables);
  }
  SharedBlock shared;
  EditorBlock editor;
  TaxIdState state;
  MemoryCodeTables tables;
};

TEST_F(Decoding, PersonalCodeGivesNameLettersSexBirthDateAndPlace) {
  // The letter's rank times 1000, plus the number, plus 1. The ranks count from A = 0 and skip
  // letters that place codes don't use: H is 7, giving 7000 + 501 + 1, while L is 9, M is 10 and Z
  // is 11. A code with a letter O for a digit gives 0.
  EXPECT_EQ(PlaceRecordNumber("H501"), 7502);
  EXPECT_EQ(PlaceRecordNumber("A001"), 2);
  EXPECT_EQ(PlaceRecordNumber("L219"), 9220);
  EXPECT_EQ(PlaceRecordNumber("M001"), 10002);
  EXPECT_EQ(PlaceRecordNumber("Z112"), 11113);
  EXPECT_EQ(PlaceRecordNumber("H5O1"), 0);
  struct Case { const char* code; const char* key; };
  // The key holds six name letters, the sex, the date as day, month and year, then the place name.
  // A day above 40 means F and loses 40: 75D55 gives day 15, month 04, year 75. Letters used for
  // digits are turned back first, so H5LM finds H501.
  const Case cases[] = {
      {"BNCGPP80A01H501E", "BNCGPPM010180ROMA"},
      {"BNCGPP80A41H501I", "BNCGPPF010180ROMA"},
      {"BNCGPP80A0MH501W", "BNCGPPM010180ROMA"},
      {"BNCGPP8LA01H501P", "BNCGPPM010180ROMA"},
      {"BNCGPP80A01H5LMH", "BNCGPPM010180ROMA"},  // letters for the place code's digits
      {"BNCGPP80T01H501R", "BNCGPPM011280ROMA"},
      {"VRDLCU75D55F205K", "VRDLCUF150475MILANO"},
      {"BNCGPP80A01Z112P", "BNCGPPM010180GERMANIA"},
      {"BNCGPP80X01H501C", "BNCGPPM010080ROMA"},  // no month after T
  };
  for (const auto& c : cases) {
    Run(c.code);
    EXPECT_EQ(shared.CursorColumn, 0) << c.code;
    EXPECT_EQ(editor.KeyText, c.key) << c.code;
    EXPECT_EQ(editor.FieldText, c.code);
  }
  Run("BNCGPP80A01F999O");  // a place the table does not hold
  EXPECT_EQ(shared.CursorColumn, 0);
  // The key ends after the date, and no place name from the previous run remains.
  EXPECT_EQ(editor.KeyText, "BNCGPPM010180");
}

TEST_F(Decoding, VatNumberGivesItsOfficeAndStandsLeftAligned) {
  Run("01234561239");
  // The name starts in column 22, after 21 blanks. The office is 123, taken from digits 8 to 10.
  EXPECT_EQ(editor.KeyText, std::string(21, ' ') + "UFFICIO DI PROVA");
  EXPECT_EQ(editor.FieldText, "01234561239");
  Run("01234561239     ");
  EXPECT_EQ(editor.KeyText, std::string(21, ' ') + "UFFICIO DI PROVA");
  // With decoding on, the field text is left-aligned, although the display stays right-aligned;
  // without decoding both are right-aligned.
  EXPECT_EQ(editor.FieldText, "01234561239     ");
  EXPECT_EQ(editor.FieldDisplay, "     01234561239");
  Run("12345670124");
  EXPECT_EQ(editor.KeyText, std::string(21, ' ') + "ALTRO UFFICIO");
}

TEST_F(Decoding, NothingIsDecodedForRefusedOrEuropeanNumbers) {
  Run("01234561238");
  EXPECT_EQ(editor.KeyText, "");
  Run("BNCGPP80A01H501F");
  EXPECT_EQ(editor.KeyText, "");
  Run(Pad("DE123456789", 16));
  EXPECT_EQ(editor.KeyText, "");
  // Counts table accesses: a refused or European number must not even open a table.
  EXPECT_EQ(tables.opens, 0);
  editor.DecodeRequest = 0;
  Run("BNCGPP80A01H501E");
  EXPECT_EQ(editor.KeyText, "");
  EXPECT_EQ(tables.opens, 0);
}

TEST_F(Decoding, AMissingTableIsNotLookedForAgain) {
  tables.files[std::string(kOfficeTable)] = "";  // an empty file counts as missing
  Run("01234561239");
  EXPECT_EQ(editor.KeyText, "");
  EXPECT_EQ(shared.CursorColumn, 0);
  EXPECT_EQ(editor.FieldText, "01234561239");
  Run("BNCGPP80A01H501E");  // the other table is there, but decoding is off for the run
  EXPECT_EQ(editor.KeyText, "");
  EXPECT_EQ(tables.opens, 1);
}

TEST_F(Decoding, ATableThatCannotBeReadNowIsTriedAgain) {
  // Unlike a missing table, one that is only unavailable must not switch decoding off in the
  // state, so the second run finds it.
  tables.unavailable.push_back(std::string(kPlaceTable));
  Run("BNCGPP80A01H501E");
  EXPECT_EQ(editor.KeyText, "");
  tables.unavailable.clear();
  Run("BNCGPP80A01H501E");
  EXPECT_EQ(editor.KeyText, "BNCGPPM010180ROMA");
}

TEST(FiscalNameCode, SurnamesAndFirstNames) {
  struct Case { std::int16_t kind; const char* name; const char* code; };
  // Consonants come first in their order, then vowels, then X up to three letters: LUCA gives LCU
  // and FO gives FOX. Kind 2 with four or more consonants takes the first, third and fourth, so
  // ALBERTO (L, B, R, T) gives LRT, but LBR as kind 1. Apostrophes and blanks are skipped, and an
  // empty or blank name gives no code instead of XXX.
  const Case cases[] = {
      {1, "BIANCHI", "BNC"}, {1, "FO", "FOX"}, {1, "D'ANGELO", "DNG"}, {2, "GIUSEPPE", "GPP"}, {2, "MARIA", "MRA"},
      {2, "ALESSANDRO", "LSN"}, {2, "GIANFRANCO", "GFR"}, {2, "LUCA", "LCU"}, {1, "ROSSI", "RSS"}, {2, "MARIO", "MRA"},
      {1, "", ""}, {1, "   ", ""}, {1, "A", "AXX"}, {2, "EA", "EAX"}, {1, "DE LUCA", "DLC"}, {0, "verdi", "VRD"},
      {2, "ALBERTO", "LRT"}, {1, "ALBERTO", "LBR"},
  };
  for (const auto& c : cases) EXPECT_EQ(FiscalNameCode(c.kind, c.name), c.code) << c.name;
}
