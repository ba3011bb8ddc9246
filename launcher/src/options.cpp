/*
 * Turns the arguments into an Options value and stops at the first fault, which it reports in the
 * error field instead of throwing. ApplyOptions then passes the checked path on through the
 * environment.
 */
#include "options.h"

#include <cstdlib>
#include <filesystem>

#include "platform/settings.h"

namespace kevul::launcher {

namespace {

constexpr int kLastUser = 999;

bool ParseUser(const std::string& text, int& user) {
  // At most three digits get through, so stoi cannot throw; "007" gives 7, while "000" fails the
  // range check below.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  user = std::stoi(text);
  return user >= 1 && user <= kLastUser;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--machine" && i + 1 < args.size()) {
      o.machine = args[++i];
    } else if (a.rfind("--machine=", 0) == 0) {
      o.machine = a.substr(10);
    } else if (a == "--user" && i + 1 < args.size() && ParseUser(args[i + 1], o.user)) {
      ++i;
    } else {
      o.error = "usage: kevul [--machine SETTINGS-FILE] [--user N]";
      return o;
    }
  }
  if (!o.machine.empty()) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(o.machine, ec);
    if (!ec && std::filesystem::is_directory(abs, ec)) {
      o.error = "machine settings " + o.machine + " is a folder, not a settings file";
      return o;
    }
    // An error from either call above also ends here, so a path that cannot be examined counts as
    // not found.
    if (ec || !std::filesystem::is_regular_file(abs, ec)) {
      o.error = "machine settings not found: " + o.machine;
      return o;
    }
    o.machine = abs.lexically_normal().string();
  }
  return o;
}

bool ApplyOptions(const Options& options) {
  // Without --machine a value already in the environment stays in force.
  if (options.machine.empty()) return true;
  return ::setenv(kMachineEnv, options.machine.c_str(), 1) == 0;
}

}  // namespace kevul::launcher
