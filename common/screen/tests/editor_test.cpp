/*
 * Runs EditField on a headless library with scripted keys and compares the exit code, the status,
 * the field's text and the screen with what each key sequence must give. A test first lays out the
 * field with Field, then calls Edit, which queues the script and starts the editing. KeyCode works
 * both ways: it carries the entry command in and the exit code out. Cases inside one test share a
 * single library, so modes, tones, unread keys and the last message carry over from case to case
 * unless the test resets them.
 */
#include <gtest/gtest.h>

#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "library_fixture.h"
#include "platform/keys.h"

using namespace kevul;
using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;

namespace {

constexpr int kRow = 5, kCol = 10;

struct FieldEdit : ::testing::Test {
  HeadlessLibrary h;

  // A field at row 5, column 10, with `before` on the screen under it.
  void Field(int length, int attributes, std::string_view before = {}, std::string_view mask = {}) {
    // The attributes read as three digits. The last is the kind of value, such as 5 for an amount
    // or 6 for a date; the middle one is the repeat level for warnings and errors; a first digit
    // of 1 refuses entry.
    h.shared.FieldRow = kRow;
    h.shared.FieldColumn = kCol;
    h.shared.FieldLength = static_cast<std::int16_t>(length);
    h.shared.FieldAttributes = static_cast<std::int16_t>(attributes);
    // Once the field is painted this shows as foreground 15 on background 3, unlike the 7 on 0
    // used for the text below.
    h.shared.FieldColors = 1503;
    h.shared.CursorColumn = kCol;
    h.editor.FieldMask = std::string(mask);
    std::string shown(before);
    // Padding to the full length wipes what an earlier case left in these columns.
    shown.resize(static_cast<std::size_t>(length), ' ');
    h.screen().SetColor(7, 0);
    h.screen().PrintAt(kRow, kCol, shown);
  }
  void Edit(std::string_view script, int command = 0) {
    // The script goes behind any events that Press has already queued, so a test can mix raw keys
    // and script text.
    h.Type(script);
    h.shared.KeyCode = static_cast<std::int16_t>(command);
    EditField(*h.lib);
  }
  // An entry command that returns without editing.
  void Command(int command) {
    h.shared.KeyCode = static_cast<std::int16_t>(command);
    EditField(*h.lib);
  }
  std::string OnScreen(int length) { return h.Text(kRow, kCol, length); }
  std::string MessageLine() { return h.Text(1, 33, 30); }
  // Queues one raw key, for what the scripts here do not spell: two-byte keys by number and
  // characters with a shift state.
  void Press(std::string key, std::uint8_t shift = 0) {
    ScriptEvent e;
    e.key = std::move(key);
    e.shift = shift;
    h.p().input()->Append({e});
  }
};

}  // namespace

TEST_F(FieldEdit, ExitCodesOfTheKeys) {
  struct Case {
    std::string script;
    int code, status;
  };
  // The field is five columns wide and editing starts in the first. Left and Bksp therefore leave
  // at once, while Right moves four times and leaves on the fifth. Alt with Q and the {#1} key do
  // not end the editing, so the Enter behind them gives the -1.
  const Case cases[] = {
      {"{Enter}", -1, 0},   {"{Esc}", 11, -1},    {"{Tab}", 16, 0},      {"{F1}", 1, 0},
      {"{F10}", 10, -1},    {"{C-Home}", 3, 0},   {"{C-End}", 4, 0},     {"{Home}", 13, 0},
      {"{End}", 21, 0},     {"{Up}", 14, 0},      {"{Down}", 22, 0},     {"{PgUp}", 15, 0},
      {"{PgDn}", 23, 0},    {"{S-Home}", 31, -1}, {"{S-End}", 32, -1},   {"{S-Up}", 33, -1},
      {"{S-Down}", 34, -1}, {"{S-Ins}", 35, -1},  {"{S-Del}", 36, -1},   {"{S-F1}", 26, -1},
      {"{Left}", 17, 0},    {"{Bksp}", 18, 0},    {"{S-Tab}", 18, 0},    {"{Right}{Right}{Right}{Right}{Right}", 19, 0},
      {"{A-F2}", 47, -1},   {"{F11}", 75, -1},     {"{A-Q}{Enter}", -1, 0}, {"{#1}{Enter}", -1, 0},
      {"{C-PgDn}", 60, -1},
  };
  for (const auto& c : cases) {
    Field(5, 330, "abc");
    Edit(c.script);
    EXPECT_EQ(h.shared.KeyCode, c.code) << c.script;
    EXPECT_EQ(h.shared.StatusCode, c.status) << c.script;
    EXPECT_EQ(h.editor.FieldText, "abc  ") << c.script;
    // An unread key would mean that the field ended too early, and it would leak into the next
    // case.
    EXPECT_TRUE(h.p().input()->Exhausted()) << c.script;
  }
  for (int second : {162, 157}) {
    Field(5, 330, "abc");
    // The braces build a string of two bytes, a zero and the number; a plain literal would stop at
    // the zero.
    Press(std::string{'\0', static_cast<char>(second)});
    Edit("");
    EXPECT_EQ(h.shared.KeyCode, 90);
  }
}

// An empty field may be left backwards without complaint: the status is -1, not the 2 for a
// missing value that Down gives.
TEST_F(FieldEdit, EmptyFieldLeftUpwardsIsNavigation) {
  for (auto [script, code] : {std::pair{"{Up}", 14}, std::pair{"{Left}", 17}, std::pair{"{Bksp}", 18}}) {
    Field(5, 330);
    Edit(script);
    EXPECT_EQ(h.shared.KeyCode, code);
    EXPECT_EQ(h.shared.StatusCode, -1);
  }
  Field(5, 330);
  Edit("{Down}");
  EXPECT_EQ(h.shared.StatusCode, 2);
}

TEST_F(FieldEdit, TypingTheLastColumnEndsTheField) {
  Field(3, 330, "xyz");
  Edit("abc");
  EXPECT_EQ(h.shared.KeyCode, 0);
  EXPECT_EQ(h.editor.FieldText, "abc");
  EXPECT_EQ(h.editor.FieldBefore, "xyz");
  // The status is 1 because the text differs from the "xyz" that was on the screen; an unchanged
  // field gives 0.
  EXPECT_EQ(h.shared.StatusCode, 1);
  EXPECT_EQ(OnScreen(3), "abc");
  EXPECT_EQ(h.Attr(kRow, kCol), MakeAttribute(15, 3));
  EXPECT_EQ(h.shared.CursorShape, 7);
}

TEST_F(FieldEdit, InsertAndOvertype) {
  struct Case {
    int cursor, command;
    std::string script, text;
  };
  // The cursor is a screen column, so kCol + 1 is the second character. In the fifth case it
  // starts on "c": two Bksp take away "b" and "a", leaving "cde", and Z then overtypes the "c".
  const Case cases[] = {
      {kCol + 1, 0, "X{Enter}", "aXcde"},
      {kCol + 1, keycode::kIns, "X{Enter}", "aXbcd"},  // starts inserting
      {kCol + 1, 0, "{Ins}X{Ins}Y{Enter}", "aXYcd"},
      {kCol + 2, 0, "{Del}{Enter}", "abde "},
      {kCol + 2, 0, "{Bksp}{Bksp}Z{Enter}", "Zde  "},
      {-1, 0, "{Left}{Left}Q{Enter}", "abQde"},       // starts on the last column
      {kCol + 3, 0, "{Ins}XY", "abcXY"},  // the last column is lost; the field ends by itself
  };
  for (const auto& c : cases) {
    Field(5, 330, "abcde");
    h.shared.CursorColumn = static_cast<std::int16_t>(c.cursor);
    Edit(c.script, c.command);
    EXPECT_EQ(h.editor.FieldText, c.text) << c.script;
  }
  // Shift with "0" and "." acts as Ins and Del.
  Field(5, 330, "abcde");
  // The cursor starts on "b". Inserting X gives "aXbcd" with the cursor still on "b", and the
  // shifted point deletes it, which leaves "aXcd".
  h.shared.CursorColumn = kCol + 1;
  Press("0", kShiftLeft);
  Press("X");
  Press(".", kShiftLeft);
  Edit("{Enter}");
  EXPECT_EQ(h.editor.FieldText, "aXcd ");
}

TEST_F(FieldEdit, FirstColumnSpecials) {
  struct Case {
    int command;
    std::string typed;
    int code;
    std::string text;
  };
  // These characters are special only as the first key. "*" and "=" bring in FieldBlank moved to
  // the left, and "+" gives IncrementBase plus one, 41 to 42, set to the right. Unsigned entry
  // reports 0 for them, signed entry with minus reports 99 or 100.
  const Case cases[] = {
      {editcmd::kUnsigned, "*", 0, "xx  "},
      {editcmd::kUnsigned, "=", 0, "xx  "},
      {editcmd::kUnsigned, "+", 0, "  42"},
      {editcmd::kSignedMinus, "=", 99, "xx  "},
      {editcmd::kSignedMinus, "*", 100, "xx  "},
      {editcmd::kSignedMinus, "+", 100, "  42"},
      {editcmd::kSignedPlus, "+{Enter}", -1, "+bcd"},  // plus shown: "+" is typed
  };
  for (const auto& c : cases) {
    Field(4, 330, "abcd");
    h.editor.FieldBlank = "  xx";
    h.editor.IncrementBase = "41";
    Edit(c.typed, c.command);
    EXPECT_EQ(h.shared.KeyCode, c.code) << c.typed << c.command;
    EXPECT_EQ(h.editor.FieldText, c.text) << c.typed << c.command;
    // The -1 case went through normal typing and Enter, so its new text is on the screen and this
    // check does not apply.
    if (c.code != -1) {
      EXPECT_EQ(OnScreen(4), "abcd") << c.typed;  // not repainted
    }
  }
  // -8: no codes 99 and 100 for this call only.
  Field(4, 330, "abcd");
  // The table ended in signed plus, so this call selects signed minus again. The last call below
  // passes no command and still gets 99, which shows that the signed mode outlives a call while
  // kNoCodes99 does not.
  Edit("=", editcmd::kSignedMinus);
  EXPECT_EQ(h.shared.KeyCode, 99);
  Field(4, 330, "abcd");
  Edit("=", editcmd::kNoCodes99);
  EXPECT_EQ(h.shared.KeyCode, 0);
  Field(4, 330, "abcd");
  Edit("=");
  EXPECT_EQ(h.shared.KeyCode, 99);
}

TEST_F(FieldEdit, WholeNumbersAndDigitCodes) {
  Field(5, 333);
  Edit("1a2{Enter}");  // letters are not taken
  // Kind 3 keeps leading zeros in FieldText but shows blanks; kind 4 below shows the zeros as
  // well.
  EXPECT_EQ(h.editor.FieldText, "00012");
  EXPECT_EQ(h.editor.FieldDisplay, "   12");
  EXPECT_EQ(OnScreen(5), "   12");
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 12);
  EXPECT_EQ(h.shared.StatusCode, 1);

  Field(3, 334);
  Edit("7{Enter}");
  EXPECT_EQ(h.editor.FieldText, "007");
  EXPECT_EQ(OnScreen(3), "007");

  // A minus in a digit code is a bad number: the operator stays in the field.
  Field(3, 334);
  // The first Enter is refused. The two Bksp then remove "5" and "-", so that the second Enter
  // finds a good code.
  Edit("-5{Enter}{Bksp}{Bksp}5{Enter}");
  EXPECT_EQ(h.Text(1, 33, 27), "** Dato numerico non valido");
  EXPECT_EQ(h.editor.FieldText, "005");
  EXPECT_EQ(h.shared.StatusCode, 1);
}

TEST_F(FieldEdit, AmountsWithTheDecimalComma) {
  // The picture has two places behind its comma, so entries with fewer decimals are filled up: 125
  // is shown as 125,00 and 1.234,5 as 1.234,50.
  Field(10, 335, {}, "ZZZ.ZZZ,99");
  Edit("125{Enter}");
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 125);
  EXPECT_EQ(OnScreen(10), "    125,00");
  EXPECT_EQ(h.editor.FieldText, "0000000125") << "the value's text, in units";

  Field(10, 335, {}, "ZZZ.ZZZ,99");
  // The typed point counts as the decimal comma for this entry. The screen gets both decimals,
  // while FieldText drops the last zero.
  Edit("12.50{Enter}", editcmd::kPointAsComma);
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 12.5);
  EXPECT_EQ(OnScreen(10), "     12,50");
  EXPECT_EQ(h.editor.FieldText, "00000012.5") << "its decimals after a point";

  Field(10, 335, {}, "ZZZ.ZZZ,99");
  Edit("1.234,5{Enter}");
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 1234.5);
  EXPECT_EQ(OnScreen(10), "  1.234,50");

  // A value already on the screen, evaluated without a key.
  Field(10, 335, "    99,00", "ZZZ.ZZZ,99");
  // With no key in the script, the value has to come from the screen; the call ends as if Enter
  // had been pressed.
  Edit("", editcmd::kEvaluateNow);
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 99);
  EXPECT_EQ(h.shared.KeyCode, -1);
}

TEST_F(FieldEdit, SignedAmounts) {
  Field(10, 335, {}, "ZZZ.ZZZ,99");
  Edit("-125{Enter}", editcmd::kSignedMinus);
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, -125);
  // The sign takes the first column of FieldText, with zeros between it and the digits. On the
  // screen it stands right before the first digit.
  EXPECT_EQ(h.editor.FieldText, "-000000125");
  EXPECT_EQ(OnScreen(10), "   -125,00");

  Field(10, 335, {}, "ZZZ.ZZZ,99");
  Edit("125{Enter}", editcmd::kSignedPlus);
  EXPECT_EQ(h.editor.FieldText, "+000000125");
  EXPECT_EQ(OnScreen(10), "   +125,00");

  // Without signed entry a minus would be dropped from the digits: refused.
  Field(10, 335, {}, "ZZZ.ZZZ,99");
  // Four Del clear "-125" only if the refusal has put the cursor back in the first column.
  Edit("-125{Enter}{Del}{Del}{Del}{Del}7{Enter}", editcmd::kUnsigned);
  EXPECT_EQ(h.Text(1, 33, 27), "** Dato numerico non valido");
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 7);
}

TEST_F(FieldEdit, BadNumberPutsTheCursorOnTheOffendingColumn) {
  // The point needs three digits on its right: the cursor goes back to it,
  // so that Del takes it away.
  Field(10, 335, {}, "ZZZ.ZZZ,99");
  // Just two digits, 34, stand between the point and the comma, so the cursor goes to the third
  // column. Del there leaves "1234,00", which is accepted.
  Edit("12.34,00{Enter}{Del}{Enter}");
  EXPECT_EQ(h.Text(1, 33, 27), "** Dato numerico non valido");
  EXPECT_DOUBLE_EQ(h.editor.TypedValue, 1234);
  EXPECT_EQ(OnScreen(10), "  1.234,00");
}

TEST_F(FieldEdit, FailedCheckPutsTheCursorWhereTheFieldNeedsIt) {
  struct Case {
    const char* what;
    int length, attributes;
    std::string before, mask, script, shown;
  };
  // In the first case the point is the third character of the amount but the fifth column of the
  // field, because of the two blanks in front. Del removes it only if those blanks are counted.
  const Case cases[] = {
      // An amount shown right-aligned: the point is found on its own column.
      {"amount with leading blanks", 10, 335, "  12.34,00", "ZZZ.ZZZ,99", "{Enter}{Del}{Enter}", "  1.234,00"},
      // A bad day names no column: the cursor stays in the first column.
      {"bad day", 10, 336, "31/04/2005", "Z9/99/9999", "{Enter}30{Enter}", "30/04/2005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Field(c.length, c.attributes, c.before, c.mask);
    // Without this, a message left from the previous case could count as already shown and change
    // how the next one is handled.
    h.shared.LastMessageCode = 0;
    // The extra Esc is a way out: if the correction were refused, the call would end with 11
    // instead of waiting for more keys, and the check for -1 would fail.
    Edit(c.script + "{Esc}");
    EXPECT_EQ(h.shared.KeyCode, -1);
    EXPECT_EQ(OnScreen(c.length), c.shown);
    // Drops the Esc that a successful case leaves unread.
    h.p().input()->Replace({});
  }
}

TEST_F(FieldEdit, LevelOneRefusesEntry) {
  Field(5, 110, "abc");
  Edit("{Enter}{Esc}");
  EXPECT_EQ(h.Text(1, 33, 30), "** Immissione dati non ammessa");
  EXPECT_EQ(h.shared.KeyCode, 11);
  EXPECT_EQ(h.shared.StatusCode, -1);
}

// A field that takes no entry is left by any key while it stays empty, a
// template too (its "_" read as blanks); a value in it, kept or typed, is
// refused until Esc.
TEST_F(FieldEdit, LevelOneLetsAnUntouchedEmptyFieldGo) {
  struct Case {
    const char* what;
    int attributes;
    std::string_view before, mask, script;
    // True when the first key is enough to leave the field.
    bool left;
  };
  const Case cases[] = {
      {"empty text template, Enter", 111, "_____", "_____", "{Enter}", true},
      {"empty text template, F5", 111, "_____", "_____", "{F5}", true},
      {"empty amount template, F2", 115, "_____", "_____", "{F2}", true},
      {"empty plain field, Down", 110, "", "", "{Down}", true},
      {"template holding a value, F5", 111, "ab___", "_____", "{F5}", false},
      {"a value typed in an empty template", 111, "_____", "_____", "x{Enter}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Field(5, c.attributes, c.before, c.mask);
    h.shared.LastMessageCode = 0;
    // The message line is blanked so that a refusal found below belongs to this case.
    h.screen().PrintAt(1, 33, std::string(30, ' '));
    if (c.left) {
      Edit(c.script);
      EXPECT_EQ(h.shared.StatusCode, 0);
      EXPECT_TRUE(h.p().input()->Exhausted());
    } else {
      Edit(std::string(c.script) + "{Esc}");
      EXPECT_EQ(h.Text(1, 33, 30), "** Immissione dati non ammessa");
      EXPECT_EQ(h.shared.KeyCode, 11);
    }
    h.p().input()->Replace({});
  }
}

TEST_F(FieldEdit, WarningsPassOnTheSecondTryErrorsNever) {
  // Repeat level 3: "Dato mancante" (2) is a warning: shown once, then passes.
  Field(5, 230);
  Edit("{Enter}{Enter}");
  // One tone for two Enters: the first shows the warning, the second passes in silence.
  EXPECT_EQ(h.Tones().size(), 1u);
  EXPECT_EQ(h.Text(1, 33, 16), std::string(16, ' '));  // shown, then cleared
  EXPECT_EQ(h.shared.StatusCode, 0);
  EXPECT_TRUE(h.p().input()->Exhausted());
  // Repeat level 2: an error; every Enter shows it again until something is typed.
  Field(5, 220);
  h.shared.LastMessageCode = 0;
  Edit("{Enter}{Enter}x{Enter}");
  EXPECT_EQ(h.Text(1, 33, 16), "** Dato mancante");
  EXPECT_EQ(h.shared.StatusCode, 1);
  // Tones add up over the whole test: one from the first part and one for each of the two refused
  // Enters here.
  EXPECT_EQ(h.Tones().size(), 3u);
}

TEST_F(FieldEdit, SignedEntryLetsKeysLeaveBelowTheRepeatLevel) {
  Field(10, 245, {}, "ZZZ.ZZZ,99");
  // The middle digit 4 would normally stop the first F2 on an empty field. In signed entry the key
  // leaves at once and without a tone, and the missing value shows only as status 2.
  Edit("{F2}", editcmd::kSignedMinus);
  EXPECT_EQ(h.shared.KeyCode, 2);
  EXPECT_EQ(h.shared.StatusCode, 2);
  EXPECT_EQ(h.Tones().size(), 0u);
  Field(10, 245, {}, "ZZZ.ZZZ,99");
  Edit("{F2}{F2}", editcmd::kUnsigned);
  EXPECT_EQ(h.Tones().size(), 1u);  // stopped once with "-- Dato mancante"
  EXPECT_EQ(h.shared.StatusCode, 0);
}

TEST_F(FieldEdit, OneKeyMode) {
  struct Case {
    std::string script;
    int code;
    std::string text;
  };
  // KeyText holds the key as it was read: one byte for a character, or a zero and a second byte
  // for a function or cursor key.
  const Case cases[] = {
      {"x", 0, "x"}, {"{Up}", 14, std::string{'\0', 72}}, {"{Ins}", 24, std::string{'\0', 82}},
      {"{Del}", 25, std::string{'\0', 83}}, {"{Enter}", -1, "\r"}, {"{F5}", 5, std::string{'\0', 63}},
      {"{Bksp}", 18, "\b"}, {"{S-Tab}", 18, std::string{'\0', 15}},
      // Alt with a letter has no code: the wait goes on to the next key.
      {"{A-C}{A-M}{Esc}", 11, "\x1b"},
  };
  for (const auto& c : cases) {
    // Attributes 999 ask for a single key instead of a field. The call replaces them with 330 and
    // the colours with 700, so they must be set again for each case.
    Field(0, 999);
    Edit(c.script);
    EXPECT_EQ(h.shared.KeyCode, c.code) << c.script;
    EXPECT_EQ(h.editor.KeyText, c.text) << c.script;
    EXPECT_EQ(h.shared.StatusCode, 0) << c.script;
    EXPECT_EQ(h.shared.FieldAttributes, 330);
    EXPECT_EQ(h.shared.FieldColors, 700);
  }
}

TEST_F(FieldEdit, MaskedEntryKeepsTheTextOffTheScreen) {
  Field(6, 330);
  Edit("s3cr{Bksp}et{Enter}", editcmd::kMasked);
  // Bksp takes away the "r", leaving five characters. The stars follow the text's length, and the
  // unused sixth column stays blank.
  EXPECT_EQ(h.editor.FieldText, "s3cet ");
  EXPECT_EQ(OnScreen(6), "***** ");
  EXPECT_EQ(h.shared.StatusCode, 0);
  EXPECT_EQ(h.shared.KeyCode, -1);
}

TEST_F(FieldEdit, TemplateFields) {
  Field(6, 331, "______", "______");
  Edit("ab{Enter}");
  // Kind 1 turns the letters to upper case. The template's "_" counts as a blank in the text, yet
  // it comes back on the screen behind the last character.
  EXPECT_EQ(h.editor.FieldText, "AB    ");
  EXPECT_EQ(OnScreen(6), "AB____");
  EXPECT_EQ(h.shared.StatusCode, 1);
  Field(6, 331, "AB____", "______");
  Edit("{Enter}");
  EXPECT_EQ(h.shared.StatusCode, 0);  // shown as it was
  Field(6, 330, "______", "______");  // raw text in a template keeps what was typed
  Edit("x y{Enter}");
  EXPECT_EQ(OnScreen(6), "x y___");
}

TEST_F(FieldEdit, DatesAreCompletedAndChecked) {
  Field(8, 336, {}, "99/99/99");
  // The missing parts of a date come from here: 15 replaces the day, while month 01 and year 26
  // are kept. FieldText holds the six digits with two zeros in front.
  h.editor.FieldAuxText = "010126";
  Edit("15{Enter}");
  EXPECT_EQ(OnScreen(8), "15/01/26");
  EXPECT_EQ(h.editor.FieldText, "00150126");
  Field(8, 336, {}, "99/99/99");
  Edit("31/04/2630/04/26");  // each ends at the last column
  EXPECT_EQ(h.Text(1, 33, 18), "** Data non valida");
  // The second date starts again at the first column and overwrites the refused one, since April
  // has no day 31.
  EXPECT_EQ(OnScreen(8), "30/04/26");
}

TEST_F(FieldEdit, ClicksEndTheEditing) {
  h.Key(9);  // mouse on
  const HotSpotRecord recs[] = {{kRow, kCol, kCol + 4, 10001}, {kRow + 1, kCol, kCol + 4, 10002}};
  // The packed map travels in KeyText, so it has to be there before the -500 call. Each record is
  // a row, its first and last column and the code for a click; a click outside both records gives
  // 5 below.
  h.editor.KeyText = PackHotSpots({kRow, 1, kRow + 1, 80}, recs);
  h.Key(-500);
  Field(5, 330, "abc");
  Edit("{Click 5,12}");
  EXPECT_EQ(h.shared.KeyCode, -1);  // the field itself: as Enter
  Field(5, 330, "abc");
  Edit("{Click 6,12}");
  EXPECT_EQ(h.shared.KeyCode, 10002);
  Field(5, 330, "abc");
  Edit("{Click 20,1}");
  EXPECT_EQ(h.shared.KeyCode, 5);
  // A temporary map for one call, undone afterwards.
  Field(5, 330, "abc");
  Edit("{Click 20,1}", -30003);
  EXPECT_EQ(h.shared.KeyCode, 11);
  // The click gave 11 under the temporary map, and the same cell must hold its old 5 again.
  EXPECT_EQ(h.lib->input->grid.At(20, 1), 5);
}

TEST_F(FieldEdit, ListModeAndColumnCounter) {
  h.shared.MessageRow = 24;
  h.shared.MessageColumn = 70;
  h.editor.MessageForeground = 14;
  h.editor.MessageBackground = 1;
  Command(editcmd::kCounterOn);
  // Switching the counter on takes over the message colours and clears the foreground; the counter
  // itself is then painted in 14 on 1.
  EXPECT_EQ(h.editor.MessageForeground, 0);
  Field(5, 330, "abc");
  Edit("x{Enter}");
  // After "x" the cursor stands in the second column, and that is the number shown.
  EXPECT_EQ(h.Text(24, 70, 2), "02");
  EXPECT_EQ(h.Attr(24, 70), MakeAttribute(14, 1));
  // Enter while inserting with nothing typed: 24, the field as it was.
  Field(5, 330, "abc");
  Edit("{Ins}{Enter}");
  EXPECT_EQ(h.shared.KeyCode, 24);
  EXPECT_EQ(h.editor.FieldText, "abc  ");
  Field(5, 330, "abc");
  // In this mode Del ends the field with 25 and deletes nothing. Once the counter is off, the same
  // key edits again, and "abc" becomes "bc".
  Edit("{Del}");
  EXPECT_EQ(h.shared.KeyCode, 25);
  Command(editcmd::kCounterOff);
  Field(5, 330, "abc");
  Edit("{Del}{Enter}");
  EXPECT_EQ(h.editor.FieldText, "bc   ");
}

TEST(FieldEditMono, CursorShapeFromTheEquipmentByte) {
  // The video setting must be known when the library is built, so this test makes its own instead
  // of using the fixture. A mono machine gives 13 where the others here give 7.
  HeadlessLibrary h("{Enter}", MachineSettings().Set("machine", "video", "mono"));
  h.shared.FieldRow = 3;
  h.shared.FieldColumn = 3;
  h.shared.FieldLength = 2;
  h.shared.FieldAttributes = 330;
  EditField(*h.lib);
  EXPECT_EQ(h.shared.CursorShape, 13);
}

TEST_F(FieldEdit, ClearLineModeKeepsMessageWindowsOpen) {
  h.folder.Write("KEVULMSG", testsupport::ArchiveRecords({"@@0010102030", "Finestra aperta"}));
  for (bool clearLine : {true, false}) {
    h.shared.MessageText = "00CKEVULMSG@@1";
    ShowMessage(*h.lib);
    // If no window had opened, the zero expected after the second round would prove nothing.
    ASSERT_EQ(h.lib->messages->openWindows, 1);
    Field(3, 220);
    h.shared.LastMessageCode = 0;
    Edit("{Enter}x{Enter}", clearLine ? editcmd::kClearLineOn : editcmd::kClearLineOff);
    EXPECT_EQ(h.Text(1, 33, 16), "** Dato mancante");
    // "@" is no empty message: the window survives the editor's message.
    EXPECT_EQ(h.lib->messages->openWindows, clearLine ? 1 : 0) << clearLine;
    // An empty message closes a window that is still open, so the next round starts from none.
    h.shared.MessageText.clear();
    ShowMessage(*h.lib);
  }
}
