// The forms archive as the archive operations take it: closed, opened
// alone, and opened shared again as file 2 with its record buffer.
#pragma once

#include <cstdint>
#include <string>

namespace kevul {

struct Library;

// Closes file 2 and tries the archive exclusively, releasing it at once;
// false when another operator holds it.
bool TestArchiveAlone(Library& lib);
// Opens the archive exclusively as file 2 with its record buffer.
bool OpenArchiveAlone(Library& lib);
// Opens the archive shared as file 2 again, with its record buffer.
void ReopenArchiveShared(Library& lib);
// The length of a file, -1 when it does not open.
std::int64_t FileLength(Library& lib, const std::string& name);

}  // namespace kevul
