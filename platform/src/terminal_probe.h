// Whether the terminal database knows a terminal type. Kept apart from the
// back-end: the terminfo header defines a macro for every capability name.
#pragma once

namespace kevul::terminal {

bool TerminalTypeKnown(const char* type, int fd);

}  // namespace kevul::terminal
