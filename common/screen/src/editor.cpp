// EditField: the field editor.
#include "common/screen/editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/base/int16.h"
#include "common/base/packed.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/normalize.h"
#include "common/text/numtext.h"
#include "platform/keys.h"

namespace kevul {

namespace {

// The field of one-key mode: light grey on black, level 3, repeat level 3,
// text as typed.
constexpr ColorPair kOneKeyColors{7, 0};
constexpr FieldAttributeCode kOneKeyAttributes{3, 3, 0};

// Ranges of exit codes: Ins to 29 (Ins, Del, Shift-F1 to Shift-F4) give the
// field its old text back; 26 to 99 (shifted and other function keys, the
// mouse's commands) leave the field as navigation does; F1 to Backspace are
// the keys that signed entry lets through with a warning.
constexpr int kLastRestoringExit = 29;
// Codes 26 to 29 lie in both ranges: Evaluate first gives the field its old text back and then
// reports the exit as navigation.
constexpr int kFirstCommandExit = 26;
constexpr int kLastCommandExit = 99;
constexpr int kLastMovingExit = keycode::kBackspace;

using text::AllBlank;
using text::IsDigit;
using text::LeftIn;
using text::RightEndIn;
using text::Trim;

// The decimal text of |v| (its point and significant decimals kept, at
// most `decimals` of them), without sign or leading zeros ("0" for 0).
std::string UnitDigits(double v, int decimals) {
  // Rounds half up on the absolute value, so the sign plays no part. With two decimals 12.346
  // becomes 1234.6, then floor(1235.1) = 1235, then 12.35.
  const double unit = std::pow(10.0, decimals);
  std::string t = DecimalText(std::floor(std::fabs(v) * unit + 0.5) / unit);
  if (!t.empty() && t.front() == ' ') t.erase(0, 1);  // the sign place of a positive number
  return t.empty() ? "0" : t;
}

// Runs one EditField call: SetUp takes the field's geometry and old text from the shared block and
// the screen, then each Pass obeys a command in KeyCode, collects keys and evaluates the result.
// While typing, the screen itself is the edit buffer, and Evaluate reads the text back from it;
// masked entry is the exception and keeps its text in FieldText. Members of this object last for
// one call, whereas sign, list mode, column counter and line clearing live in FieldEditorState and
// hold until another command changes them.
class Editor {
 public:
  // lib.fieldEditor is dereferenced here, so it must exist before the first EditField call.
  explicit Editor(Library& lib) : lib_(lib), s_(lib.shared), e_(lib.editor), st_(*lib.fieldEditor), screen_(lib.platform.screen) {}

  // Repeats passes until the status is below the field's level or ShowMessage clears it. A
  // repeated pass works on what still stands on the screen. After an evaluate-now command the
  // repeat waits for keys, because KeyCode then holds Enter in place of the command.
  void Run() {
    SetUp();
    for (;;) {
      if (!Pass()) return;
      if (ExitRuleReturns()) return;
      if (st_.clearLine && s_.MessageText.empty()) s_.MessageText = "@";
      // ShowMessage may return the key of a message window in KeyCode, so the key that left the
      // field is kept over the call.
      const std::int16_t exit = s_.KeyCode;
      ShowMessage(lib_);
      s_.KeyCode = exit;
      // A warning shown a second time in a row comes back as 0, and this is how the operator's
      // repeated attempt gets the value accepted.
      if (s_.StatusCode == status::kOk) return;
    }
  }

 private:
  using Sign = FieldEditorState::Sign;

  // ------------------------------------------------------------ set-up

  void SetUp() {
    if (s_.CursorShape == 0) s_.CursorShape = (lib_.platform.machine().EquipmentByte() & 0x10) ? 13 : 7;
    // The field is kept on its row of the screen.
    if (s_.FieldLength < 0) s_.FieldLength = 0;
    if (s_.FieldColumn < 1) s_.FieldColumn = 1;
    if (s_.FieldColumn > 80) s_.FieldColumn = 80;
    // Cuts the field at column 80: a field of 5 at column 78 becomes 81 - 78 = 3 columns long.
    if (s_.FieldColumn + s_.FieldLength - 1 > 80) s_.FieldLength = ClampInt16(81 - s_.FieldColumn);
    len_ = s_.FieldLength;
    first_ = s_.FieldColumn;
    end_ = first_ + len_ - 1;
    e_.FieldText.assign(static_cast<std::size_t>(len_), ' ');
    e_.FieldDisplay = e_.FieldText;
    // The old text comes from the screen, not from FieldText, which has just been blanked. The
    // caller must therefore have the field displayed before the call, or change detection and
    // restoring work on whatever stands there.
    e_.FieldBefore = ScreenText(first_, end_, false);
    // A length of 0 selects one-key mode. The caller's colours and attributes are then replaced,
    // and a negative CursorColumn asks for a visible cursor.
    oneKey_ = len_ == 0;
    cursorVisible_ = true;
    if (oneKey_) {
      s_.FieldColors = kOneKeyColors.Code();
      s_.FieldAttributes = kOneKeyAttributes.Code();
      cursorVisible_ = s_.CursorColumn < 0;
      s_.CursorColumn = 0;
    }
    const FieldAttributeCode attributes = FieldAttributeCode::Decode(s_.FieldAttributes);
    s_.FieldLevel = ClampInt16(attributes.level);
    s_.FieldRepeatLevel = ClampInt16(attributes.repeatLevel);
    s_.FieldType = ClampInt16(attributes.kind);
    kind_ = s_.FieldType;
    // A mask ending in "_" marks a template field, whose unfilled places are shown as underscores
    // and read back as blanks.
    template_ = !e_.FieldMask.empty() && e_.FieldMask.back() == '_';
    decimalMask_ = kind_ > 4 && e_.FieldMask.find(',') != std::string::npos;
    // Cleared once per call and not per pass, so that masked entry, the point rule and the
    // suppressed codes still hold when a refused value is entered again.
    masked_ = noCodes99_ = pointAsComma_ = temporaryMap_ = false;
  }

  std::string ScreenText(int from, int to, bool underscoreBlank) const {
    std::string t;
    for (int c = from; c <= to; ++c) {
      char ch = static_cast<char>(screen_.At(s_.FieldRow, c).ch);
      if (underscoreBlank && ch == '_') ch = ' ';
      t.push_back(ch);
    }
    return t;
  }

  // ------------------------------------------------------------ one pass

  // Returns false when the call ends without evaluation.
  bool Pass() {
    e_.TypedValue = 0;
    s_.StatusCode = status::kOk;
    insert_ = s_.KeyCode == keycode::kIns;
    // The last column Evaluate reads from the screen. TypeCharacter sets it to 0 when it has put
    // the result in FieldText itself, and the screen is then not read.
    lastTyped_ = end_;
    typed_ = false;
    const ColorPair colors = ColorPair::Decode(s_.FieldColors);
    fg_ = colors.foreground;
    bg_ = colors.background;
    bool evaluateNow = false;
    // Codes below -1 are entry commands. Some only set a flag and go on to the keys, while the
    // counter and list commands return at once, after SetUp has already blanked FieldText and
    // FieldDisplay.
    if (s_.KeyCode < -1) {
      switch (s_.KeyCode) {
        case editcmd::kSignedMinus: st_.sign = Sign::Minus; break;
        case editcmd::kUnsigned: case editcmd::kUnsignedToo: st_.sign = Sign::None; break;
        case editcmd::kSignedPlus: st_.sign = Sign::MinusPlus; break;
        case editcmd::kEngineMarker: break;
        case editcmd::kEvaluateNow: evaluateNow = true; break;
        case editcmd::kEvaluateNowPoint: evaluateNow = pointAsComma_ = true; break;
        case editcmd::kPointAsComma: pointAsComma_ = true; break;
        case editcmd::kMasked: masked_ = true; break;
        case editcmd::kNoCodes99: noCodes99_ = true; break;
        // The counter takes over the message line's place and colours: they are saved for
        // ShowColumnCounter, and the message colours are set to 0.
        case editcmd::kCounterOn:
          st_.columnCounter = st_.listMode = true;
          st_.savedForeground = e_.MessageForeground;
          st_.savedBackground = e_.MessageBackground;
          st_.savedRow = s_.MessageRow;
          st_.savedColumn = s_.MessageColumn;
          e_.MessageForeground = e_.MessageBackground = 0;
          s_.KeyCode = 0;
          return false;
        case editcmd::kCounterOff:
          st_.columnCounter = st_.listMode = false;
          st_.savedForeground = st_.savedBackground = st_.savedRow = st_.savedColumn = 0;
          s_.KeyCode = 0;
          return false;
        case editcmd::kListMode:
          st_.listMode = true;
          s_.KeyCode = 0;
          return false;
        case editcmd::kClearLineOn: st_.clearLine = true; break;
        case editcmd::kClearLineOff: st_.clearLine = false; break;
        default:
          // GetKey receives the code itself and sets up a temporary hot-spot map; the flag makes
          // Evaluate ask for the earlier map again.
          if (s_.KeyCode < -30000) {
            GetKey(lib_);
            temporaryMap_ = true;
          }
          break;
      }
    }
    // A column inside the field is kept, which lets a repeated pass start on the offending
    // character. Outside it, -1 starts at the last column and other values at the first, including
    // the column past the end that a full field leaves behind.
    if (s_.CursorColumn < first_ || s_.CursorColumn > end_)
      s_.CursorColumn = ClampInt16(s_.CursorColumn == -1 && !oneKey_ ? end_ : first_);
    int exit = keycode::kEnter;
    if (!evaluateNow) exit = KeyLoop();
    s_.KeyCode = ClampInt16(exit);
    return Evaluate();
  }

  // ------------------------------------------------------------ keys

  void PlaceCursor() {
    s_.KeyCode = 0;
    // Drops keys typed ahead, so each cursor move or deletion that ends here also discards what a
    // held key has queued.
    lib_.platform.keyboard().Flush();
    screen_.Locate(s_.FieldRow, s_.CursorColumn);
    const int shape = s_.CursorShape;
    screen_.SetCursorShape(shape - (insert_ ? 5 : 2), shape);
    screen_.SetCursorVisible(cursorVisible_);
  }

  void PrintAt(int col, std::string_view text) {
    screen_.SetColor(fg_, bg_);
    screen_.PrintAt(s_.FieldRow, col, text);
  }

  void ShowColumnCounter() {
    if (!st_.columnCounter || len_ <= 0 || s_.FieldRow >= 25) return;
    // Two digits are drawn, hence the limit of 99; the third column of the field shows as "03".
    const int column = std::clamp(s_.CursorColumn - first_ + 1, 0, 99);
    const char counter[3] = {static_cast<char>('0' + column / 10), static_cast<char>('0' + column % 10), '\0'};
    screen_.SetColor(st_.savedForeground, st_.savedBackground);
    screen_.PrintAt(st_.savedRow, st_.savedColumn, counter);
    // Colour and cursor go back to the field, since the counter was drawn elsewhere on the screen
    // while the operator is still typing.
    screen_.SetColor(fg_, bg_);
    screen_.Locate(s_.FieldRow, s_.CursorColumn);
  }

  bool FirstColumn() const { return s_.CursorColumn == first_; }
  bool SignedEntry() const { return st_.sign != Sign::None; }
  bool PlusShown() const { return st_.sign == Sign::MinusPlus; }

  // Deletes the character at the cursor: the rest of the field moves left.
  void DeleteAtCursor() {
    const int col = s_.CursorColumn;
    if (len_ == 1) {
      PrintAt(col, " ");
    } else {
      PrintAt(col, ScreenText(col + 1, end_, false) + " ");
    }
    // In masked entry the screen holds only asterisks, so the hidden text must be shifted in step
    // with it or the two would no longer match.
    if (masked_) {
      const std::size_t at = static_cast<std::size_t>(col - first_);
      if (at < e_.FieldText.size()) {
        e_.FieldText.erase(at, 1);
        e_.FieldText.push_back(' ');
      }
    }
  }

  // Returns the exit code.
  int KeyLoop() {
    PlaceCursor();
    for (;;) {
      ShowColumnCounter();
      // Zeroed before every GetKey, because a nonzero KeyCode afterwards is taken as a click and
      // ends the loop.
      s_.KeyCode = 0;
      GetKey(lib_);
      std::string key = e_.KeyText;
      const bool shift = (lib_.platform.keyboard().ShiftState() & (kShiftLeft | kShiftRight)) != 0;
      bool shifted = shift;
      // Shift with 0 or the point stands for Ins and Del. The shifted flag is dropped so that they
      // act as the plain editing keys and not as the Shift-Ins and Shift-Del exits below.
      if (shift && key == "0") {
        key = keys::Extended(keys::kIns);
        shifted = false;
      } else if (shift && key == ".") {
        key = keys::Extended(keys::kDel);
        shifted = false;
      }
      // These Alt combinations type a character. They must become one-byte keys here, before the
      // length tests send two-byte keys to the function-key branch.
      if (key.size() == 2 && key[0] == '\0') {
        switch (static_cast<unsigned char>(key[1])) {
          case keys::kAltSemicolon: key = "@"; break;
          case keys::kAltQuote: key = "#"; break;
          case keys::kAltLeftBracket: key = shift ? "{" : "["; break;
          case keys::kAltRightBracket: key = shift ? "}" : "]"; break;
          default: break;
        }
      }
      if (s_.KeyCode != 0) return s_.KeyCode;  // a click
      if (key.empty()) continue;
      if (oneKey_) {
        // Keys without a code of their own (Alt with a letter) are ignored
        // here too: a negative code handed back would read as an entry
        // command at the caller's next call.
        const int code = OneKeyCode(key);
        if (code < keycode::kEnter) continue;
        return code;
      }
      // The cast keeps characters above 127 positive where char is signed; without it they would
      // be taken for control characters and ignored.
      if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= ' ') {
        if (const int code = TypeCharacter(key[0]); code != kGoOn) return code;
        continue;
      }
      if (key.size() == 1) {
        switch (key[0]) {
          case '\r':
            // In list mode, Enter with insertion on and nothing typed reports Ins, so the caller
            // can tell it from an Enter that confirms text.
            return st_.listMode && insert_ && !typed_ ? keycode::kIns : keycode::kEnter;
          case 27: return keycode::kEsc;
          case '\t': return keycode::kTab;
          case '\b':
            if (FirstColumn()) return keycode::kBackspace;
            --s_.CursorColumn;
            DeleteAtCursor();
            PlaceCursor();
            continue;
          default: continue;  // other control characters
        }
      }
      if (key.size() != 2 || key[0] != '\0') continue;
      const int scan = static_cast<unsigned char>(key[1]);
      const int code = scan - keycode::kExtendedOffset;
      // Only these six keys have shifted exits; other shifted keys fall through to their plain
      // meaning.
      if (shifted) {
        switch (scan) {
          case keys::kHome: return editexit::kShiftHome;
          case keys::kEnd: return editexit::kShiftEnd;
          case keys::kUp: return editexit::kShiftUp;
          case keys::kDown: return editexit::kShiftDown;
          case keys::kIns: return editexit::kShiftIns;
          case keys::kDel: return editexit::kShiftDel;
          default: break;
        }
      }
      switch (scan) {
        case keys::kLeft:
          if (FirstColumn()) return keycode::kLeft;
          --s_.CursorColumn;
          PlaceCursor();
          continue;
        case keys::kRight:
          if (s_.CursorColumn >= end_) return keycode::kRight;
          ++s_.CursorColumn;
          PlaceCursor();
          continue;
        case keys::kShiftTab:
          if (FirstColumn()) return keycode::kBackspace;
          s_.CursorColumn = ClampInt16(first_);
          PlaceCursor();
          continue;
        case keys::kIns:
          // Insertion stays off in masked entry, where TypeCharacter overwrites FieldText in
          // place, and in one-column fields, which have nothing to shift.
          if (len_ > 1 && !masked_) insert_ = !insert_;
          PlaceCursor();
          continue;
        case keys::kDel:
          // In list mode Del in the first column leaves the field instead of deleting, so the
          // caller can act on it.
          if (st_.listMode && FirstColumn()) return keycode::kDel;
          DeleteAtCursor();
          PlaceCursor();
          continue;
        case keys::kCtrlHome: return editexit::kCtrlHome;
        case keys::kCtrlEnd: return editexit::kCtrlEnd;
        case keys::kAltIns: case keys::kAltRight: return editexit::kAltInsOrRight;
        default: break;
      }
      if (code < 0) continue;  // Alt with a letter
      return code;
    }
  }

  static int OneKeyCode(const std::string& key) {
    if (key.size() == 1) {
      const int code = KeyCodeOf(key);
      return code == keycode::kBackspace || key[0] == '\t' || key[0] == '\r' || key[0] == 27 ? code : 0;
    }
    if (key.size() == 2 && key[0] == '\0') {
      switch (static_cast<unsigned char>(key[1])) {
        case keys::kCtrlHome: return editexit::kCtrlHome;
        case keys::kCtrlEnd: return editexit::kCtrlEnd;
        case keys::kShiftTab: return keycode::kBackspace;  // the wait stands in its first column
        case keys::kAltIns: case keys::kAltRight: return editexit::kAltInsOrRight;
        default: return KeyCodeOf(key);
      }
    }
    return 0;
  }

  // Means "stay in the field"; it must differ from the exit codes returned here, which are 0, 99
  // and 100.
  static constexpr int kGoOn = 1000;

  // An ordinary character; returns an exit code, or kGoOn.
  int TypeCharacter(char c) {
    // Tested before the first-column shortcuts and the digit filter, so "*", "=" and "+" are
    // ordinary characters of a masked text.
    if (masked_) {
      const std::size_t at = static_cast<std::size_t>(s_.CursorColumn - first_);
      if (at < e_.FieldText.size()) e_.FieldText[at] = c;
      PrintAt(s_.CursorColumn, "*");
      return Advance();
    }
    // In the first column "*" and "=" replace the field with FieldBlank, and "+" replaces it with
    // IncrementBase plus one: a base of 41 gives 42. Where a plus sign may be entered, "+" is
    // typed as a sign instead.
    if (FirstColumn()) {
      const bool clear = c == '*' || c == '=';
      const bool increment = c == '+' && !e_.IncrementBase.empty() && !PlusShown();
      if (clear || increment) {
        if (clear) {
          e_.FieldText = LeftIn(Trim(e_.FieldBlank), static_cast<std::size_t>(len_));
        } else {
          e_.FieldText = RightEndIn(Trim(DecimalText(ReadDecimal(e_.IncrementBase) + 1)), static_cast<std::size_t>(len_));
        }
        lastTyped_ = 0;
        // Code 99 lies within the command exits, so Evaluate reports it as navigation; 100 lies
        // just outside and is evaluated like an ordinary entry.
        if (SignedEntry() && !noCodes99_) return c == '=' ? 99 : 100;
        return 0;
      }
    }
    if (kind_ >= 3) {
      const bool allowed = IsDigit(c) || c == ' ' || c == ',' || c == '-' || c == '.' || c == '/' ||
                           (c == '+' && PlusShown());
      if (!allowed) return kGoOn;
    }
    // Shifts the rest of the field one column right before the character is printed; the field's
    // last character is lost.
    if (insert_ && s_.CursorColumn < end_) PrintAt(s_.CursorColumn + 1, ScreenText(s_.CursorColumn, end_ - 1, false));
    PrintAt(s_.CursorColumn, std::string(1, c));
    typed_ = true;
    return Advance();
  }

  int Advance() {
    ++s_.CursorColumn;
    // Filling the last column ends entry with code 0, without an Enter.
    if (s_.CursorColumn > end_) return 0;
    screen_.Locate(s_.FieldRow, s_.CursorColumn);
    return kGoOn;
  }

  // ------------------------------------------------------------ evaluation

  // Returns false when the call ends at once (masked entry, one-key mode).
  bool Evaluate() {
    const int exit = s_.KeyCode;
    screen_.Locate(s_.FieldRow, first_);
    screen_.SetCursorVisible(false);
    // Done before the early return below, so masked and one-key entry also give the map back. The
    // request travels in KeyCode, which is why the exit code is set again afterwards.
    if (temporaryMap_) {
      s_.KeyCode = getkey::kRestoreMap;
      GetKey(lib_);
      s_.KeyCode = ClampInt16(exit);
      temporaryMap_ = false;
    }
    if (masked_ || oneKey_) {
      s_.StatusCode = status::kOk;
      return false;
    }
    const std::size_t n = static_cast<std::size_t>(len_);
    if (lastTyped_ > 0) {
      e_.FieldText = ScreenText(first_, lastTyped_, template_);
      e_.FieldText.resize(n, ' ');
    }
    // The normaliser counts the offending position in the text without its
    // leading blanks: this many columns of the field stand before it.
    const std::size_t lead = std::min(e_.FieldText.find_first_not_of(' '), n);
    bool invalid = false;
    for (char c : e_.FieldText) {
      const auto u = static_cast<unsigned char>(c);
      if (c == ' ' || IsDigit(c)) continue;
      // Kinds 3 and 4 accept digits and blanks only, although TypeCharacter lets separators
      // through. From kind 5 on, comma, minus, point and slash also pass here and are left to the
      // normaliser.
      if (kind_ < 5) {
        if (u < '0' || (kind_ >= 3 && u > '9')) invalid = true;
      } else if (u < ',' && !(c == '+' && PlusShown())) {
        invalid = true;
      }
    }
    if (pointAsComma_ && e_.FieldText.find('.') != std::string::npos) PointToComma();
    if (exit >= keycode::kIns && exit <= kLastRestoringExit) e_.FieldText = e_.FieldBefore;

    int condition = status::kOk;
    // Later tests override earlier ones: a blank field counts as empty even if it was changed, and
    // a bad character outranks a change but not emptiness.
    if (e_.FieldText != e_.FieldBefore) condition = status::kChanged;
    if (AllBlank(e_.FieldText)) condition = status::kEmpty;
    if (kind_ >= 3 && invalid && condition != status::kEmpty) condition = status::kBadNumber;
    bool commaAppended = false;
    if (decimalMask_ && condition < status::kEmpty && e_.FieldText.find(',') == std::string::npos && n > 0) {
      // A whole number typed into a decimal field gets the comma it lacks. The first column is
      // dropped to make room: "12" in six columns becomes "   12,".
      e_.FieldText = RightEndIn(Trim(e_.FieldText), n).substr(1) + ",";
      commaAppended = true;
    }
    e_.FieldDisplay = template_ ? std::string(n, '_') : kind_ >= 3 ? std::string(n, ' ') : e_.FieldText;
    if (template_ && kind_ < 3) {
      // A text template keeps what was typed, the template after it.
      e_.FieldDisplay = e_.FieldText;
      const auto last = e_.FieldDisplay.find_last_not_of(' ');
      for (std::size_t k = last == std::string::npos ? 0 : last + 1; k < n; ++k) e_.FieldDisplay[k] = '_';
    }
    s_.StatusCode = ClampInt16(condition);

    if ((kind_ != 0 || template_) && s_.StatusCode <= status::kEmpty) {
      if (s_.StatusCode != status::kEmpty) {
        if (kind_ >= 5) {
          const std::string trimmed(Trim(e_.FieldText));
          int plus = 0;  // a "+" put in front, which the screen does not show
          // The normaliser gets an explicit sign for a positive value typed without one. The added
          // character moves every position by one, which `plus` takes back below.
          if (PlusShown() && ReadDecimal(trimmed) > 0 && trimmed.front() != '+') {
            e_.FieldText = RightEndIn("+" + trimmed, n);
            plus = 1;
          }
          // The normaliser names an offending character by its position;
          // a check that names none (a bad day or month) leaves the cursor
          // where the operator had it.
          const std::int16_t cursor = s_.CursorColumn;
          s_.CursorColumn = 0;
          NormalizeNumberDate(lib_);
          const int position = s_.CursorColumn;
          s_.CursorColumn = cursor;
          if (status::IsRefused(s_.StatusCode)) {
            if (commaAppended && !e_.FieldDisplay.empty() && e_.FieldDisplay.back() == ',') e_.FieldDisplay.back() = ' ';
            // The offending position in the field becomes a screen column.
            if (position >= 1 && position <= len_)
              s_.CursorColumn = ClampInt16(std::clamp(first_ + static_cast<int>(lead) + position - 1 - plus, first_, end_));
          }
        }
        if (kind_ >= 3 && s_.StatusCode <= status::kEmpty) StoreNumber();
        if (kind_ == 1 || kind_ == 2) CleanTextField(lib_);
      }
      // A refused value is not printed, so the operator's own typing stays on the screen to be
      // corrected.
      if (s_.StatusCode <= status::kEmpty) {
        // FieldText has blanks where FieldBefore has underscores, so an untouched template looked
        // changed in the first comparison. Comparing the finished display settles it.
        if (template_ && e_.FieldDisplay == e_.FieldBefore && !AllBlank(e_.FieldDisplay)) s_.StatusCode = status::kOk;
        PrintAt(first_, e_.FieldDisplay);
      }
    }
    if (s_.FieldLevel == 1) {
      // A field that takes no entry is left as it came only while it is
      // empty: an untouched template passes above as unchanged, yet an empty
      // one is still what it was and must not read as an entry.
      if (condition == status::kEmpty && s_.StatusCode <= status::kEmpty && e_.FieldDisplay == e_.FieldBefore)
        s_.StatusCode = status::kOk;
      else if (s_.StatusCode == status::kOk)
        s_.StatusCode = status::kChanged;
    }
    const bool empty = AllBlank(e_.FieldText) || condition == status::kEmpty;
    // This comes last and replaces even a refusal: Esc, F10 and the command exits leave whatever
    // was typed, while Up, Left and Backspace do so only from an empty field.
    if ((empty && (exit == keycode::kUp || exit == keycode::kLeft || exit == keycode::kBackspace)) || exit == keycode::kF10 ||
        exit == keycode::kEsc || (exit >= kFirstCommandExit && exit <= kLastCommandExit))
      s_.StatusCode = status::kLeftByNavigation;
    screen_.SetColor(7, 0);
    return true;
  }

  // "." typed for the decimal comma: 12.50 is read as 12,50.
  void PointToComma() {
    std::string& t = e_.FieldText;
    const std::string& m = e_.FieldMask;
    // Blanks a comma left at the end with its decimal places empty, so that "12.50,  " can still
    // be read as 12,50.
    if (m.size() >= 4 && m.compare(m.size() - 4, 4, ",99_") == 0) {
      const auto last = t.find_last_not_of(' ');
      if (last != std::string::npos && t[last] == ',' && t.size() - last - 1 >= 2) t[last] = ' ';
    }
    const std::string trimmed(Trim(t));
    const auto point = trimmed.find('.');
    if (point == std::string::npos || trimmed.find('.', point + 1) != std::string::npos) return;
    // Converts only a single point with exactly two digits after it and digits before it. "12.50"
    // qualifies; "1.234", which may be a thousands point, and "-12.50" stay as typed.
    if (trimmed.size() < 3 || point != trimmed.size() - 3) return;
    for (std::size_t i = 0; i < trimmed.size(); ++i)
      if (i != point && !IsDigit(trimmed[i])) return;
    t[t.find('.')] = ',';
  }

  // Kinds 3 and up: the value, and its digits in the field.
  void StoreNumber() {
    const std::size_t n = static_cast<std::size_t>(len_);
    e_.TypedValue = ReadDecimal(e_.FieldText);
    const double v = e_.TypedValue;
    if (v < 0 && st_.sign == Sign::None) {
      // A minus where none is allowed would be lost from the stored digits.
      s_.StatusCode = status::kBadNumber;
      s_.CursorColumn = ClampInt16(first_);
      return;
    }
    int decimals = 0;
    if (kind_ == 5) {
      const auto comma = e_.FieldMask.find(',');
      // Counted against the field length, so a closing "_" of the mask adds nothing: a comma at
      // index 5 in a field of 8 leaves 8 - 6 = 2 decimals.
      if (comma != std::string::npos) decimals = std::max(0, len_ - static_cast<int>(comma + 1));
    }
    std::string digits = UnitDigits(v, decimals);
    // Zeros fill the field from the left and the sign then takes the first column: -12.5 in eight
    // columns is stored as "-00012.5".
    if (digits.size() < n) digits.insert(0, n - digits.size(), '0');
    if (!digits.empty() && v < 0) digits[0] = '-';
    if (!digits.empty() && v > 0 && PlusShown()) digits[0] = '+';
    e_.FieldText = digits;
    // Both kinds store 42 in five columns as "00042"; kind 3 shows it without the zeros, kind 4
    // with them. Higher kinds keep the display made by the normaliser.
    if (kind_ == 3) e_.FieldDisplay = RightEndIn(Trim(DecimalText(v)), n);
    if (kind_ == 4) e_.FieldDisplay = e_.FieldText;
  }

  bool ExitRuleReturns() const {
    const int exit = s_.KeyCode;
    // A status below the field's level leaves without a message. In signed entry the keys F1 to
    // Backspace are measured against the repeat level as well, so a higher repeat level lets them
    // out where Enter would be held.
    if (s_.StatusCode < s_.FieldLevel) return true;
    return SignedEntry() && exit >= keycode::kF1 && exit <= kLastMovingExit && s_.StatusCode < s_.FieldRepeatLevel;
  }

  // References into the library's blocks, through which GetKey, ShowMessage and the normalisers
  // exchange values with the editor; any of those calls may change what is read here next.
  Library& lib_;
  SharedBlock& s_;
  EditorBlock& e_;
  FieldEditorState& st_;
  TextScreen& screen_;
  int len_ = 0, first_ = 1, end_ = 0, kind_ = 0;
  int fg_ = 7, bg_ = 0;
  int lastTyped_ = 0;
  bool oneKey_ = false, cursorVisible_ = true, template_ = false, decimalMask_ = false;
  bool masked_ = false, noCodes99_ = false, pointAsComma_ = false, temporaryMap_ = false;
  bool insert_ = false, typed_ = false;
};

}  // namespace

void EditField(Library& lib) { Editor(lib).Run(); }

}  // namespace kevul
