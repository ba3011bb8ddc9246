#include "terminal_rescue.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace kevul::terminal {

namespace {

// The one piece of mutable process-wide state of the platform. The
// terminal library is process-wide itself (one session at a time), and a
// fatal-signal handler can reach nothing but globals: it needs the shell's
// terminal modes and the bytes that undo ours, so that a killed program
// leaves a usable terminal behind. Armed while a session is open.
constexpr std::array<int, 5> kFatalSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT};
// The shell's exit status of a process ended by SIGINT.
constexpr int kInterruptedExit = 128 + SIGINT;

struct ProcessTerminal {
  bool sessionOpen = false;  // touched only outside handlers
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios shellModes{};
  std::array<char, 512> undo{};
  std::size_t undoLength = 0;
  std::array<struct sigaction, kFatalSignals.size()> previous{};
};
ProcessTerminal gProcessTerminal;  // see above: the signal handler's state

// The shell's terminal back, once (a handler's work: nothing but system calls).
void PutTerminalBack() {
  ProcessTerminal& p = gProcessTerminal;
  if (p.armed) {
    p.armed = 0;
    const ssize_t ignored = ::write(p.fd, p.undo.data(), p.undoLength);
    (void)ignored;
    ::tcsetattr(p.fd, TCSADRAIN, &p.shellModes);
  }
}

void RescueTerminal(int sig) {
  ProcessTerminal& p = gProcessTerminal;
  PutTerminalBack();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &p.previous[i], nullptr);
  ::raise(sig);  // delivered on return, with the previous disposition
}

}  // namespace

void ArmRescue(int fd, const termios& shellModes, const std::string& undo) {
  ProcessTerminal& p = gProcessTerminal;
  if (p.armed) return;
  p.fd = fd;
  p.shellModes = shellModes;
  p.undoLength = std::min(undo.size(), p.undo.size());
  std::memcpy(p.undo.data(), undo.data(), p.undoLength);
  struct sigaction action {};
  action.sa_handler = RescueTerminal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &action, &p.previous[i]);
  p.armed = 1;
}

void DisarmRescue() {
  ProcessTerminal& p = gProcessTerminal;
  if (!p.armed) return;
  p.armed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &p.previous[i], nullptr);
}

void EndAsInterrupted() {
  PutTerminalBack();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(SIGINT, &plain, nullptr);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
  ::raise(SIGINT);
  ::_exit(kInterruptedExit);  // not reached: the signal ends the process
}

bool SessionOpen() { return gProcessTerminal.sessionOpen; }
void SetSessionOpen(bool open) { gProcessTerminal.sessionOpen = open; }

}  // namespace kevul::terminal
