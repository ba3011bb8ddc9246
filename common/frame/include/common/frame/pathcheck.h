// Path tests: PathCheck answers without ever failing (-1 true, 0 false):
//   "NAME"      a file matches (wildcards allowed; a name whose last four
//               characters hold no "." matches only files without extension)
//   "#FOLDER"   the folder can be made current, and the current one back
//   "%FOLDER"   a sub-folder can be made in it (and is removed again)
//   "@FOLDER"   a file can be made in it (and is removed again)
//   "%@", "@@"  the same with the test name "~.EXE" instead of "~.TMP"
//
// They sit below the screen and file services, which both ask them (the
// message archive's existence, the opens' "created" status).
#pragma once

#include <cstdint>
#include <string_view>

namespace kevul {

struct Library;

std::int16_t PathCheck(Library& lib, std::string_view path);

}  // namespace kevul
