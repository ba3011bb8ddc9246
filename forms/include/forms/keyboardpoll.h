// A look at the keyboard between the steps of a long operation, so that
// the operator can stop it with Esc.
#pragma once

namespace kevul {

struct Library;

// One poll of keyboard and mouse without waiting: whether the key taken
// was Esc. KeyCode is left as it was.
bool EscPressed(Library& lib);

}  // namespace kevul
