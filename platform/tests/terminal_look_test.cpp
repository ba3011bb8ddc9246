/*
 * Checks the rules that turn DOS text-mode values into what a terminal can show: colours and
 * colour pairs, attribute bytes, palette values, cursor shape and the handling of a window that is
 * too small. The functions are called with plain numbers, so no terminal is needed. The colour
 * mode chosen from the terminal's abilities steers the rest of the colour work, since it decides
 * how colours are numbered and whether brightness is a colour or an attribute.
 */
#include <gtest/gtest.h>

#include <set>

#include "terminal_look.h"

using namespace kevul::terminal;

// Each mode needs a pair for every text and background colour: 16 x 8 = 128 or 8 x 8 = 64. Too few
// pairs lower the mode even when there are enough colours.
TEST(TerminalLook, ColourModeFollowsColoursAndPairs) {
  EXPECT_EQ(ChooseColorMode(false, 0, 0), ColorMode::Mono);
  EXPECT_EQ(ChooseColorMode(true, 8, 64), ColorMode::Colors8);        // xterm, Linux console
  EXPECT_EQ(ChooseColorMode(true, 256, 65536), ColorMode::Colors16);  // xterm-256color
  EXPECT_EQ(ChooseColorMode(true, 16, 256), ColorMode::Colors16);
  EXPECT_EQ(ChooseColorMode(true, 16, 64), ColorMode::Colors8);       // too few pairs for 16 x 8
  EXPECT_EQ(ChooseColorMode(true, 8, 32), ColorMode::Mono);
}

TEST(TerminalLook, TextColoursMapToAnsiColours) {
  // Text colours: 1 blue, 4 red, 6 brown, 14 yellow; ANSI: 1 red, 4 blue, 3 yellow.
  EXPECT_EQ(AnsiColor(1, ColorMode::Colors16), 4);
  // DOS and ANSI colours swap the red and blue bits: 4 (100) becomes 1 (001) and 6 (110) becomes 3
  // (011). The bright bit, 8, stays, so 14 = 8 + 6 becomes 8 + 3 = 11; with 8 colours it is
  // dropped, leaving 3.
  EXPECT_EQ(AnsiColor(4, ColorMode::Colors16), 1);
  EXPECT_EQ(AnsiColor(6, ColorMode::Colors16), 3);
  EXPECT_EQ(AnsiColor(3, ColorMode::Colors16), 6);
  EXPECT_EQ(AnsiColor(14, ColorMode::Colors16), 11);
  EXPECT_EQ(AnsiColor(9, ColorMode::Colors16), 12);
  EXPECT_EQ(AnsiColor(14, ColorMode::Colors8), 3);
  EXPECT_EQ(AnsiColor(15, ColorMode::Colors8), 7);
}

TEST(TerminalLook, EveryColourCombinationHasItsOwnPairWithinTheTerminalsPairs) {
  for (ColorMode mode : {ColorMode::Colors16, ColorMode::Colors8}) {
    const int fgCount = mode == ColorMode::Colors16 ? 16 : 8;
    std::set<int> seen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < fgCount; ++fg) {
        const int pair = PairNumber(fg, bg, mode);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, PairCount(mode));
        // insert reports false for a number seen before, so two combinations sharing a pair fail
        // here.
        EXPECT_TRUE(seen.insert(pair).second) << fg << " on " << bg;
      }
  }
  // With 8 colours, white on black uses pair 0 so that 64 pairs suffice.
  EXPECT_EQ(PairNumber(7, 0, ColorMode::Colors8), 0);
  // Bright white shares the pair of white, as in 8 colours brightness is shown by an attribute
  // instead.
  EXPECT_EQ(PairNumber(15, 0, ColorMode::Colors8), 0);
  EXPECT_NE(PairNumber(0, 0, ColorMode::Colors16), 0);
}

TEST(TerminalLook, AttributeBytesBecomePairsAndVideoAttributes) {
  struct Case { std::uint8_t attr; ColorMode mode; CellLook look; };
  // The low four bits are the text colour, the next three the background and bit 7 blinking: 0x9E
  // is 14 on 1, blinking. Text equal to its background, as in 0x11, sets the last flag, but 0x19
  // does not, because 9 and 1 differ.
  const Case cases[] = {
      {0x1E, ColorMode::Colors16, {PairNumber(14, 1, ColorMode::Colors16), false, false, false, false}},
      {0x1E, ColorMode::Colors8, {PairNumber(6, 1, ColorMode::Colors8), true, false, false, false}},
      {0x9E, ColorMode::Colors16, {PairNumber(14, 1, ColorMode::Colors16), false, true, false, false}},
      {0x07, ColorMode::Colors8, {0, false, false, false, false}},
      {0x11, ColorMode::Colors16, {PairNumber(1, 1, ColorMode::Colors16), false, false, false, true}},
      {0x19, ColorMode::Colors16, {PairNumber(9, 1, ColorMode::Colors16), false, false, false, false}},
      {0x70, ColorMode::Mono, {0, false, false, true, false}},
      {0x0F, ColorMode::Mono, {0, true, false, false, false}},
      {0x8F, ColorMode::Mono, {0, true, true, false, false}},
      {0x00, ColorMode::Mono, {0, false, false, false, true}},
  };
  // The cast prints the attribute as a number rather than as a character.
  for (const auto& c : cases) EXPECT_EQ(LookOf(c.attr, c.mode), c.look) << int(c.attr);
}

TEST(TerminalLook, EgaColoursConvertToRgb) {
  struct Case { int ega; Rgb rgb; };
  // Bits 0 to 2 add 667 to blue, green and red, bits 3 to 5 add 333 in the same order. 20 is 16 +
  // 4, so green gets 333 and red 667. Values outside 0 to 63 are clamped to the nearer end, not
  // masked.
  const Case cases[] = {
      {0, {0, 0, 0}},         {1, {0, 0, 667}},       {2, {0, 667, 0}},      {4, {667, 0, 0}},
      {7, {667, 667, 667}},   {20, {667, 333, 0}},    {56, {333, 333, 333}}, {57, {333, 333, 1000}},
      {62, {1000, 1000, 333}}, {63, {1000, 1000, 1000}}, {38, {1000, 667, 0}}, {8, {0, 0, 333}},
      {-5, {0, 0, 0}},        {99, {1000, 1000, 1000}},
  };
  for (const auto& c : cases) EXPECT_EQ(EgaRgb(c.ega), c.rgb) << c.ega;
  // The default palette is the usual 16 colours: dark grey, then the bright ones.
  EXPECT_EQ(EgaRgb(kDefaultPalette[8]), (Rgb{333, 333, 333}));
  EXPECT_EQ(EgaRgb(kDefaultPalette[14]), (Rgb{1000, 1000, 333}));
}

TEST(TerminalLook, CursorShapeFromScanLines) {
  // The arguments are visibility, first and last scan line. Two lines count as Small, six or more
  // as Large.
  EXPECT_EQ(CursorLookOf(true, 6, 7), CursorLook::Small);
  EXPECT_EQ(CursorLookOf(true, 12, 13), CursorLook::Small);
  EXPECT_EQ(CursorLookOf(true, 2, 7), CursorLook::Large);   // insert mode
  EXPECT_EQ(CursorLookOf(true, 8, 13), CursorLook::Large);
  EXPECT_EQ(CursorLookOf(true, 0, 7), CursorLook::Large);
  EXPECT_EQ(CursorLookOf(false, 6, 7), CursorLook::Hidden);
  EXPECT_EQ(CursorLookOf(true, 0x20, 0), CursorLook::Hidden);  // start line bit 5 hides it
}

TEST(TerminalLook, SmallTerminalIsAskedOnceThenToldWhatIsNeeded) {
  EXPECT_EQ(DecideSize(25, 80, false), SizeAction::Draw);
  EXPECT_EQ(DecideSize(50, 132, true), SizeAction::Draw);
  EXPECT_EQ(DecideSize(24, 80, false), SizeAction::AskToResize);
  EXPECT_EQ(DecideSize(24, 80, true), SizeAction::ShowMessage);
  EXPECT_EQ(DecideSize(40, 79, true), SizeAction::ShowMessage);

  // Only the first element names the pair type; the others take it from there.
  for (auto [rows, cols] : {std::pair{24, 80}, {10, 40}, {3, 20}, {1, 1}, {2, 200}}) {
    const auto lines = SizeMessage(rows, cols);
    // The message covers the whole window, one string per row and one byte per column, even when
    // the text cannot fit.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows)) << rows << "x" << cols;
    for (const auto& l : lines) EXPECT_EQ(l.size(), static_cast<std::size_t>(cols));
  }
  // The newline keeps a phrase from being found across two rows.
  std::string all;
  for (const auto& l : SizeMessage(24, 80)) all += l + "\n";
  // The text gives columns before rows, the reverse of the argument order.
  EXPECT_NE(all.find("Terminale troppo piccolo (80 x 24)."), std::string::npos) << all;
  EXPECT_NE(all.find("80 x 25"), std::string::npos);
  EXPECT_TRUE(SizeMessage(0, 80).empty());
}
