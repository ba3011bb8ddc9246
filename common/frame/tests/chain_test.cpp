/*
 * Checks that the block, the open files and the screen survive a chain from A to B and back, first
 * inside one process and then with real executables. The fixture writes a map, an archive and
 * machine settings into a temporary folder, and both ways of running use the same settings. The
 * programs check what they receive and report through the exit code, the screen and the archive,
 * which the tests then read. Target names and the bytes of the shared block are tested separately.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include "chain_programs.h"
#include "common/frame/program.h"
#include "platform/handover.h"
#include "machine_settings.h"
#include "temp_dir.h"

// Passed to posix_spawn, which is how the variable set in RunProcess reaches the child.
extern char** environ;

using namespace kevul;

namespace {

// The suite's executables: beside the tests' own folder, or where ctest says.
std::string BinDir() {
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  return bin ? bin : ExecutableDir() + "/../bin";
}

// Records are 80 bytes without line ends, so record r starts at (r - 1) * 80: record 4 at 240,
// record 5 at 320.
std::string Records() {
  std::string out;
  for (int r = 1; r <= 5; ++r) {
    std::string rec = "RECORD " + std::to_string(r);
    rec.resize(80, ' ');
    out += rec;
  }
  return out;
}

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A reads 10 bytes and leaves the position at 11, B reads 5 more and leaves it at 16; both
    // programs check these numbers.
    dir.Write("MAP.TXT", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    dir.Write("KEVULARC", Records());
    // A changes to this folder before it chains, and B checks that it is still current.
    std::filesystem::create_directories(dir.path() / "SUB");
  }
  // The test executables are not named after their programs, so each needs its own "programs" key.
  // "kevulz" gets none here, which makes it the missing target.
  testsupport::MachineSettings Machine(const std::string& mode = "") const {
    const std::string bin = BinDir();
    return testsupport::MachineSettings()
        .Keys("")
        .Set("headless", "dump", dir.File("dump.txt"))
        .Set("test", "map", dir.File("MAP.TXT"))
        .Set("test", "archive", dir.File("KEVULARC"))
        .Set("test", "mode", mode)
        .Set("programs", "kevula", bin + "/chain_test_a")
        .Set("programs", "kevulb", bin + "/chain_test_b")
        .Add(morePrograms)
        .Drive('C', dir.path().string())
        .Current("C:\\");
  }
  // Gives the exit code, or -1 when the child did not start or was ended by a signal. An exec
  // keeps the process id, so waiting for A's process yields the code of the last program in the
  // chain.
  int RunProcess(const std::string& mode = "") {
    dir.Write("machine.ini", Machine(mode).Text());
    const std::string exe = BinDir() + "/chain_test_a";
    setenv(kMachineEnv, dir.File("machine.ini").c_str(), 1);
    char* argv[] = {const_cast<char*>("KEVULA"), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ);
    // The child already has its copy; removing the variable keeps it out of later tests in this
    // process.
    unsetenv(kMachineEnv);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  testsupport::TempDir dir;
  testsupport::MachineSettings morePrograms;  // more [programs] keys
};

TEST_F(ChainTest, InOneProcessTheBlockAndFilesSurviveAndComeBack) {
  ProgramTable table;
  table.Add("KEVULA", testprograms::ProgramA);
  table.Add("KEVULB", testprograms::ProgramB);
  auto platform = MakeHeadlessPlatform(Machine().Build());
  SharedBlock shared;
  const ChainRecord run = RunChainInProcess(table, "KEVULA", *platform, shared);
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVULA", "KEVULB", "KEVULA"}));
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(run.exitCode, 0) << platform->screen.RowText(2);
  EXPECT_EQ(shared.MessageText, "B: ok");
  // A set 7 and B added 100.
  EXPECT_EQ(shared.ProgramArgument, 107);
  // B wrote record 4; the next line shows that record 5 was not touched.
  EXPECT_EQ(dir.Read("KEVULARC").substr(240, 12), "WRITTEN BY B");
  EXPECT_EQ(dir.Read("KEVULARC").substr(320, 8), "RECORD 5");
}

TEST_F(ChainTest, AsRealExecutablesTheBlockAndFilesSurviveAndComeBack) {
  ASSERT_EQ(RunProcess(), 0) << dir.Read("dump.txt");
  const std::string dump = dir.Read("dump.txt");
  EXPECT_NE(dump.find("--- KEVULA chains to C:\\KEVUL\\KEVULB"), std::string::npos);
  EXPECT_NE(dump.find("--- KEVULB chains to C:\\KEVUL\\KEVULA"), std::string::npos);
  EXPECT_NE(dump.find("A back: B: ok"), std::string::npos) << dump;
  // B's screen lines survived into A's last screen.
  EXPECT_NE(dump.rfind("B started"), dump.find("B started")) << dump;
  EXPECT_EQ(dir.Read("KEVULARC").substr(240, 12), "WRITTEN BY B");
}

TEST_F(ChainTest, MissingTargetShowsAMessageAndLosesNothing) {
  ProgramTable table;
  table.Add("KEVULA", testprograms::ProgramA);
  auto platform = MakeHeadlessPlatform(Machine("missing").Build());
  SharedBlock shared;
  const ChainRecord run = RunChainInProcess(table, "KEVULA", *platform, shared);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(platform->screen.RowText(25).substr(0, 27), "*Programma KEVULZ non trova");
  EXPECT_TRUE(platform->files.IsOpen(2));
  // Still A's value: B, which would have added 100, did not run.
  EXPECT_EQ(shared.ProgramArgument, 7);

  EXPECT_EQ(RunProcess("missing"), 1);
  EXPECT_NE(dir.Read("dump.txt").find("--- KEVULA chains to C:\\KEVUL\\KEVULZ"), std::string::npos);
  EXPECT_EQ(dir.Read("KEVULARC"), Records());

  // A target that is there but cannot be started fails the same way.
  dir.Write("BADPROG", "not a program");
  // The execute permission lets the file pass the test made before the hand-over, so the failure
  // comes from the exec itself, after the files were exported.
  std::filesystem::permissions(dir.path() / "BADPROG", std::filesystem::perms::owner_all);
  morePrograms.Set("programs", "kevulz", dir.File("BADPROG"));
  EXPECT_EQ(RunProcess("missing"), 1);
  EXPECT_EQ(dir.Read("KEVULARC"), Records());
}

// A null name marks a target that must be refused. "KEVUL;rm" is exactly 8 characters long, so it
// is the semicolon that refuses it, while "TOOLONGNAME" fails on its 11 characters.
TEST(ChainTarget, NamesTheProgramAfterTheFolder) {
  struct Case { const char* target; const char* name; };
  const Case cases[] = {
      {"C:\\KEVUL\\KEVUL3", "KEVUL3"}, {"KEVUL", "KEVUL"}, {"c:kevul0.exe", "KEVUL0"},
      {"\\KEVUL\\KEVUL1  ", "KEVUL1"}, {"", nullptr}, {"C:\\KEVUL\\", nullptr},
      // Only the name counts: a chain never leaves the program folder.
      {"C:\\KEVUL\\..\\..\\etc", "ETC"},
      {"C:\\A\\TOOLONGNAME", nullptr}, {"KEVUL;rm", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = ChainProgramName(c.target);
    if (c.name) {
      EXPECT_EQ(got.value_or("<none>"), c.name) << c.target;
    } else {
      EXPECT_FALSE(got.has_value()) << c.target;
    }
  }
}

// The values are ones a careless encoding would spoil: negative numbers, bytes of 0xFF, and -0.1,
// which has no exact binary form and so must come back bit for bit to compare equal.
TEST(SharedBlockBytes, RoundTripAndRefuseDamage) {
  SharedBlock b;
  b.MessageText = "09CKEVULMSG@@12";
  b.QuadroBases.assign(200, '\xFF');
  b.FieldValue = -0.1;
  b.KeyCode = -31000;
  b.ReturnStatus = -102;
  b.ParameterRecord.assign(1120, 'P');
  b.InstallerMode = -12;
  const std::string bytes = SerializeSharedBlock(b);
  SharedBlock back;
  ASSERT_TRUE(DeserializeSharedBlock(bytes, back));
  EXPECT_EQ(back, b);

  // Holds a known text, to show that a refused decode leaves it in place.
  SharedBlock untouched;
  untouched.MessageText = "keep";
  std::string error;
  // Nothing at all, 8 bytes, half, and all but the last byte; a surplus byte is tried after the
  // loop.
  for (std::size_t cut : {std::size_t{0}, std::size_t{8}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_FALSE(DeserializeSharedBlock(bytes.substr(0, cut), untouched, &error)) << cut;
    EXPECT_EQ(untouched.MessageText, "keep");
  }
  EXPECT_FALSE(DeserializeSharedBlock(bytes + "x", untouched, &error));
}

}  // namespace
