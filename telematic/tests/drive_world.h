// A headless program with the library context on a small set of drives:
//   C: fixed, current at its root      A: a diskette, ready
//   B: a second diskette, ready        D: a CD (read-only)
//   E: a write-protected diskette      F: a diskette drive with no diskette
// More settings (machine facts, commands) and another drive list can be
// given.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/library.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul::testsupport {

inline constexpr std::string_view kAllDrives = "CABDEF";

// How each drive of the set behaves.
constexpr unsigned DriveFlagsOf(char letter) {
  switch (letter) {
    case 'A': case 'B': return kRemovable;
    case 'D': return kReadOnly;
    case 'E': return kRemovable | kReadOnly;
    case 'F': return kRemovable | kAbsent;
    default: return kFixed;
  }
}

struct DriveWorld {
  explicit DriveWorld(const MachineSettings& more = {}, std::string_view keys = {}, std::string_view drives = kAllDrives) {
    MachineSettings settings = MachineSettings().IdleLimit(30).Add(more);
    for (char d : drives) {
      const std::string folder(1, static_cast<char>(d - 'A' + 'a'));
      std::filesystem::create_directories(dir.path() / folder);
      settings.Drive(d, dir.File(folder), DriveFlagsOf(d));
    }
    settings.Current(std::string(1, drives.front()) + ":\\");
    platform = MakeHeadlessPlatform(settings.Build(), keys);
    lib = std::make_unique<Library>(*platform, shared, editor);
  }

  // Host paths are the drive letter in lower case, then the DOS path with
  // "/" ("c/USERS/PUBLIC/DESKTOP").
  void Write(const std::string& rel, const std::string& content = "x") const {
    std::filesystem::create_directories(std::filesystem::path(dir.File(rel)).parent_path());
    dir.Write(rel, content);
  }
  void Folder(const std::string& rel) const { std::filesystem::create_directories(dir.File(rel)); }
  std::string Read(const std::string& rel) const { return dir.Read(rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(dir.File(rel)); }
  double Seconds() const { return static_cast<double>(platform->virtualClock()->Micros()) / 1e6; }
  std::string Row(int r) const { return platform->screen.RowText(r); }
  FileTable& files() { return platform->files; }
  TextScreen& screen() { return platform->screen; }

  TempDir dir;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
};

}  // namespace kevul::testsupport
