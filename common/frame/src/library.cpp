/*
 * Binds a program's platform and blocks by reference; they must outlive it.
 */
#include "common/frame/library.h"

namespace kevul {

Library::Library(Platform& p, SharedBlock& s, EditorBlock& e) : platform(p), shared(s), editor(e) {}

}  // namespace kevul
