/*
 * Checks the command line at two levels: ParseOptions called directly, and the built program run
 * as a child process with its exit code and standard error captured. RunKevul does the second; its
 * callers pass the arguments and, when wanted, a machine file through the environment.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "options.h"
#include "platform/settings.h"
#include "temp_dir.h"

using namespace kevul;

TEST(LauncherOptions, MachineFileMustExist) {
  testsupport::TempDir dir;
  dir.Write("m.ini", "[machine]\n");
  auto ok = launcher::ParseOptions({"--machine", dir.File("m.ini")});
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.machine, dir.File("m.ini"));
  EXPECT_NE(launcher::ParseOptions({"--machine", dir.File("none.ini")}).error, "");
  EXPECT_NE(launcher::ParseOptions({"-x"}).error, "");
  EXPECT_EQ(launcher::ParseOptions({"--user", "12"}).user, 12);
  // "0" fails the range, "1000" the length, "x" the digit check and "" the check for empty text.
  for (const char* bad : {"0", "1000", "x", ""}) EXPECT_NE(launcher::ParseOptions({"--user", bad}).error, "") << bad;
  EXPECT_EQ(launcher::ParseOptions({}).error, "");
}

// The start program as the operator runs it: settings that are not
// understood are reported line by line and nothing starts.
struct StartRun {
  // Stays -1 when the program could not be started or was ended by a signal.
  int exitCode = -1;
  std::string errors;  // what it wrote on its standard error
};

StartRun RunKevul(const std::vector<std::string>& args, const char* machineEnv = nullptr) {
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  // Without KEVUL_BIN_DIR the program is looked for beside the test's own folder: a test at
  // /b/tests/t runs /b/bin/kevul.
  const std::string exe =
      bin ? std::string(bin) + "/kevul"
          : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "kevul").string();
  int err[2];
  if (::pipe(err) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child gets this list alone, so a machine setting in the tester's own environment cannot
  // change the result.
  std::vector<std::string> env = {"TERM=xterm"};
  if (machineEnv) env.push_back(std::string(kMachineEnv) + "=" + machineEnv);
  std::vector<char*> envp;
  // The pointers are taken once env is complete, because a later push_back could move the strings.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  StartRun r;
  const int rc = ::posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(err[1]);
  char buf[4096];
  // Reading ends when the last write end is closed, which is why the parent closes its own first.
  // It comes before waitpid because a child facing a full pipe would never exit.
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) r.errors.append(buf, static_cast<std::size_t>(n));
  ::close(err[0]);
  if (rc != 0) return r;
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(LauncherOptions, SettingsNotUnderstoodStopTheStartWithEveryLineSaid) {
  testsupport::TempDir dir;
  dir.Write("m.ini", "[machine]\nvideo = purple\n\n[drives]\nC = " + dir.File("missing") +
                         "\nA = " + dir.File("diskette") + ", removable\n[headless]\nkeys = {Foo}{Wait 1e30}\n");
  const StartRun bad = RunKevul({"--machine", dir.File("m.ini")});
  EXPECT_EQ(bad.exitCode, 2);
  for (const char* line : {"line 2: video", "line 5: drive C:", "line 8: keys: unknown key", "line 8: keys: bad {Wait}"})
    EXPECT_NE(bad.errors.find(line), std::string::npos) << line << " in\n" << bad.errors;
  EXPECT_EQ(bad.errors.find("line 6"), std::string::npos) << "a removable drive may be empty";

  const StartRun folder = RunKevul({"--machine", dir.path().string()});
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.errors.find("is a folder"), std::string::npos) << folder.errors;
  // With no arguments ParseOptions has nothing to check, so this refusal comes from the later
  // reading of the settings.
  const StartRun viaEnvironment = RunKevul({}, dir.path().c_str());
  EXPECT_EQ(viaEnvironment.exitCode, 2);
  EXPECT_NE(viaEnvironment.errors.find("is a folder"), std::string::npos) << viaEnvironment.errors;
}
