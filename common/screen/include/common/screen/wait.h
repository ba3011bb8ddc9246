// The library's timed waits on the PC's timer, which runs from 0 to 86400
// seconds and starts again at midnight: the time waited is summed step by
// step, so that a wait across midnight lasts as long as any other. A wait
// of a day or more is cut to one day.
#pragma once

#include <string>

namespace kevul {

struct Library;

// Waits the given seconds, then empties the type-ahead buffer so that keys
// pressed meanwhile are dropped.
void WaitSeconds(Library& lib, float seconds);

// A pause: ends after the seconds, or earlier when a key is pressed (the key
// is taken). Returns the key that ended it ("" when the time ran out).
std::string PauseForKey(Library& lib, double seconds);
// The same pause; true when a key ended it.
bool PauseOrKey(Library& lib, double seconds);

// Waits, as long as it takes, for a key, and returns it; the screen is
// presented while it waits.
std::string WaitForAnyKey(Library& lib);

}  // namespace kevul
