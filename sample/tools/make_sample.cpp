// Writes a machine folder of the sample installation (sample/machine_folder.h).
//   make_sample FOLDER [--companies N] [--transfer-year YYYY] [--sources DIR]
// --companies N puts N generated companies in the forms archive in place of
// the sample's (for benchmarks and load tests). The accounting product's
// transfer writes Vendomar's import file in the folder of the transfer
// year, the current year of the machine that runs the suite: today's year
// unless another is given. DIR is the folder sample/ of the source tree
// (default: the one this program was built from).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sample/installation_sources.h"
#include "sample/machine_folder.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  kevul::sample::MachineFolderOptions options;
  options.sources = kevul::sample::SampleSourceFolder();
  std::string folder;
  bool bad = false;
  for (std::size_t i = 0; i < args.size() && !bad; ++i) {
    const bool valued = i + 1 < args.size();
    if (args[i] == "--transfer-year" && valued) {
      options.transferYear = args[++i];
    } else if (args[i] == "--sources" && valued) {
      options.sources = args[++i];
    } else if (args[i] == "--companies" && valued) {
      char* end = nullptr;
      options.companies = std::strtol(args[++i].c_str(), &end, 10);
      bad = *end != '\0' || options.companies < 1;
    } else if (folder.empty() && !args[i].empty() && args[i][0] != '-') {
      folder = args[i];
    } else {
      bad = true;
    }
  }
  if (folder.empty() || bad) {
    std::fprintf(stderr, "usage: make_sample FOLDER [--companies N] [--transfer-year YYYY] [--sources DIR]\n");
    return 2;
  }
  if (options.transferYear.empty()) {
    const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    options.transferYear = std::to_string(static_cast<int>(today.year()));
  }
  const auto result = kevul::sample::WriteMachineFolder(folder, options);
  for (const auto& p : result.problems) std::fprintf(stderr, "make_sample: %s\n", p.c_str());
  for (const auto& w : result.written) std::printf("%s\n", w.c_str());
  return result.ok() ? 0 : 1;
}
