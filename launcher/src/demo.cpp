/*
 * Paints a fixed test screen, then loops: a pass polls the keyboard first, and the mouse only when
 * no key came, and turns the event into one line of text. The lines fill rows 10 to 23 and scroll
 * there, clear of the fixed part above and the key bar in row 25. Esc, key code 5 or a click on
 * the bar's fifth cell leaves the loop, and the screen is cleared on the way out.
 */
#include "demo.h"

#include <cstdio>

#include "common/base/colors.h"
#include "common/screen/input.h"
#include "platform/cp437.h"

namespace kevul::launcher {

using namespace kevul::literals;

namespace {

void DrawFrame(Platform& p) {
  TextScreen& s = p.screen;
  s.SetColor(7, 0);
  s.Clear();
  s.SetColor(15, 1);
  s.PrintAt(1, 1, std::string(80, ' '));
  s.PrintAt(1, 2, "KEVUL - Prova dello schermo e della tastiera"_cp);
  s.PrintAt(1, 66, p.clock().DateText());
  for (int c = 0; c < 16; ++c) {
    // Colour 0 gets background 7, since black on black would not show.
    s.SetColor(c, c == 0 ? 7 : 0);
    char label[8];
    std::snprintf(label, sizeof label, " %2d ", c);
    s.PrintAt(3, 1 + c * 5, label);
    s.SetColor(15, c & 7);
    s.PrintAt(4, 1 + c * 5, "\xDB\xB2\xB1\xB0");
  }
  s.SetColor(30, 4);
  s.PrintAt(6, 1, " lampeggiante "_cp);
  s.SetColor(7, 0);
  s.PrintAt(6, 20, "\xC9\xCD\xCD\xBB \x01\x02\x03\x04\x05\x06 \xE0\xE1\xE2\xE3 \x80\x81\x82\x83\x84\x85 \xF8\xF1\xFD");
  s.PrintAt(8, 1, "Premere un tasto o fare clic; Esc termina."_cp);
  s.SetColor(0, 7);
  s.PrintAt(25, 1, std::string(80, ' '));
  static constexpr const char* kBar[] = {"1Aiuto", "2", "3", "4", "5Fine", "6", "7", "8", "9", "10"};
  for (int i = 0; i < 10; ++i) s.PrintAt(25, 1 + i * 8, kBar[i]);
  s.SetColor(7, 0);
}

std::string Hex(const std::string& key) {
  std::string out;
  char b[4];
  for (unsigned char c : key) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

}  // namespace

ProgramOutcome DemoProgram(Platform& p, SharedBlock& shared) {
  shared.CurrentProgram = 0;
  DrawFrame(p);
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool mouse = p.mouse().Installed();
  if (mouse) {
    // With ax at 0 this is the mouse driver's reset, which leaves ax at 0 when no driver answers.
    p.mouse().Call(ax, bx, cx, dx);
    mouse = ax != 0;
    ax = 1;
    if (mouse) p.mouse().Call(ax, bx, cx, dx);
  }
  bool wasDown = false;
  int row = 10;
  for (;;) {
    const std::string key = p.keyboard().Poll();
    std::string line;
    if (!key.empty()) {
      const int code = KeyCodeOf(key);
      char buf[80];
      std::snprintf(buf, sizeof buf, "tasto %-8s KeyCode %4d  shift %02X", Hex(key).c_str(), code, p.keyboard().ShiftState());
      line = buf;
      if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) line += "  \"" + key + "\"";
      if (key == "\x1B" || code == 5) break;
    } else if (mouse) {
      ax = 3;
      p.mouse().Call(ax, bx, cx, dx);
      const bool down = (bx & 1) != 0;
      // Only the change from up to down counts, so a button held over many passes gives one line.
      if (down && !wasDown) {
        char buf[80];
        // The driver counts 8 units to a cell from 0: dx 192 and cx 256 are row 25, column 33.
        std::snprintf(buf, sizeof buf, "clic riga %d colonna %d", dx / 8 + 1, cx / 8 + 1);
        line = buf;
        if (dx / 8 + 1 == 25 && cx / 8 + 1 >= 33 && cx / 8 + 1 <= 40) break;  // key 5 of the bar
      }
      wasDown = down;
    }
    if (!line.empty()) {
      if (row > 23) {
        p.screen.ScrollUp(10, 23, 0x07);
        row = 23;
      }
      // Padding to the full width wipes what the row showed before.
      line.resize(80, ' ');
      p.screen.PrintAt(row++, 1, line);
      p.Present();
    } else {
      p.clock().Idle();
    }
  }
  ax = 2;
  if (mouse) p.mouse().Call(ax, bx, cx, dx);
  p.screen.SetColor(7, 0);
  p.screen.Clear();
  p.Present();
  return ProgramOutcome::End(0);
}

}  // namespace kevul::launcher
