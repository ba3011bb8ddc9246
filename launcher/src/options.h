// Command line of the start program: --machine FILE names the machine
// settings for the whole chain (it becomes KEVUL_MACHINE); --user N is the
// operator's work place (1 to 999, default 1).
#pragma once

#include <string>
#include <vector>

namespace kevul::launcher {

struct Options {
  std::string machine;  // settings file, absolute
  int user = 1;
  std::string error;    // set when the command line is wrong
};

Options ParseOptions(const std::vector<std::string>& args);
// Applies the options to the environment of this process and its chain.
bool ApplyOptions(const Options& options);

}  // namespace kevul::launcher
