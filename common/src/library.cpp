/*
 * Picks the starting folder: the headless setting wins over the DOS one, and an empty value
 * becomes ".".
 */
#include "common/library.h"

namespace kevul {

Library::Library(Platform& p, SharedBlock& s, EditorBlock& e) : platform(p), shared(s), editor(e) {
  const auto& settings = p.settings();
  currentFolder = settings.GetOr("headless", "folder", settings.GetOr("dos", "current-folder", "."));
  if (currentFolder.empty()) currentFolder = ".";
}

}  // namespace kevul
