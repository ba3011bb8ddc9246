// Writes a forms archive KEVULARC from its readable description
// (forms/archivewriter.h).
//   make_archive DESCRIPTION OUTPUT
// A description with faults is refused, each fault named by its line, and
// nothing is written.
#include <cstdio>

#include "forms/archivewriter.h"
#include "generator_main.h"

int main(int argc, char** argv) {
  return kevul::tools::GeneratorMain(argc, argv, "make_archive", [](std::string_view description) {
    const kevul::ArchiveFileResult r = kevul::WriteArchiveFile(description);
    return kevul::tools::Generated{r.bytes, r.problems};
  });
}
