#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/base/colors.h"

using namespace kevul;

TEST(MonoColors, MapsPairsAsTheMonochromeScreenShowsThem) {
  struct Case { int fg, bg, wantFg, wantBg; };
  // 40, 16 and -1 lie outside the accepted ranges and fall back to 7 on 0; 31 on 0 is bright 15
  // plus blink and stays as it is.
  const Case cases[] = {
      {14, 1, 15, 7},  {2, 0, 7, 0},  {2, 4, 0, 7},  {24, 8, 16, 0},
      {40, 0, 7, 0},   {7, 16, 7, 0}, {-1, 0, 7, 0}, {0, 7, 0, 7},
      {8, 3, 0, 7},    {31, 0, 31, 0}, {17, 5, 16, 7}, {9, 8, 15, 0},
  };
  for (const auto& c : cases) {
    int fg = c.fg, bg = c.bg;
    MonoColors(fg, bg);
    EXPECT_EQ(fg, c.wantFg) << c.fg << " on " << c.bg;
    EXPECT_EQ(bg, c.wantBg) << c.fg << " on " << c.bg;
  }
}

TEST(ScreenColours, ReadsCellColoursAndText) {
  TextScreen s;
  s.Set(2, 5, Cell{'A', 0x9E});
  int fg = 0, bg = 0;
  GetCellColors(s, 2, 5, fg, bg);
  EXPECT_EQ(fg, 30);
  EXPECT_EQ(bg, 1);
  GetCellColors(s, 0, 5, fg, bg);
  EXPECT_EQ(fg, 7);
  EXPECT_EQ(bg, 0);

  // The three characters fill columns 78 to 80, so the last two of the five asked for lie past the
  // edge and read as blanks.
  s.PrintAt(4, 78, "xyz");
  std::string text = "12345";
  ReadScreenText(s, 4, 78, text);
  EXPECT_EQ(text, "xyz  ");

  RecolorText(s, 4, 78, 5, 14, 4);
  EXPECT_EQ(s.At(4, 80), (Cell{'z', 0x4E}));
  EXPECT_EQ(s.At(4, 78).ch, 'x');
  EXPECT_EQ(s.Attribute(), 0x07);  // print colours unchanged
}

TEST(WarningTone, SweepsFrom440To1000) {
  RecordingTones tones;
  WarningTone(tones, 2);
  // From 440 to 1000 in steps of 5 makes 560 / 5 + 1 = 113 tones, so index 112 ends the first
  // sweep and 113 opens the second.
  ASSERT_EQ(tones.records.size(), 2u * 113u);
  EXPECT_EQ(tones.records.front(), (ToneRecord{440, 0.044}));
  EXPECT_EQ(tones.records[112], (ToneRecord{1000, 0.1}));
  EXPECT_EQ(tones.records[113].hertz, 440);
}

TEST(Palette, SwitchesRefusesAndHonoursTheMarker) {
  Settings settings;
  settings.Set("headless", "keys", "");
  auto p = MakeHeadlessPlatform(settings);
  SharedBlock shared;
  std::int16_t mode = 1;
  SwitchPalette(*p, shared, mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(p->headlessDisplay()->palette[11], 38);
  mode = 0;
  SwitchPalette(*p, shared, mode);
  // Register 11 is back at its default, 59.
  EXPECT_EQ(p->headlessDisplay()->palette[11], 59);
  EXPECT_EQ(VideoMode(*p), 3);

  // A display without palette: message once, mode -1.
  Settings mono = settings;
  mono.Set("machine", "palette", "no");
  mono.Set("machine", "video", "mono");
  auto q = MakeHeadlessPlatform(mono);
  mode = 1;
  SwitchPalette(*q, shared, mode);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(shared.MessageText, "*Funzione non valida per questo tipo di video");
  // A message already waiting must survive the refusal.
  shared.MessageText = "*altro";
  mode = 1;
  SwitchPalette(*q, shared, mode);
  EXPECT_EQ(shared.MessageText, "*altro");
  ResetPalette(*q);  // ignored without palette
  EXPECT_EQ(VideoMode(*q), 7);

  // The marker file on C: leaves everything as it is.
  const auto dir = std::filesystem::temp_directory_path() / ("kevul_palette_" + std::to_string(::getpid()));
  // The process number in the name keeps runs at the same time apart.
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the empty file exists before
  // SwitchPalette looks for it.
  std::ofstream(dir / "KEDROVMC") << "";
  Settings marked = settings;
  marked.Set("drives", "c", dir.string());
  auto r = MakeHeadlessPlatform(marked);
  mode = 1;
  SwitchPalette(*r, shared, mode);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(r->headlessDisplay()->palette[11], 59);
  std::filesystem::remove_all(dir);
}
