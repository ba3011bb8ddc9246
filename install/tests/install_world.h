// A headless machine for the installer's tests: drive C (fixed) with the
// program folder C:\KEVUL current, a diskette drive A; more fixed drives
// (each on its own host folder) and settings can be given. Host paths are the drive letter in lower case,
// then the DOS path with "/" ("c/KEVUL/KEVULPAR").
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct InstallWorld {
  explicit InstallWorld(MachineSettings more = {}, std::string_view keys = {}, std::string_view fixedDrives = {}) {
    Folder("c/KEVUL");
    Folder("a");
    MachineSettings drives;
    for (const char d : fixedDrives) {
      const std::string folder(1, static_cast<char>(d - 'A' + 'a'));
      Folder(folder);
      drives.Drive(d, dir.File(folder));
    }
    MachineSettings settings = MachineSettings()
                                   .IdleLimit(600)
                                   .Clock("2026-12-27 09:05:07")
                                   .Drive('C', dir.File("c"))
                                   .Drive('A', dir.File("a"), kRemovable)
                                   .Current("C:\\KEVUL")
                                   .Add(drives)
                                   .Add(more);
    platform = MakeHeadlessPlatform(settings.Build(), keys);
    lib = std::make_unique<Library>(*platform, shared, editor);
    startMicros = platform->virtualClock()->Micros();
  }

  void Write(const std::string& rel, const std::string& content = "x") const {
    std::filesystem::create_directories(std::filesystem::path(dir.File(rel)).parent_path());
    dir.Write(rel, content);
  }
  void Folder(const std::string& rel) const { std::filesystem::create_directories(dir.File(rel)); }
  std::string Read(const std::string& rel) const { return dir.Read(rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(dir.File(rel)); }
  std::string Host(const std::string& rel) const { return dir.File(rel); }
  // Virtual seconds since the machine started.
  double Seconds() const { return static_cast<double>(platform->virtualClock()->Micros() - startMicros) / 1e6; }
  std::string Row(int r) const { return platform->screen.RowText(r); }
  std::string ShownRow(int r) const { return platform->ShownScreen().RowText(r); }

  TempDir dir;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  std::int64_t startMicros = 0;
};

}  // namespace kevul::testsupport
