// Showing the 80 x 25 screen through the terminal back-end, on a
// pseudo-terminal whose output a thread reads away as a terminal would.
// FullScreenForm: a new page, every cell changed, a few colour runs a row;
// FullScreenEveryCellNewColour: the worst case, every cell in another
// colour than its neighbour (each costs the terminal library a colour
// change); OneRow: a program rewrites one row; Unchanged: a key poll with
// nothing new to show.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "terminal.h"

namespace {

struct PtySession {
  int master = -1, slave = -1;
  std::thread drain;
  kevul::TextScreen screen;
  kevul::terminal::TerminalServices services;
  bool ok = false;

  PtySession() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
    drain = std::thread([fd = master] {
      char buf[65536];
      while (::read(fd, buf, sizeof buf) > 0) {
      }
    });
    kevul::terminal::Device device;
    device.inFd = device.outFd = slave;
    device.termType = "xterm-256color";
    device.restoreOnSignals = false;
    std::string error;
    ok = kevul::terminal::OpenDevice(device, screen, {}, {}, services, &error);
  }
  ~PtySession() {
    services = {};
    if (slave >= 0) ::close(slave);  // the drain thread's read ends
    if (drain.joinable()) drain.join();
    if (master >= 0) ::close(master);
  }
};

void Fill(kevul::TextScreen& s, int seed) {
  for (int r = 1; r <= kevul::TextScreen::kRows; ++r)
    for (int c = 1; c <= kevul::TextScreen::kCols; ++c) {
      const int i = r * 80 + c + seed;
      const auto ch = static_cast<std::uint8_t>(seed % 2 ? 0xB0 + i % 48 : 'A' + i % 26);
      s.Set(r, c, kevul::Cell{ch, static_cast<std::uint8_t>((i * 7 + seed) & 0x7F)});
    }
}

void BM_FullScreenEveryCellNewColour(benchmark::State& state) {
  PtySession t;
  if (!t.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  kevul::TextScreen frames[2];
  Fill(frames[0], 0);
  Fill(frames[1], 1);
  int n = 0;
  for (auto _ : state) t.services.display->Present(frames[n++ & 1]);
}
BENCHMARK(BM_FullScreenEveryCellNewColour);

// A form page: four colour runs a row, new text in every cell.
void FillForm(kevul::TextScreen& s, int seed) {
  for (int r = 1; r <= kevul::TextScreen::kRows; ++r)
    for (int c = 1; c <= kevul::TextScreen::kCols; ++c) {
      const int i = r * 80 + c + seed;
      const auto ch = static_cast<std::uint8_t>(seed % 2 ? 0xB0 + i % 48 : 'A' + i % 26);
      const int run = (c - 1) / 20 + seed;
      s.Set(r, c, kevul::Cell{ch, static_cast<std::uint8_t>(run % 2 ? 0x1E : 0x70 + run % 8)});
    }
}

void BM_FullScreenForm(benchmark::State& state) {
  PtySession t;
  if (!t.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  kevul::TextScreen frames[2];
  FillForm(frames[0], 0);
  FillForm(frames[1], 1);
  int n = 0;
  for (auto _ : state) t.services.display->Present(frames[n++ & 1]);
}
BENCHMARK(BM_FullScreenForm);

void BM_OneRow(benchmark::State& state) {
  PtySession t;
  if (!t.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  Fill(t.screen, 0);
  t.services.display->Present(t.screen);
  int n = 0;
  for (auto _ : state) {
    t.screen.SetColor(n % 16, (n / 16) % 8);
    t.screen.PrintAt(n % 25 + 1, 1, std::string(80, static_cast<char>('a' + n % 26)));
    t.services.display->Present(t.screen);
    ++n;
  }
}
BENCHMARK(BM_OneRow);

void BM_Unchanged(benchmark::State& state) {
  PtySession t;
  if (!t.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  Fill(t.screen, 0);
  for (auto _ : state) benchmark::DoNotOptimize(t.services.keyboard->Poll());
}
BENCHMARK(BM_Unchanged);

}  // namespace

BENCHMARK_MAIN();
