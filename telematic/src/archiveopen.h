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
// Opens the archive shared as file 2 again, with its record buffer (a
// missing archive stays missing).
void ReopenArchiveShared(Library& lib);
// What a forms archive file looks like from outside: missing (or empty),
// damaged (not whole records, or no directory record first), or sound.
enum class ArchiveShape { Missing, Damaged, Sound };
ArchiveShape ArchiveShapeOf(Library& lib, const std::string& name);

// The length of a file, -1 when it does not open.
std::int64_t FileLength(Library& lib, const std::string& name);

}  // namespace kevul
