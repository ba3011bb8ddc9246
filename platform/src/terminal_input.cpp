/*
 * Decodes the bytes at the front of a buffer into one key, mouse report or dropped piece, and
 * keeps the mouse state those reports add up to. DecodeInput chooses a path by the first byte; ESC
 * leads through DecodeEscape to the CSI, SS3 or UTF-8 decoders, and their results become DOS keys
 * in KeyOfNamed and KeyOfChar. The decoders hold no state: the caller removes the event's length
 * from its buffer and calls again. An Incomplete event has length 0, so the same bytes must be
 * offered again, with more behind them or with timedOut set. Only MouseModel remembers anything
 * between calls.
 */
#include "terminal_input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace kevul::terminal {

namespace {

using keys::KeyPress;
using Kind = InputEvent::Kind;

constexpr char kEsc = '\x1B';
// Bytes below the first printable one and DEL are control characters;
// bytes from the first high one on begin UTF-8 characters.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelByte = 0x7F;
constexpr unsigned char kFirstHighByte = 0x80;
bool IsControlByte(unsigned char b) { return b < kFirstPrintable || b == kDelByte; }
// Index in a CSI sequence past which DecodeCsi drops the run, so that endless parameter bytes are
// not held as incomplete for ever.
constexpr std::size_t kLongestSequence = 40;

// The terminal does not tell the two Shift keys apart, so Shift is reported as the left one.
std::uint8_t DosShift(std::uint8_t mods) {
  std::uint8_t s = 0;
  if (mods & kModShift) s |= kShiftLeft;
  if (mods & kModCtrl) s |= kShiftCtrl;
  if (mods & kModAlt) s |= kShiftAlt;
  return s;
}

KeyPress Ext(std::uint8_t scan, std::uint8_t mods) { return {keys::Extended(scan), DosShift(mods)}; }
// The count constructor makes a one-character string even for byte 0.
KeyPress Chr(std::uint8_t ch, std::uint8_t mods) { return {std::string(1, static_cast<char>(ch)), DosShift(mods)}; }

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta); Meta
// (and kitty's Meta, 32) act as Alt.
std::uint8_t ModsOfParam(int m) {
  // 1 means no modifier; 0 reaches here from an SS3 sequence without digits.
  if (m < 2) return 0;
  // 6 gives bits 5, that is 1 + 4: Shift and Ctrl.
  const int bits = m - 1;
  std::uint8_t mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8 | 32)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

InputEvent KeyEvent(std::size_t length, KeyPress key) {
  InputEvent e;
  e.kind = Kind::Key;
  e.length = length;
  e.key = std::move(key);
  return e;
}

InputEvent Nothing(std::size_t length) {
  InputEvent e;
  e.kind = Kind::Nothing;
  e.length = length;
  return e;
}

// The length stays 0 because nothing is used up yet.
InputEvent Incomplete() {
  InputEvent e;
  e.kind = Kind::Incomplete;
  return e;
}

InputEvent MouseEvent(std::size_t length, MouseReport report) {
  InputEvent e;
  e.kind = Kind::Mouse;
  e.length = length;
  e.mouse = report;
  return e;
}

// Tab, Enter, Esc and Backspace by their character code, with modifiers.
std::optional<KeyPress> KeyOfEditingCode(int code, std::uint8_t mods) {
  // Both backspace codes give the same key, so Ctrl comes from mods and not from the code the
  // terminal sent.
  switch (code) {
    case keys::kTab: return KeyOfNamed(NamedKey::Tab, mods);
    case keys::kEnter: return KeyOfNamed(NamedKey::Enter, mods);
    case keys::kEsc: return KeyOfNamed(NamedKey::Esc, mods);
    case keys::kBackspace:
    case keys::kCtrlBackspace: return KeyOfNamed(NamedKey::Backspace, mods);
    default: return std::nullopt;
  }
}

// A control byte typed alone.
KeyPress KeyOfControlByte(std::uint8_t b) {
  if (b == 0) return Ext(keys::kCtrl2, kModCtrl);  // Ctrl+2 / Ctrl+Space
  // These keys share their codes with Ctrl and a letter (Tab is also Ctrl-I), so they are looked
  // up first; what is left, such as 1 for Ctrl-A, gets the Ctrl bit.
  if (auto k = KeyOfEditingCode(b, 0)) return *k;
  return Chr(b, kModCtrl);
}

// A character by its Unicode code point with modifiers (kitty and
// modifyOtherKeys report keys so); code points outside CP437 give nothing.
std::optional<KeyPress> KeyOfCodePoint(int code, std::uint8_t mods) {
  if (auto k = KeyOfEditingCode(code, mods)) return k;
  // An empty field arrives as -1 and a number capped by ParseParams as 1 << 24, above the last
  // code point; both end here.
  if (code < 0 || code > 0x10FFFF) return std::nullopt;
  const int b = cp437::FromUnicode(static_cast<char32_t>(code));
  // Byte 0 is refused because a NUL marks an extended key.
  if (b == cp437::kNoByte || b == 0) return std::nullopt;
  auto ch = static_cast<std::uint8_t>(b);
  // A report may name the unshifted letter: 97 with Shift alone becomes 'A'. With Ctrl or Alt,
  // KeyOfChar folds the case itself.
  if (mods == kModShift && ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  return KeyOfChar(ch, mods);
}

// One UTF-8 character from bytes[0] (a lead byte).
InputEvent DecodeUtf8Char(std::string_view bytes, bool timedOut, std::uint8_t mods, std::size_t prefix) {
  // prefix is the number of bytes already taken in front of the character (1 for the ESC of Alt);
  // each length returned includes it.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  // 0xC3 needs 2 bytes and 0xE2 needs 3; 0 marks a byte that cannot lead, such as a stray
  // continuation byte.
  const std::size_t need = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (need == 0) return Nothing(prefix + 1);
  // The bytes at hand are checked before waiting for more. On a mismatch just the lead is dropped,
  // so in C3 41 the 'A' is still decoded as the next event.
  for (std::size_t i = 1; i < std::min(need, bytes.size()); ++i)
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return Nothing(prefix + 1);
  if (bytes.size() < need) return timedOut ? Nothing(prefix + bytes.size()) : Incomplete();
  std::size_t pos = 0;
  const char32_t cp = cp437::DecodeUtf8(bytes.substr(0, need), pos);
  const int b = cp437::FromUnicode(cp);
  if (b == cp437::kNoByte || b < 0x80) return Nothing(prefix + need);  // not in CP437, or an overlong form
  return KeyEvent(prefix + need, KeyOfChar(static_cast<std::uint8_t>(b), mods));
}

// Parameters of a CSI sequence: the first number of each ';' field
// (kitty's ':' sub-fields are skipped); -1 for an empty field.
struct Params {
  // -1 keeps an empty field apart from a typed 0, so At can put the caller's default in its place.
  std::array<int, 4> v{-1, -1, -1, -1};
  std::size_t count = 0;
  int At(std::size_t i, int fallback) const { return i < count && v[i] >= 0 ? v[i] : fallback; }
};

Params ParseParams(std::string_view text) {
  Params p;
  if (text.empty()) return p;
  p.count = 1;
  bool sub = false;
  for (char c : text) {
    if (c == ';') {
      if (p.count < p.v.size()) ++p.count;
      sub = false;
    } else if (c == ':') {
      // Digits are ignored until the next ';', so "97:65;5" gives 97 and 5.
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub && p.count <= p.v.size()) {
      int& slot = p.v[p.count - 1];
      // The first digit replaces the -1. Capping after each digit keeps the next multiplication by
      // ten within int, however long the number is.
      slot = std::min((slot < 0 ? 0 : slot) * 10 + (c - '0'), 1 << 24);
    }
  }
  return p;
}

std::optional<NamedKey> LetterKey(char final) {
  for (const auto& s : kLetterSequences)
    if (s.final == final) return s.key;
  return std::nullopt;
}

// The button word of a terminal's mouse report: the button (3: none, a
// release in the X10 encoding), and bits for motion and the wheel. X10
// reports carry the word and the position as bytes offset by 32.
constexpr int kButtonMask = 3;
constexpr int kNoButton = 3;
constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
constexpr int kX10Offset = 32;
constexpr std::size_t kX10Length = 6;  // ESC [ M and three bytes

InputEvent DecodeSgrMouse(const Params& p, char final, std::size_t length) {
  const int b = p.At(0, 0);
  // Wheel reports are used up without an event, so they never pass for a button press.
  if (b & kWheelBit) return Nothing(length);
  MouseReport r;
  // The column comes before the row: ESC [ < 0 ; 10 ; 5 M is a left press at column 10, row 5.
  r.col = p.At(1, 1);
  r.row = p.At(2, 1);
  r.button = b & kButtonMask;
  // The final letter alone marks a release here, and the button word still names the button let
  // go.
  if (final == 'm') r.kind = MouseReport::Kind::Release;
  else if ((b & kMotionBit) || r.button == kNoButton) r.kind = MouseReport::Kind::Move;
  else r.kind = MouseReport::Kind::Press;
  return MouseEvent(length, r);
}

InputEvent DecodeX10Mouse(std::string_view bytes) {
  // The caller has made sure of all six bytes. The bytes 32, 33, 33 after the M mean button 0 at
  // column 1, row 1.
  const int b = static_cast<unsigned char>(bytes[3]) - kX10Offset;
  if (b < 0 || (b & kWheelBit)) return Nothing(kX10Length);
  MouseReport r;
  r.col = static_cast<unsigned char>(bytes[4]) - kX10Offset;
  r.row = static_cast<unsigned char>(bytes[5]) - kX10Offset;
  r.button = b & kButtonMask;
  // Motion is tested first, since motion with no button held also has 3 in its low bits and would
  // pass for a release. A release does not say which button, so -1 lets go of both in
  // MouseModel::Apply.
  if (b & kMotionBit) r.kind = MouseReport::Kind::Move;
  else if (r.button == kNoButton) { r.kind = MouseReport::Kind::Release; r.button = -1; }
  else r.kind = MouseReport::Kind::Press;
  return MouseEvent(kX10Length, r);
}

// bytes start with ESC [ (extra: modifiers of an ESC in front).
InputEvent DecodeCsi(std::string_view bytes, bool timedOut, std::uint8_t extra) {
  // timedOut settles the ambiguity: ESC [ with nothing after it was Alt with the bracket key.
  if (bytes.size() == 2) return timedOut ? KeyEvent(2, KeyOfChar('[', kModAlt | extra)) : Incomplete();
  if (bytes[2] == '[') {  // Linux console function keys
    if (bytes.size() < 4) return timedOut ? Nothing(bytes.size()) : Incomplete();
    if (bytes[3] >= 'A' && bytes[3] <= 'E')
      return KeyEvent(4, KeyOfNamed(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (bytes[3] - 'A')), extra));
    return Nothing(4);
  }
  if (bytes[2] == 'M') {  // X10 mouse report: three more bytes
    // The three bytes are data and may have any value, so they are counted and not searched for a
    // final byte.
    if (bytes.size() < kX10Length) return timedOut ? Nothing(bytes.size()) : Incomplete();
    return DecodeX10Mouse(bytes);
  }
  // Skips the parameter bytes, the digits and : ; < = > ?, and stops at the byte that decides the
  // sequence.
  std::size_t j = 2;
  while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
  if (j > kLongestSequence) return Nothing(j);
  if (j == bytes.size()) return timedOut ? Nothing(j) : Incomplete();
  char final = bytes[j];
  const auto u = static_cast<unsigned char>(final);
  if (IsControlByte(u) || u >= kFirstHighByte) {
    // Cut short by another key: ESC [ alone is Alt+[, a longer piece is dropped.
    if (j == 2) return KeyEvent(2, KeyOfChar('[', kModAlt | extra));
    // The length leaves out the interrupting byte: in ESC [ 1 ESC three bytes are dropped and the
    // second ESC starts the next event.
    return Nothing(j);
  }
  // '$' counts as an intermediate byte by its value, but rxvt ends shifted keys with it: ESC [ 3 $
  // is Shift+Del.
  if (u < 0x40 && final != '$') {  // intermediate bytes: no key of ours
    while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x40) {
      const auto c = static_cast<unsigned char>(bytes[j]);
      if (c < kFirstPrintable || j > kLongestSequence) return Nothing(j);
      ++j;
    }
    if (j == bytes.size()) return timedOut ? Nothing(j) : Incomplete();
    return Nothing(j + 1);
  }
  const std::size_t length = j + 1;
  const std::string_view paramText = bytes.substr(2, j - 2);
  if (!paramText.empty() && paramText[0] == '<') {
    if (final == 'M' || final == 'm') return DecodeSgrMouse(ParseParams(paramText.substr(1)), final, length);
    return Nothing(length);
  }
  // What opens with =, > or ? is used up whole, so an answer like ESC [ ? 1 ; 2 c does not type
  // its characters as keys.
  if (!paramText.empty() && (paramText[0] < '0' || paramText[0] > ';')) return Nothing(length);  // replies
  const Params p = ParseParams(paramText);
  // The second field holds the modifiers: ESC [ 1 ; 5 A has 5 - 1 = 4, Ctrl with Up.
  const std::uint8_t mods = static_cast<std::uint8_t>(ModsOfParam(p.At(1, 1)) | extra);
  // Reached with parameters in front of the Z; the bare ESC [ Z has already matched in
  // kFixedSequences.
  if (final == 'Z') return KeyEvent(length, KeyOfNamed(NamedKey::Tab, mods | kModShift));
  if (final == 'u') {
    if (auto k = KeyOfCodePoint(p.At(0, -1), mods)) return KeyEvent(length, *k);
    return Nothing(length);
  }
  if (auto key = LetterKey(final)) {
    // ESC [ 1 ; m X; a first number other than 1 is a report (cursor position).
    if (p.At(0, 1) != 1) return Nothing(length);
    return KeyEvent(length, KeyOfNamed(*key, mods));
  }
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    const int n = p.At(0, -1);
    // The key's code is in the third field: ESC [ 27 ; 5 ; 9 ~ is Ctrl+Tab.
    if (n == 27 && final == '~') {  // modifyOtherKeys: ESC [ 27 ; m ; code ~
      if (auto k = KeyOfCodePoint(p.At(2, -1), mods)) return KeyEvent(length, *k);
      return Nothing(length);
    }
    std::uint8_t rxvt = 0;
    if (final == '$') rxvt = kModShift;
    if (final == '^') rxvt = kModCtrl;
    if (final == '@') rxvt = kModCtrl | kModShift;
    // Modifiers from the parameter, the table and the final byte add up: ESC [ 25 ^ is F3 with
    // Shift from the table and Ctrl from the '^'.
    for (const auto& t : kTildeSequences)
      if (t.number == n) return KeyEvent(length, KeyOfNamed(t.key, static_cast<std::uint8_t>(mods | t.mods | rxvt)));
  }
  return Nothing(length);
}

// bytes start with ESC O.
InputEvent DecodeSs3(std::string_view bytes, bool timedOut, std::uint8_t extra) {
  if (bytes.size() == 2) return timedOut ? KeyEvent(2, KeyOfChar('O', kModAlt | extra)) : Incomplete();
  std::size_t j = 2;
  // Digits between the O and the letter are a modifier parameter: ESC O 5 P is Ctrl+F1. At most
  // four are read, so m cannot overflow.
  int m = 0;
  while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9' && j < 6) m = m * 10 + (bytes[j++] - '0');
  if (j == bytes.size()) return timedOut ? Nothing(j) : Incomplete();
  const char final = bytes[j];
  const std::uint8_t mods = static_cast<std::uint8_t>(ModsOfParam(m) | extra);
  if (auto key = LetterKey(final)) return KeyEvent(j + 1, KeyOfNamed(*key, mods));
  // Subtracting 0x40 turns 'p' (0x70) into '0' (0x30).
  if (final >= 'j' && final <= 'y')  // keypad in application mode: * + , - . / 0-9
    return KeyEvent(j + 1, KeyOfChar(static_cast<std::uint8_t>(final - 0x40), mods));
  const auto u = static_cast<unsigned char>(final);
  // Just ESC O is used up; the byte that cut it short is decoded next.
  if (j == 2 && (IsControlByte(u) || u >= kFirstHighByte)) return KeyEvent(2, KeyOfChar('O', kModAlt | extra));
  return Nothing(j + 1);
}

// bytes start with ESC [ or ESC O.
InputEvent DecodeIntroduced(std::string_view bytes, bool timedOut, std::uint8_t extra) {
  // The table goes first because the general decoders would drop some of its entries, such as ESC
  // O a. A sequence that has only partly arrived matches no entry and is left to them to report as
  // incomplete.
  for (const auto& f : kFixedSequences)
    if (bytes.substr(0, f.bytes.size()) == f.bytes)
      return KeyEvent(f.bytes.size(), KeyOfNamed(f.key, static_cast<std::uint8_t>(f.mods | extra)));
  return bytes[1] == '[' ? DecodeCsi(bytes, timedOut, extra) : DecodeSs3(bytes, timedOut, extra);
}

InputEvent DecodeEscape(std::string_view bytes, bool timedOut) {
  if (bytes.size() == 1) return timedOut ? KeyEvent(1, KeyOfNamed(NamedKey::Esc, 0)) : Incomplete();
  const char b1 = bytes[1];
  if (b1 == '[' || b1 == 'O') return DecodeIntroduced(bytes, timedOut, 0);
  if (b1 == kEsc) {
    // ESC ESC [ ... : Alt with a key sequence (rxvt, some terminals' Meta).
    if (bytes.size() == 2) return timedOut ? KeyEvent(1, KeyOfNamed(NamedKey::Esc, 0)) : Incomplete();
    if (bytes[2] == '[' || bytes[2] == 'O') {
      // Decoded from the second ESC on, with Alt added; ESC ESC [ A becomes Alt+Up, 3 bytes and
      // the first ESC.
      InputEvent inner = DecodeIntroduced(bytes.substr(1), timedOut, kModAlt);
      if (inner.kind == Kind::Incomplete) return inner;
      // An inner length of 2 is just Alt+[ or Alt+O. Then, as with a mouse report or a dropped
      // sequence, the first ESC counts as the Esc key and the rest is decoded again on the next
      // call.
      if (inner.kind == Kind::Key && inner.length > 2) {
        inner.length += 1;
        return inner;
      }
    }
    return KeyEvent(1, KeyOfNamed(NamedKey::Esc, 0));
  }
  const auto u = static_cast<unsigned char>(b1);
  if (u >= kFirstHighByte) return DecodeUtf8Char(bytes.substr(1), timedOut, kModAlt, 1);
  if (u == 0) return Nothing(2);
  return KeyEvent(2, KeyOfChar(u, kModAlt));
}

}  // namespace

KeyPress KeyOfNamed(NamedKey key, std::uint8_t mods) {
  for (const auto& c : kCursorKeyScans)
    if (c.key == key) return Ext((mods & kModAlt) ? c.alt : (mods & kModCtrl) ? c.ctrl : c.plain, mods);
  if (key >= NamedKey::F1 && key <= NamedKey::F12) {
    // Relies on F1 to F12 standing in order in NamedKey.
    const int n = static_cast<int>(key) - static_cast<int>(NamedKey::F1) + 1;
    return Ext(keys::FunctionKeyScan(n, DosShift(mods)), mods);
  }
  for (const auto& k : kEditingKeyCodes) {
    if (k.key != key) continue;
    // Alt before Ctrl before Shift; a modifier without a code of its own
    // leaves the plain key.
    for (const auto& [mod, code] : {std::pair{kModAlt, k.alt}, {kModCtrl, k.ctrl}, {kModShift, k.shift}})
      if ((mods & mod) && code.value != 0) return code.extended ? Ext(code.value, mods) : Chr(code.value, mods);
    return Chr(k.plain, mods);
  }
  return Chr(0, mods);
}

KeyPress KeyOfChar(std::uint8_t ch, std::uint8_t mods) {
  const std::uint8_t upper = (ch >= 'a' && ch <= 'z') ? static_cast<std::uint8_t>(ch - 'a' + 'A') : ch;
  if (mods & kModAlt) {
    if (upper >= 'A' && upper <= 'Z') {
      // ESC A is Alt with Shift held.
      const auto m = static_cast<std::uint8_t>(mods | (ch == upper ? kModShift : 0));
      return Ext(keys::kAltLetter[static_cast<std::size_t>(upper - 'A')], m);
    }
    // The Alt codes of the digits run on from kAlt1: '3' is kAlt1 + 2, and '0' comes tenth.
    if (ch >= '1' && ch <= '9') return Ext(static_cast<std::uint8_t>(keys::kAlt1 + (ch - '1')), mods);
    if (ch == '0') return Ext(static_cast<std::uint8_t>(keys::kAlt1 + 9), mods);
    for (const auto& p : kAltPunctuation)
      if (p.ch == static_cast<char>(ch)) return Ext(p.scan, mods);
    // Must come before the Ctrl+Alt letters, whose range 1-26 includes Tab, Enter and Backspace.
    if (auto k = KeyOfEditingCode(ch, mods)) return *k;
    if (ch >= 1 && ch <= 26)  // Ctrl+Alt+letter
      return Ext(keys::kAltLetter[static_cast<std::size_t>(ch - 1)], static_cast<std::uint8_t>(mods | kModCtrl));
    return Chr(ch, mods);  // no Alt code for it: the character itself
  }
  if (mods & kModCtrl) {
    // Either case gives the same control character: 'c' and 'C' both become 3.
    if (upper >= 'A' && upper <= 'Z') return Chr(static_cast<std::uint8_t>(upper - 'A' + 1), mods);
    // Each digit or sign is listed with the one sharing its key on a US keyboard. Other characters
    // stay as they are with the Ctrl bit set.
    switch (ch) {
      case '@': case ' ': case '2': return Ext(keys::kCtrl2, mods);
      case '[': return Chr(keys::kEsc, mods);
      case '\\': return Chr(keys::kCtrlBackslash, mods);
      case ']': return Chr(keys::kCtrlRightBracket, mods);
      case '^': case '6': return Chr(keys::kCtrlCaret, mods);
      case '_': case '-': return Chr(keys::kCtrlMinus, mods);
      default: break;
    }
  }
  if (IsControlByte(ch)) return KeyOfControlByte(ch);
  return Chr(ch, mods);
}

InputEvent DecodeInput(std::string_view bytes, bool timedOut) {
  if (bytes.empty()) return Nothing(0);
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (bytes[0] == kEsc) return DecodeEscape(bytes, timedOut);
  if (IsControlByte(b0)) return KeyEvent(1, KeyOfControlByte(b0));
  // A capital carries no Shift bit, as the byte alone does not tell which keys were held.
  if (b0 < kFirstHighByte) return KeyEvent(1, Chr(b0, 0));
  return DecodeUtf8Char(bytes, timedOut, 0, 0);
}

void MouseModel::Apply(const MouseReport& report) {
  // The position is taken from every report, also from releases and from the middle button, which
  // changes nothing else.
  MoveTo(report.row, report.col);
  const bool down = report.kind == MouseReport::Kind::Press;
  if (report.kind == MouseReport::Kind::Move) return;
  if (report.button == 0 || report.button == -1) {
    left_ = down;
    // The latch outlives a release that comes before TakeButtons is called.
    if (down) leftSeen_ = true;
  }
  if (report.button == 2 || report.button == -1) {
    right_ = down;
    if (down) rightSeen_ = true;
  }
}

int MouseModel::TakeButtons() {
  const int buttons = ((left_ || leftSeen_) ? mousedriver::kLeftButton : 0) | ((right_ || rightSeen_) ? mousedriver::kRightButton : 0);
  // Clears just the latches: a click made between two calls reads as down once and then as up,
  // while a held button stays down through left_ or right_.
  leftSeen_ = rightSeen_ = false;
  return buttons;
}

void MouseModel::MoveTo(int row, int col) {
  // Cells are 1-based; row 0, column 95 becomes row 1, column 80.
  row_ = std::clamp(row, 1, TextScreen::kRows);
  col_ = std::clamp(col, 1, TextScreen::kCols);
}

}  // namespace kevul::terminal
