// The frame of the generator programs: read the description, write the
// file only when it has no faults, report the faults on the error output.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kevul::tools {

struct Generated {
  std::string bytes;
  std::vector<std::string> problems;
};

inline int GeneratorMain(int argc, char** argv, const char* name,
                         const std::function<Generated(std::string_view)>& generate) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION OUTPUT\n", name);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, argv[1]);
    return 1;
  }
  const std::string description{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Generated g = generate(description);
  for (const std::string& p : g.problems) std::fprintf(stderr, "%s: %s: %s\n", name, argv[1], p.c_str());
  if (!g.problems.empty()) return 1;
  // Written beside the target and moved over it, so that a failed write
  // leaves nothing half made.
  const std::filesystem::path target = argv[2];
  const std::filesystem::path temporary = target.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << g.bytes;
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", name, argv[2]);
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot write %s\n", name, argv[2]);
    std::filesystem::remove(temporary, ec);
    return 1;
  }
  return 0;
}

}  // namespace kevul::tools
