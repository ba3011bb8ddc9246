#include "terminal_probe.h"

#include <curses.h>
#include <term.h>

namespace kevul::terminal {

bool TerminalTypeKnown(const char* type, int fd) {
  int status = 0;
  if (setupterm(type, fd, &status) != OK) return false;
  // Only a look-up: the session's own terminal comes with its screen.
  TERMINAL* probe = cur_term;
  set_curterm(nullptr);
  del_curterm(probe);
  return true;
}

}  // namespace kevul::terminal
