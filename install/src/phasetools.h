// What the phases share: a text on the message line, and a deletion of
// files whose failure does not stop the run.
#pragma once

#include <string>
#include <string_view>

namespace kevul {
struct Library;
}

namespace kevul::install {

// Shows the text on the message line as a new message (never taken for a
// repeated warning).
void Say(Library& lib, std::string text);

// Deletes the files of the pattern (a read-only one after resetting it);
// true when they went. StatusCode is 0 afterwards.
bool DeleteFiles(Library& lib, std::string_view pattern);

}  // namespace kevul::install
