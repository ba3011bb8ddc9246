/*
 * Refuses to open a terminal, and says why when given an error string.
 */
#include "terminal.h"

namespace kevul::terminal {

bool Open(TextScreen&, const Settings&, const MachineFacts&, TerminalServices&, std::string* error) {
  if (error) *error = "the terminal is not available in this build";
  return false;
}

}  // namespace kevul::terminal
