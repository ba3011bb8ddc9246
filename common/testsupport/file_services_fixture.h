// A headless program with the library context on its own drives: C: (fixed),
// A: (removable) and E: (a write-protected diskette).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul::testsupport {

// Makes a temporary host folder with one subfolder per drive, starts a headless platform on those
// drives and builds a library context over it. The program's side is reached through lib and
// files(), while Write, Read and Exists go straight to the host folder with paths such as
// "c/NAME.TXT". Members are destroyed in reverse order, so lib goes before the blocks and the
// platform it was built on, and the folder goes last.
struct FileServices {
  explicit FileServices(std::string_view keys = {}) {
    for (const char* d : {"c", "a", "e"}) std::filesystem::create_directories(dir.path() / d);
    const MachineSettings settings = MachineSettings()
                                         .IdleLimit(30)
                                         .Drive('C', dir.File("c"))
                                         .Drive('A', dir.File("a"), kRemovable)
                                         .Drive('E', dir.File("e"), kRemovable | kReadOnly)
                                         .Current("C:\\");
    platform = MakeHeadlessPlatform(settings.Build(), keys);
    lib = std::make_unique<Library>(*platform, shared, editor);
  }

  // Bypasses the program's drives, so a test can put a file on write-protected E: too.
  void Write(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(dir.File(rel)).parent_path());
    dir.Write(rel, content);
  }
  std::string Read(const std::string& rel) const { return dir.Read(rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(dir.File(rel)); }
  double Seconds() const { return static_cast<double>(platform->virtualClock()->Micros()) / 1e6; }
  std::string Row(int r) const { return platform->screen.RowText(r); }
  FileTable& files() { return platform->files; }
  // Files of a host folder whose names begin so (temporary copies left behind).
  int CountStartingWith(const std::string& rel, const std::string& prefix) const {
    int n = 0;
    // Looks at one level only and counts subfolders as well as files.
    for (const auto& e : std::filesystem::directory_iterator(dir.File(rel)))
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }

  TempDir dir;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
};

}  // namespace kevul::testsupport
