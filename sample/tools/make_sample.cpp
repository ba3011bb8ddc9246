// Writes the sample installation of the accounting product into a host
// folder that stands for the root of drive C:.
//   make_sample FOLDER [--transfer-year YYYY]
// The transfer batch writes Vendomar's import file in the folder of the
// transfer year, the current year of the machine that runs the suite: today's
// year unless another is given.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/codetables.h"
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
  if (year.empty()) {
    const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    year = std::to_string(static_cast<int>(today.year()));
  }
  if (installation.transfer) installation.transfer->importYear = year;
  const auto result = kevul::sample::WriteInstallation(installation, folder);
  for (const auto& p : result.problems) std::fprintf(stderr, "make_sample: %s\n", p.c_str());
  for (const auto& w : result.written) std::printf("%s\n", w.c_str());
  if (!result.ok()) return 1;
  // The suite's own code tables, in its program folder.
  const std::filesystem::path kevul = std::filesystem::path(folder) / "KEVUL";
  std::filesystem::create_directories(kevul);
  const std::pair<std::string_view, std::string> tables[] = {
      {kevul::kPlaceTable, kevul::SamplePlaceTable()},
      {kevul::kOfficeTable, kevul::SampleOfficeTable()},
      {kevul::kPaymentCodeTable, kevul::SamplePaymentCodeTable()},
  };
  for (const auto& [name, bytes] : tables) {
    std::ofstream out(kevul / std::string(name), std::ios::binary);
    out << bytes;
    if (!out) {
      std::fprintf(stderr, "make_sample: cannot write %s\n", std::string(name).c_str());
      return 1;
    }
    std::printf("C:\\KEVUL\\%s\n", std::string(name).c_str());
  }
  return 0;
}
