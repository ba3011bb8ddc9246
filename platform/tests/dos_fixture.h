// A DOS world on a temporary folder: drive C: (its host folder "c"), N: an
// alias of C:, A: a removable drive, D: a read-only one, with a settings file
// that helper processes load too. "@DIR@" in the more settings stands for
// the temporary folder.
#pragma once

#include <dirent.h>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul::testing {

inline std::size_t OpenDescriptorCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class DosFixture {
 public:
  explicit DosFixture(const testsupport::MachineSettings& more = {}) {
    for (const char* d : {"c", "a", "d"}) std::filesystem::create_directories(dir.path() / d);
    settingsPath = dir.File("machine.ini");
    std::string text = testsupport::MachineSettings()
                           .Drive('C', "c")
                           .Alias('N', 'C')
                           .Drive('A', "a", testsupport::kRemovable)
                           .Drive('D', "d", testsupport::kReadOnly)
                           .Add(more)
                           .Text();
    for (auto at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@"))
      text.replace(at, 5, dir.path().string());
    dir.Write("machine.ini", text);
    std::vector<std::string> errors;
    settings = Settings::Load(settingsPath, &errors);
    world = DosWorld(settings, &errors);
    settingErrors = errors;
  }

  // Host path below drive C:'s folder.
  std::string Host(const std::string& rel) const { return dir.File("c/" + rel); }
  void WriteC(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
    dir.Write("c/" + rel, content);
  }
  std::string ReadC(const std::string& rel) const { return dir.Read("c/" + rel); }
  bool ExistsC(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  testsupport::TempDir dir;
  std::string settingsPath;
  Settings settings;
  std::vector<std::string> settingErrors;
  DosWorld world;
  FileTable files{&world};
};

}  // namespace kevul::testing
