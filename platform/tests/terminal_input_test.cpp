/*
 * Checks how raw terminal bytes turn into DOS-style keys and mouse reports, without opening a
 * terminal. The tests hand byte strings to DecodeInput, whose result holds a kind, the number of
 * bytes used and the decoded key or mouse report. Its second argument says whether the escape
 * delay has passed: with false an unfinished sequence comes back as Incomplete, with true it is
 * settled as a key or as Nothing. A reader of a longer buffer advances by the returned length, so
 * the length matters as much as the key. MouseModel is tested apart, with hand-made reports,
 * because it keeps position and buttons from call to call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "terminal_input.h"

using namespace kevul;
using namespace kevul::terminal;
using keys::Extended;

namespace {

// Makes control and non-ASCII bytes visible, so that a failed comparison can be read: ESC [ A
// becomes the text \x1B[A. The loop variable must be unsigned, since a negative char would fail
// the range test correctly but print as \xFFFFFFC3 instead of \xC3.
std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// One row of the key table: the bytes sent and the key string and shift bits expected back. The
// input is a std::string because one row sends a single NUL byte, which a plain C string would
// turn into empty input.
struct KeyCase {
  const char* terminal;
  std::string input;
  std::string key;
  std::uint8_t shift;
};

// These are compile-time constants, so an expression such as C | S, which has type int, can still
// initialize the 8-bit shift field inside braces without a narrowing error.
constexpr std::uint8_t S = kShiftLeft, C = kShiftCtrl, A = kShiftAlt;

// Every sequence is one key that uses all of its bytes.
const std::vector<KeyCase>& KeyCases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An octal escape takes at most three digits, so "\0331" is ESC followed by the digit 1.
  // In the xterm forms the modifier number is one more than a bit mask of 1 Shift, 2 Alt, 4 Ctrl
  // and 8 Meta: 6 gives 5, Ctrl with Shift, and 9 gives 8, Meta, which the table expects as Alt.
  static const std::vector<KeyCase> cases = {
      // Cursor block, xterm (normal and application cursor mode) and tmux/screen.
      {"xterm", "\033[A", Extended(72), 0}, {"xterm", "\033OA", Extended(72), 0},
      {"xterm", "\033[B", Extended(80), 0}, {"xterm", "\033[C", Extended(77), 0},
      {"xterm", "\033[D", Extended(75), 0}, {"xterm", "\033[H", Extended(71), 0},
      {"xterm", "\033[F", Extended(79), 0}, {"xterm", "\033OH", Extended(71), 0},
      {"xterm", "\033OF", Extended(79), 0}, {"xterm", "\033[2~", Extended(82), 0},
      {"xterm", "\033[3~", Extended(83), 0}, {"xterm", "\033[5~", Extended(73), 0},
      {"xterm", "\033[6~", Extended(81), 0}, {"tmux", "\033[1~", Extended(71), 0},
      {"tmux", "\033[4~", Extended(79), 0},
      // Shift keeps the scan code and sets the shift bit.
      {"xterm", "\033[1;2A", Extended(72), S}, {"xterm", "\033[1;2H", Extended(71), S},
      {"xterm", "\033[1;2F", Extended(79), S}, {"xterm", "\033[2;2~", Extended(82), S},
      {"xterm", "\033[3;2~", Extended(83), S}, {"xterm", "\033[5;2~", Extended(73), S},
      // Ctrl and Alt give their own codes.
      {"xterm", "\033[1;5D", Extended(115), C}, {"xterm", "\033[1;5C", Extended(116), C},
      {"xterm", "\033[1;5F", Extended(117), C}, {"xterm", "\033[6;5~", Extended(118), C},
      {"xterm", "\033[1;5H", Extended(119), C}, {"xterm", "\033[5;5~", Extended(132), C},
      {"xterm", "\033[1;5A", Extended(141), C}, {"xterm", "\033[1;5B", Extended(145), C},
      {"xterm", "\033[1;6D", Extended(115), C | S}, {"xterm", "\033[1;3C", Extended(157), A},
      {"xterm", "\033[2;3~", Extended(162), A}, {"xterm", "\033[1;9A", Extended(152), A},
      // Function keys.
      {"xterm", "\033OP", Extended(59), 0}, {"xterm", "\033OQ", Extended(60), 0},
      {"xterm", "\033OR", Extended(61), 0}, {"xterm", "\033OS", Extended(62), 0},
      {"xterm", "\033[15~", Extended(63), 0}, {"xterm", "\033[17~", Extended(64), 0},
      {"xterm", "\033[21~", Extended(68), 0}, {"xterm", "\033[23~", Extended(133), 0},
      {"xterm", "\033[24~", Extended(134), 0}, {"xterm", "\033[1;2P", Extended(84), S},
      {"xterm", "\033[1;2S", Extended(87), S}, {"xterm", "\033[15;2~", Extended(88), S},
      {"xterm", "\033[21;2~", Extended(93), S}, {"xterm", "\033[1;5P", Extended(94), C},
      {"xterm", "\033[21;5~", Extended(103), C}, {"xterm", "\033[1;3Q", Extended(105), A},
      {"xterm", "\033[21;3~", Extended(113), A}, {"xterm", "\033[23;2~", Extended(135), S},
      {"xterm", "\033[24;2~", Extended(136), S}, {"xterm", "\033[23;5~", Extended(137), C},
      {"xterm", "\033[24;5~", Extended(138), C}, {"xterm", "\033[23;3~", Extended(139), A},
      {"xterm", "\033[24;3~", Extended(140), A}, {"old xterm", "\033O2P", Extended(84), S},
      {"old xterm", "\033O5S", Extended(97), C},
      // Linux console.
      {"linux", "\033[[A", Extended(59), 0}, {"linux", "\033[[E", Extended(63), 0},
      {"linux", "\033[25~", Extended(86), S}, {"linux", "\033[34~", Extended(93), S},
      // rxvt.
      {"rxvt", "\033[a", Extended(72), S}, {"rxvt", "\033[d", Extended(75), S},
      {"rxvt", "\033Od", Extended(115), C}, {"rxvt", "\033Oc", Extended(116), C},
      {"rxvt", "\033[7~", Extended(71), 0}, {"rxvt", "\033[8~", Extended(79), 0},
      {"rxvt", "\033[7^", Extended(119), C}, {"rxvt", "\033[8^", Extended(117), C},
      {"rxvt", "\033[2$", Extended(82), S}, {"rxvt", "\033[3$", Extended(83), S},
      {"rxvt", "\033[11~", Extended(59), 0}, {"rxvt", "\033[14~", Extended(62), 0},
      {"rxvt", "\033[13^", Extended(96), C}, {"rxvt", "\033[23$", Extended(135), S},
      {"rxvt", "\033[24^", Extended(138), C}, {"rxvt", "\033\033[A", Extended(152), A},
      {"rxvt", "\033\033[D", Extended(155), A}, {"rxvt", "\033\033OP", Extended(104), A},
      // Tab, Enter, Backspace, Esc and their modified forms.
      {"any", "\t", "\t", 0}, {"any", "\033[Z", Extended(15), S}, {"any", "\r", "\r", 0},
      {"any", "\x7F", "\b", 0}, {"any", "\b", "\b", 0}, {"any", "\033\x7F", Extended(14), A},
      {"any", "\033\r", Extended(28), A}, {"any", "\033\t", Extended(165), A},
      {"any", "\n", "\n", C}, {"keypad", "\033OM", "\r", 0},
      // Ordinary characters, control characters, Alt with letters and digits.
      {"any", "a", "a", 0}, {"any", "Z", "Z", 0}, {"any", " ", " ", 0}, {"any", "~", "~", 0},
      {"any", "\x01", "\x01", C}, {"any", "\x1A", "\x1A", C}, {"any", std::string(1, '\0'), Extended(3), C},
      {"any", "\033x", Extended(45), A}, {"any", "\033a", Extended(30), A},
      {"any", "\033X", Extended(45), A | S}, {"any", "\033q", Extended(16), A},
      {"any", "\033m", Extended(50), A}, {"any", "\0331", Extended(120), A},
      {"any", "\0339", Extended(128), A}, {"any", "\0330", Extended(129), A},
      {"any", "\033-", Extended(130), A}, {"any", "\033=", Extended(131), A},
      {"any", "\033;", Extended(39), A}, {"any", "\033'", Extended(40), A},
      {"any", "\033\x01", Extended(30), A | C},
      // UTF-8 characters arrive as their CP437 byte.
      {"utf-8", "\xC3\xA8", "\x8A", 0}, {"utf-8", "\xC2\xB0", "\xF8", 0},
      {"utf-8", "\xE2\x95\x90", "\xCD", 0}, {"utf-8", "\033\xC3\xA0", "\x85", A},
      // Application keypad, modifyOtherKeys and kitty's key reports.
      {"keypad", "\033Op", "0", 0}, {"keypad", "\033Oy", "9", 0}, {"keypad", "\033On", ".", 0},
      {"keypad", "\033Oj", "*", 0}, {"xterm", "\033[27;5;9~", Extended(148), C},
      {"xterm", "\033[27;3;97~", Extended(30), A}, {"kitty", "\033[97;5u", "\x01", C},
      {"kitty", "\033[27u", "\x1B", 0}, {"kitty", "\033[97;2u", "A", S},
  };
  return cases;
}

}  // namespace

TEST(TerminalKeys, EverySequenceGivesItsDosKeyAndShiftState) {
  for (const auto& c : KeyCases()) {
    // With false the decoder may not rely on the delay: a complete sequence has to be recognised
    // at once, including those that begin with ESC.
    const InputEvent e = DecodeInput(c.input, false);
    const std::string what = std::string(c.terminal) + " " + Printable(c.input);
    // A wrong kind stops the whole test here, because the key fields compared below mean nothing
    // for another kind; the other mismatches let the remaining rows run.
    ASSERT_EQ(e.kind, InputEvent::Kind::Key) << what;
    EXPECT_EQ(e.length, c.input.size()) << what;
    // Both sides go through Printable so that the failure message shows the bytes of an extended
    // key instead of raw control characters.
    EXPECT_EQ(Printable(e.key.key), Printable(c.key)) << what;
    EXPECT_EQ(e.key.shift, c.shift) << what;
  }
}

// Ties two independent routes together: a key named in a script and the same key typed at a
// terminal must give equal strings and equal shift bits. A change to one table without the other
// fails here.
TEST(TerminalKeys, NamedScriptKeysAndTerminalKeysAgree) {
  // The key decoder and the key scripts give programs the same strings.
  struct Pair { const char* name; const char* input; };
  const Pair pairs[] = {
      {"S-Tab", "\033[Z"}, {"S-Home", "\033[1;2H"}, {"S-Del", "\033[3;2~"}, {"C-Left", "\033[1;5D"},
      {"C-PgDn", "\033[6;5~"}, {"F1", "\033OP"}, {"S-F12", "\033[24;2~"}, {"A-F10", "\033[21;3~"},
      {"A-Q", "\033q"}, {"A-0", "\0330"}, {"C-A", "\x01"}, {"Bksp", "\x7F"}, {"Esc", "\033"},
  };
  for (const auto& p : pairs) {
    const auto expected = keys::KeyFromName(p.name);
    // Has to be an ASSERT, as expected is dereferenced below and an unknown name leaves it empty.
    ASSERT_TRUE(expected.has_value()) << p.name;
    // The delay counts as over because the list includes a lone ESC, which would otherwise be
    // Incomplete; the complete sequences decode either way.
    const InputEvent e = DecodeInput(p.input, true);
    ASSERT_EQ(e.kind, InputEvent::Kind::Key) << p.name;
    EXPECT_EQ(e.key.key, expected->key) << p.name;
    EXPECT_EQ(e.key.shift, expected->shift) << p.name;
  }
}

// Decodes each unfinished input twice, first while more bytes may still come and then after the
// delay, when the decoder has to decide with what it has.
TEST(TerminalKeys, StartsOfSequencesWaitAndTimeOutSensibly) {
  struct Case {
    std::string input;
    std::string key;         // after the escape delay; "" for nothing
    std::size_t length;      // bytes used after the delay
  };
  // The length shows what is left for the next call. ESC ESC uses only 1 byte, so the second ESC
  // can still start a sequence, while ESC [ uses both as Alt+[. Once parameters have followed, as
  // in ESC [ 1 ; 5, all 5 bytes go together, or the tail would turn up as typed text.
  const Case cases[] = {
      {"\033", "\x1B", 1},               // Esc alone
      {"\033\033", "\x1B", 1},           // Esc twice: the first one now
      {"\033[", Extended(26), 2},        // Alt+[
      {"\033O", Extended(24), 2},        // Alt+O (typed with Shift)
      {"\033[1;5", "", 5},               // a cut sequence is dropped
      {"\033[<0;10", "", 7},
      {"\033[M !", "", 5},
      {"\xC3", "", 1},                   // half a UTF-8 character
      {"\033\xC3", "", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeInput(c.input, false).kind, InputEvent::Kind::Incomplete) << Printable(c.input);
    const InputEvent e = DecodeInput(c.input, true);
    EXPECT_EQ(e.length, c.length) << Printable(c.input);
    // An empty expected key stands for a result of kind Nothing, which still has to report the
    // bytes it used.
    if (c.key.empty()) {
      EXPECT_EQ(e.kind, InputEvent::Kind::Nothing) << Printable(c.input);
    } else {
      ASSERT_EQ(e.kind, InputEvent::Kind::Key) << Printable(c.input);
      EXPECT_EQ(Printable(e.key.key), Printable(c.key)) << Printable(c.input);
    }
  }
}

TEST(TerminalKeys, BurstsSplitIntoKeysAndJunkIsDropped) {
  // Plays the part of an input loop: decodes the front of the buffer, notes a key or a mouse
  // report, and drops the bytes used. Results of other kinds add nothing to the list, so junk
  // shows only by its absence.
  auto decodeAll = [](std::string_view bytes) {
    std::vector<std::string> out;
    while (!bytes.empty()) {
      const InputEvent e = DecodeInput(bytes, true);
      // Each result must use at least one byte, because the loop ends only when the view is empty.
      EXPECT_GT(e.length, 0u);
      if (e.kind == InputEvent::Kind::Key) out.push_back(Printable(e.key.key));
      if (e.kind == InputEvent::Kind::Mouse) out.push_back("mouse");
      // The clamp keeps remove_prefix within its precondition, as removing more than the view
      // holds is undefined.
      bytes.remove_prefix(std::min(e.length, bytes.size()));
    }
    return out;
  };
  using V = std::vector<std::string>;
  // The lengths here are 1, 1, 3, 1 and 1. Enter is expected as the four-character text \x0D
  // because the list holds Printable's output.
  EXPECT_EQ(decodeAll("ab\033[Ac\r"), (V{"a", "b", Printable(Extended(72)), "c", "\\x0D"}));
  // ESC [ cut short by Enter: Alt+[ and then Enter.
  EXPECT_EQ(decodeAll("\033[\r"), (V{Printable(Extended(26)), "\\x0D"}));
  // Replies and sequences of no key (cursor report, device attributes, wheel,
  // a character outside CP437) give nothing and do not eat the next key.
  EXPECT_EQ(decodeAll("\033[5;10Rx\033[?62;22cy\033[<64;3;3Mz\xE2\x82\xAC!"), (V{"x", "y", "z", "!"}));
  // Both sequences are well formed but name no key; each must be used up to its final byte, ~ or
  // X, so that only q remains.
  EXPECT_EQ(decodeAll("\033[99~\033[1;5Xq"), (V{"q"}));
  // A mouse report between keys.
  EXPECT_EQ(decodeAll("1\033[<0;3;4M2"), (V{"1", "mouse", "2"}));
}

TEST(TerminalMouse, ReportsDecodeToCellsAndButtons) {
  using MK = MouseReport::Kind;
  // The expected report lists kind, button, row, column, while the terminal sends the column
  // before the row: 0;10;5 becomes row 5, column 10.
  struct Case { std::string input; MouseReport report; };
  // In the button number 32 marks motion and 4 marks Shift, so 35 is 32 + 3, a move without a
  // button. The X10 form adds 32 to each value: space, ! and " are 32, 33 and 34, giving button 0,
  // column 1, row 2. Its release code, # or 35 - 32 = 3, does not tell which button went up, hence
  // -1.
  const Case cases[] = {
      {"\033[<0;10;5M", {MK::Press, 0, 5, 10}},
      {"\033[<0;10;5m", {MK::Release, 0, 5, 10}},
      {"\033[<2;80;25M", {MK::Press, 2, 25, 80}},
      {"\033[<35;12;7M", {MK::Move, 3, 7, 12}},   // motion, no button
      {"\033[<32;12;7M", {MK::Move, 0, 7, 12}},   // drag with the left button
      {"\033[<4;1;1M", {MK::Press, 0, 1, 1}},     // with Shift
      {"\033[M !\"", {MK::Press, 0, 2, 1}},       // X10 encoding
      {"\033[M#*+", {MK::Release, -1, 11, 10}},
      {"\033[MC!!", {MK::Move, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    const InputEvent e = DecodeInput(c.input, false);
    ASSERT_EQ(e.kind, InputEvent::Kind::Mouse) << Printable(c.input);
    EXPECT_EQ(e.length, c.input.size()) << Printable(c.input);
    EXPECT_EQ(e.mouse, c.report) << Printable(c.input);
  }
}

TEST(TerminalMouse, ModelKeepsAClickThatEndedBetweenTwoPolls) {
  using MK = MouseReport::Kind;
  // One model runs through all the steps, so their order matters. It starts at row 13, column 41,
  // the middle of an 80 x 25 screen.
  MouseModel m;
  EXPECT_EQ(m.Row(), 13);
  EXPECT_EQ(m.Col(), 41);
  m.Apply({MK::Press, 0, 3, 7});
  m.Apply({MK::Release, 0, 3, 7});
  EXPECT_EQ(m.TakeButtons(), 1);  // the click is seen once
  EXPECT_EQ(m.TakeButtons(), 0);
  m.Apply({MK::Press, 2, 4, 4});
  EXPECT_EQ(m.TakeButtons(), 2);
  EXPECT_EQ(m.TakeButtons(), 2);  // held
  m.Apply({MK::Press, 0, 4, 4});
  // The result is a bit mask: button 0 gives 1 and button 2 gives 2, so both held give 3.
  EXPECT_EQ(m.TakeButtons(), 3);
  // Button -1 releases every held button. The presses were already taken above, so nothing is left
  // to report.
  m.Apply({MK::Release, -1, 4, 4});
  EXPECT_EQ(m.TakeButtons(), 0);
  m.Apply({MK::Move, 3, 40, 200});  // beyond the 80 x 25 screen
  EXPECT_EQ(m.Row(), 25);
  EXPECT_EQ(m.Col(), 80);
  m.Apply({MK::Press, 1, 2, 2});  // the middle button is not reported
  EXPECT_EQ(m.TakeButtons(), 0);
}
