// The terminal put back when a fatal signal ends the program: the shell's
// modes and the bytes that undo ours, kept where a signal handler reaches
// them. Also whether a terminal session is open in this process.
#pragma once

#include <termios.h>

#include <string>

namespace kevul::terminal {

// One session at a time: the terminal library is process-wide.
bool SessionOpen();
void SetSessionOpen(bool open);

// Arms the handlers of the fatal signals while a session runs, and disarms
// them (the previous dispositions back).
void ArmRescue(int fd, const termios& shellModes, const std::string& undo);
void DisarmRescue();

// Ends the program as an interrupt signal would: the terminal put back (when
// the rescue is armed), nothing more written or saved, and the process ends
// by SIGINT whatever the disposition it was started with.
[[noreturn]] void EndAsInterrupted();

}  // namespace kevul::terminal
