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

}  // namespace kevul::terminal
