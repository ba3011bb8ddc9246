// Private seam to the terminal back-end (ncursesw). Only platform sources
// include this; no other folder sees the terminal library.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/screen.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace kevul::terminal {

struct TerminalServices {
  std::unique_ptr<Display> display;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<MouseDriver> mouse;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Tones> tones;
  std::shared_ptr<void> session;  // ends the terminal session when released
  // Leave the terminal in its normal modes, screen kept, before an exec;
  // take it back when the exec failed.
  std::function<void()> suspend;
  std::function<void()> resume;
};

// The terminal a session runs on: normally the process's own standard input
// and output; the benchmark and the tests use a pseudo-terminal.
struct Device {
  int inFd = 0;
  int outFd = 1;
  std::string termType;        // terminal type; "" takes TERM
  bool restoreOnSignals = true;  // put the terminal back on fatal signals
  int resizeWaitMillis = 200;    // after asking a small terminal for 80 x 25
};

// Opens the terminal for the screen; false with a message when it cannot.
// Only one session is open at a time in a process.
bool Open(TextScreen& screen, const Settings& settings, const MachineFacts& machine,
          TerminalServices& out, std::string* error);
bool OpenDevice(const Device& device, TextScreen& screen, const Settings& settings,
                const MachineFacts& machine, TerminalServices& out, std::string* error);

}  // namespace kevul::terminal
