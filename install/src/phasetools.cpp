/*
 * Brackets two library calls with the shared status fields they depend on, so callers get a fresh
 * message or a plain yes or no.
 */
#include "phasetools.h"

#include "common/frame/library.h"
#include "common/screen/message.h"
#include "telematic/drives.h"

namespace kevul::install {

void Say(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  lib.shared.StatusCode = 0;
  lib.shared.LastMessageCode = 0;
  ShowMessage(lib);
}

bool DeleteFiles(Library& lib, std::string_view pattern) {
  lib.shared.StatusCode = kKillNoPause;
  KillFiles(lib, pattern);
  // Read before the next line clears the code.
  const bool done = lib.shared.StatusCode == 0;
  lib.shared.StatusCode = 0;
  return done;
}

}  // namespace kevul::install
