// Writes the sample installation of the accounting product into a host
// folder that stands for the root of drive C:.
//   make_sample FOLDER [--transfer-year YYYY]
#include <cstdio>
#include <string>
#include <vector>

#include "sample/kedro_installation.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string folder, year;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--transfer-year" && i + 1 < args.size()) {
      year = args[++i];
    } else if (folder.empty() && !args[i].empty() && args[i][0] != '-') {
      folder = args[i];
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: make_sample FOLDER [--transfer-year YYYY]\n");
    return 2;
  }
  kevul::sample::Installation installation = kevul::sample::SampleInstallation();
  if (!year.empty() && installation.transfer) installation.transfer->importYear = year;
  const auto result = kevul::sample::WriteInstallation(installation, folder);
  for (const auto& p : result.problems) std::fprintf(stderr, "make_sample: %s\n", p.c_str());
  for (const auto& w : result.written) std::printf("%s\n", w.c_str());
  return result.ok() ? 0 : 1;
}
