/*
 * These tests run the transfer program on a headless platform whose drive C is a temporary folder
 * and whose clock is virtual, then check the shared block, the screen, the files and the elapsed
 * time. A test first sets keys, clock, settings and batch text, because the platform reads its
 * settings when it is built, and then calls Run. A hook on the idle clock lets a test write or
 * release files while the program waits, and notes when the end message appears. The last test
 * starts the built executable instead and reads the result from its screen dump.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/base/blocks.h"
#include "platform/cp437.h"
#include "platform/handover.h"
#include "sample/kedro_installation.h"
#include "machine_settings.h"
#include "temp_dir.h"
#include "transfer/transfer.h"

// Passed to posix_spawn, so variables set with setenv just before the spawn reach the child.
extern char** environ;

using namespace kevul;
using namespace kevul::literals;
namespace fs = std::filesystem;

namespace {

// Must agree with the year in clockStart and in kImportFolder, or the program would look in
// another folder than the tests write to.
constexpr const char* kYear = "2026";
const std::string kImportFolder = "QARN-PLT/2026/IVA-2026";

// Fills the text up to a full screen row, so comparing with Row also proves that nothing is left
// over to its right. A text longer than the row would be cut.
std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(TextScreen::kCols, ' ');
  return row;
}

// The program's messages start at column 33, after 32 blanks.
std::string Indented(std::string_view text) { return Padded(std::string(32, ' ') + std::string(text)); }

class TransferTest : public ::testing::Test {
 protected:
  // Reads the fields at the moment of the call, so changing them later does not affect a platform
  // already built. Calling it again gives a second platform over the same folder, which some tests
  // use as another program holding a file.
  testsupport::MachineSettings Machine() const {
    return testsupport::MachineSettings()
        .Keys(keys)
        .Clock(clockStart)
        .Add(more)
        .Drive('C', dir.path().string())
        .Current(current);
  }
  // Seconds counts from here, and the hook belongs to this platform's clock, so a new platform
  // needs this call again.
  void StartPlatform() {
    platform = MakeHeadlessPlatform(Machine().Build());
    VirtualClock* vc = platform->virtualClock();
    HeadlessInput* in = platform->input();
    startMicros = vc->Micros();
    // Keeps the script's pacing and lets a test act at given virtual times.
    vc->SetIdleHook([this, vc, in] {
      in->OnIdle(vc->idleStep);
      // Looked up at each idle step, so a test may set onIdle after the platform has started.
      if (onIdle) onIdle(Seconds());
      // Keeps only the first time the end message is seen on row 1. It stays empty when the
      // transfer fails, and a loop over cases must reset it.
      if (!finishedAt && platform->screen.RowText(1).find("terminato") != std::string::npos) finishedAt = Seconds();
    });
  }
  double Seconds() const { return static_cast<double>(platform->virtualClock()->Micros() - startMicros) / 1e6; }

  void InstallBatch(const sample::TransferBatch& batch) { InstallBatchText(sample::BuildTransferBatch(batch)); }
  // Writes to the path that TransferBatchPath gives for drive C. Without this call the program
  // finds no batch.
  void InstallBatchText(const std::string& text) {
    fs::create_directories(dir.path() / "VIVIR");
    dir.Write("VIVIR/KEDROTRA.BAT", text);
  }
  static sample::TransferBatch BatchWritingImport(std::string year = kYear) {
    sample::TransferBatch b;
    b.importYear = std::move(year);
    return b;
  }
  void WriteImport(const std::string& name, const std::string& content) const {
    fs::create_directories(dir.path() / kImportFolder);
    dir.Write(kImportFolder + "/" + name, content);
  }
  bool ImportExists(const std::string& name) const { return fs::exists(dir.path() / kImportFolder / name); }

  // Starts a platform only if there is none, so a test can open files or draw on the screen
  // beforehand. A loop must reset the platform, or the next case would go on with the used clock
  // and screen.
  ProgramOutcome Run() {
    if (!platform) StartPlatform();
    return TransferProgram(*platform, shared);
  }
  // Holds for success and failure alike. ReturnStatus is left to the caller, since it is what
  // tells the two apart.
  void ExpectChainedBack(const ProgramOutcome& out) const {
    EXPECT_EQ(out.kind, ProgramOutcome::Kind::Chain);
    EXPECT_EQ(out.target, "KEVUL");
    EXPECT_EQ(shared.NextProgram, 0);
    EXPECT_EQ(shared.CurrentProgram, 7);
    EXPECT_EQ(shared.TransferYear, kYear);
    // Guards the index below. The assertion leaves only this helper, not the calling test.
    ASSERT_GE(shared.ParameterRecord.size(), 81u);
    EXPECT_EQ(shared.ParameterRecord[80], '*');
  }
  std::string Row(int row) const { return platform->screen.RowText(row); }

  testsupport::TempDir dir;
  std::string keys;
  std::string clockStart = "2026-03-15 10:00:00";
  std::string current = "C:\\";
  testsupport::MachineSettings more;  // more settings, before the drives
  std::unique_ptr<Platform> platform;
  // NextProgram and CurrentProgram start at 1, so the expected 0 and 7 can only come from the
  // program's own writes.
  SharedBlock shared = [] {
    SharedBlock b;
    b.ReturnStatus = kTransferRequested;
    b.NextProgram = 1;
    b.CurrentProgram = 1;
    return b;
  }();
  std::int64_t startMicros = 0;
  std::function<void(double)> onIdle;
  std::optional<double> finishedAt;
};

TEST(TransferNames, BatchCommandAndImportPattern) {
  EXPECT_EQ(TransferBatchPath("D:"), "D:\\VIVIR\\KEDROTRA.BAT");
  // The command names no drive before the path; the drive goes in as the last argument.
  EXPECT_EQ(TransferBatchCommand("D:"), "\\VIVIR\\KEDROTRA 4 D:");
  EXPECT_EQ(ImportFilePattern("D:", "2026"), "D:\\QARN-PLT\\2026\\IVA-2026\\IMPOR*.TXT");
}

TEST_F(TransferTest, BatchThatWritesTheImportFileIsDoneAndShowsTheEndMessage) {
  current = "C:\\KEVUL";
  fs::create_directories(dir.path() / "KEVUL");
  InstallBatch(BatchWritingImport());
  // A record longer than 81 characters shows that only column 81 is replaced: 80 p, the star, then
  // the remaining 79 p.
  shared.ParameterRecord = std::string(160, 'p');
  StartPlatform();
  // Opened before the run to show that the program closes files its caller left open.
  ASSERT_EQ(platform->files.Open(2, "C:\\KEVUL\\ARCHIVIO", OpenSpec{}), DosError::None);

  const ProgramOutcome out = Run();
  ExpectChainedBack(out);
  EXPECT_EQ(shared.ReturnStatus, kTransferRequested);
  EXPECT_EQ(shared.ParameterRecord, std::string(80, 'p') + "*" + std::string(79, 'p'));
  EXPECT_FALSE(platform->files.IsOpen(2));
  EXPECT_TRUE(ImportExists("IMPORT01.TXT"));

  EXPECT_EQ(Row(1), Indented("Trasferimento agli archivi Vendomar terminato"));
  // The waiting text on row 2 must be gone once the end message shows.
  EXPECT_EQ(Row(2), Padded(std::string(32, ' ')));
  EXPECT_EQ(Row(4), Padded(std::string(32, ' ') + std::string("Al termine dell'operazione si potrà aprire il"_cp)));
  EXPECT_EQ(Row(5), Padded(std::string(32, ' ') + "programma \"IVA\" di Vendomar."));
  EXPECT_EQ(platform->screen.At(1, 33).attr, MakeAttribute(15, 0));
  EXPECT_EQ(platform->screen.At(4, 33).attr, MakeAttribute(7, 0));
  // Found at once, complete at the first pass of the second wait, then the
  // closing pause.
  ASSERT_TRUE(finishedAt.has_value());
  EXPECT_NEAR(*finishedAt, 3, 0.1);
  EXPECT_NEAR(Seconds(), 5, 0.1);
  EXPECT_TRUE(platform->recordedTones()->records.empty());
}

TEST_F(TransferTest, WhileWaitingTheStatusLinesShow) {
  InstallBatch(BatchWritingImport());
  std::string row1, row2;
  int cursorRow = 0, cursorCol = 0;
  onIdle = [&](double) {
    // A row comes back at full width and so is never empty after the first capture, which makes
    // row1 the flag that keeps the first idle step's view.
    if (!row1.empty()) return;
    row1 = Row(1);
    row2 = Row(2);
    cursorRow = platform->screen.CursorRow();
    cursorCol = platform->screen.CursorCol();
  };
  Run();
  EXPECT_EQ(row1, Indented("Trasferimento archivi da KEVUL a Vendomar..."));
  EXPECT_EQ(row2, Indented("(può durare anche alcuni minuti)"_cp));
  EXPECT_EQ(cursorRow, 3);
  EXPECT_EQ(cursorCol, 1);
}

TEST_F(TransferTest, MissingBatchFailsWithItsMessageAndTone) {
  const ProgramOutcome out = Run();
  ExpectChainedBack(out);
  EXPECT_EQ(shared.ReturnStatus, kTransferFailed);
  EXPECT_EQ(Row(1).substr(32, 42), "*Procedura di trasferimento non installata");
  EXPECT_EQ(Row(1).substr(0, 32), std::string(32, ' '));
  EXPECT_EQ(platform->screen.At(1, 33).attr, MakeAttribute(15, 0));
  EXPECT_EQ(platform->recordedTones()->records, (std::vector<ToneRecord>{{876, 2}}));
  // Ten seconds for the message, two before the chain; the tone's two ticks.
  EXPECT_NEAR(Seconds(), 12.1, 0.1);
  EXPECT_FALSE(fs::exists(dir.path() / "QARN-PLT"));
}

TEST_F(TransferTest, AKeyCutsTheMessageWaitShort) {
  keys = "x";
  Run();
  EXPECT_EQ(shared.ReturnStatus, kTransferFailed);
  // Without the ten seconds for the message, only the two-second pause and the short tone remain,
  // about 2.1 s.
  EXPECT_LT(Seconds(), 3);
}

TEST_F(TransferTest, FolderOfTheBatchNameDoesNotCountAsTheBatch) {
  fs::create_directories(dir.path() / "VIVIR/KEDROTRA.BAT");
  Run();
  EXPECT_EQ(shared.ReturnStatus, kTransferFailed);
  EXPECT_NE(Row(1).find("non installata"), std::string::npos);
}

TEST_F(TransferTest, BatchThatDoesNotFinishFailsWithoutWaiting) {
  struct Case {
    const char* what;
    std::string batch;
  };
  // After CLS the second ECHO lands on row 2, where the program expects "Fin" at column 1, in that
  // case. " Fine" puts a blank at column 1 and so counts as not finished.
  const Case cases[] = {
      {"other text on row 2", "@ECHO OFF\r\nCLS\r\nECHO Trasferimento\r\nECHO Errore nei dati\r\n"},
      {"nothing printed", "@ECHO OFF\r\nCLS\r\n"},
      {"Fin not at column 1", "@ECHO OFF\r\nCLS\r\nECHO Trasferimento\r\nECHO  Fine\r\n"},
      {"lower case", "@ECHO OFF\r\nCLS\r\nECHO Trasferimento\r\nECHO fine\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform.reset();
    finishedAt.reset();
    shared.ReturnStatus = kTransferRequested;
    InstallBatchText(c.batch);
    const ProgramOutcome out = Run();
    ExpectChainedBack(out);
    EXPECT_EQ(shared.ReturnStatus, kTransferFailed);
    EXPECT_EQ(Row(1).find("Vendomar"), std::string::npos);
    EXPECT_EQ(Row(1).find("non installata"), std::string::npos);
    EXPECT_TRUE(platform->recordedTones()->records.empty());
    // Only the closing pause of two seconds passes: neither the waits for the import file nor the
    // ten-second message wait take place.
    EXPECT_NEAR(Seconds(), 2, 0.1);
  }
}

TEST_F(TransferTest, ImportFileThatNeverArrivesEndsTheWaitsAndStaysDone) {
  InstallBatch(BatchWritingImport("2025"));  // writes another year's file
  const ProgramOutcome out = Run();
  ExpectChainedBack(out);
  EXPECT_EQ(shared.ReturnStatus, kTransferRequested);
  EXPECT_EQ(Row(1), Indented("Trasferimento agli archivi Vendomar terminato"));
  ASSERT_TRUE(finishedAt.has_value());
  // Both waits run to their limit of 90 s, yet the status remains that of a done transfer.
  EXPECT_NEAR(*finishedAt, 90 + 90, 0.5);
}

TEST_F(TransferTest, ImportFileOfAnEarlierTransferIsRemovedFirst) {
  InstallBatch(BatchWritingImport(""));  // writes no import file
  // Matches IMPOR*.TXT, unlike ALTRO.TXT. If it were left in place, the end message would come
  // after about 3 s instead of 180.
  WriteImport("IMPOR99.TXT", "old transfer\r\n");
  WriteImport("ALTRO.TXT", "kept\r\n");
  Run();
  EXPECT_EQ(shared.ReturnStatus, kTransferRequested);
  EXPECT_FALSE(ImportExists("IMPOR99.TXT"));
  EXPECT_TRUE(ImportExists("ALTRO.TXT"));
  ASSERT_TRUE(finishedAt.has_value());
  EXPECT_NEAR(*finishedAt, 180, 0.5);
}

TEST_F(TransferTest, EarlierImportFileThatCannotBeRemovedFailsTheTransfer) {
  // Left in place, the old file would pass for the new one.
  InstallBatch(BatchWritingImport());
  WriteImport("IMPOR99.TXT", "old transfer\r\n");
  StartPlatform();
  // A second platform over the same folder; the file it holds open keeps the program from removing
  // it.
  auto holder = MakeHeadlessPlatform(Machine().Build());
  OpenSpec in;
  in.mode = FileMode::Input;
  ASSERT_EQ(holder->files.Open(1, "C:\\QARN-PLT\\2026\\IVA-2026\\IMPOR99.TXT", in), DosError::None);
  const ProgramOutcome out = Run();
  ExpectChainedBack(out);
  EXPECT_EQ(shared.ReturnStatus, kTransferFailed);
  EXPECT_TRUE(ImportExists("IMPOR99.TXT"));
  EXPECT_FALSE(ImportExists("IMPORT01.TXT"));  // the batch did not run
  EXPECT_FALSE(finishedAt.has_value());
}

// The import file written by Vendomar's side while the program waits.
TEST_F(TransferTest, ImportFileArrivingLateEndsTheWaitAtTheNextPass) {
  struct Arrival {
    const char* what;
    double emptyAt;     // <0: never there empty
    double completeAt;  // <0: never gets its content
    double finished;    // when the end message shows
  };
  // The first wait looks every second and the second every 3 s, each for up to 90 s. Found at 1 s
  // but empty until 20, the file is tried at 4, 7 and so on, and passes at 22. Arriving at 100, it
  // misses the first wait, which ends at 90, and passes at 90 + 12 = 102.
  const Arrival cases[] = {
      {"complete 5 s after the batch", -1, 5, 5 + 3},
      // Found at the second look of the first wait, a second after the batch.
      {"empty and stays empty", 0, -1, 1 + 90},
      {"empty, written after 20 s", 0, 20, 22},
      {"appears only in the second wait", -1, 100, 102},
      {"never", -1, -1, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Clears what the previous case wrote, so this one starts without an import folder.
    fs::remove_all(dir.path() / "QARN-PLT", ec);
    platform.reset();
    finishedAt.reset();
    shared.ReturnStatus = kTransferRequested;
    // The batch itself writes no import file here, so the hook below decides when one appears.
    InstallBatch(BatchWritingImport(""));
    bool empty = false, complete = false;
    onIdle = [&](double t) {
      if (c.emptyAt >= 0 && !empty && t >= c.emptyAt) {
        empty = true;
        WriteImport("IMPORT05.TXT", "");
      }
      if (c.completeAt >= 0 && !complete && t >= c.completeAt) {
        complete = true;
        WriteImport("IMPORT05.TXT", "Archivi IVA\r\n");
      }
    };
    Run();
    EXPECT_EQ(shared.ReturnStatus, kTransferRequested);
    ASSERT_TRUE(finishedAt.has_value());
    EXPECT_NEAR(*finishedAt, c.finished, 0.5);
  }
}

TEST_F(TransferTest, ImportFileHeldByItsWriterIsTriedAgain) {
  InstallBatch(BatchWritingImport(""));
  StartPlatform();
  auto writer = MakeHeadlessPlatform(Machine().Build());
  fs::create_directories(dir.path() / kImportFolder);
  OpenSpec out;
  out.mode = FileMode::Output;
  bool opened = false, closed = false;
  onIdle = [&](double t) {
    // Opened at the first idle step, not before Run: a held file already there at the start would
    // make the transfer fail, as in the test of the earlier import file.
    if (!opened) {
      opened = true;
      ASSERT_EQ(writer->files.Open(1, "C:\\QARN-PLT\\2026\\IVA-2026\\IMPORT01.TXT", out), DosError::None);
      ASSERT_EQ(writer->files.WriteText(1, "Archivi IVA\r\n"), DosError::None);
    }
    // Passes come at 4, 7, 10 and 13 s, so a release at 12 is noticed at 13.
    if (!closed && t >= 12) {
      closed = true;
      writer->files.Close(1);
    }
  };
  Run();
  EXPECT_TRUE(closed);
  EXPECT_EQ(shared.ReturnStatus, kTransferRequested);
  ASSERT_TRUE(finishedAt.has_value());
  // Found a second after the batch; open at the fourth pass, the first
  // after the writer let go.
  EXPECT_NEAR(*finishedAt, 13, 0.5);
}

TEST_F(TransferTest, WaitsAcrossMidnightEnd) {
  // Two seconds before the year ends, so the run finishes about 00:00:03. The waits must take the
  // same 5 s as on an ordinary day, and the year handed back is still the old one.
  clockStart = "2026-12-31 23:59:58";
  InstallBatch(BatchWritingImport());
  const ProgramOutcome out = Run();
  ExpectChainedBack(out);
  EXPECT_EQ(shared.ReturnStatus, kTransferRequested);
  EXPECT_NEAR(Seconds(), 5, 0.1);
}

TEST_F(TransferTest, OtherRequestEndsAtOnceTouchingNothing) {
  InstallBatch(BatchWritingImport());
  // The request value is -101; its neighbours, its positive counterpart and zero must all be
  // refused, so a range or sign test would not do.
  for (const std::int16_t status : {std::int16_t{0}, std::int16_t{-102}, std::int16_t{101}, std::int16_t{-100}}) {
    SCOPED_TRACE(status);
    platform.reset();
    StartPlatform();
    ASSERT_EQ(platform->files.Open(2, "C:\\ARCHIVIO", OpenSpec{}), DosError::None);
    // Puts the batch's success mark on the screen, to show that it means nothing without the
    // request.
    platform->screen.PrintAt(2, 1, "Fin");
    const TextScreen before = platform->screen;
    shared = SharedBlock{};
    shared.ReturnStatus = status;
    const SharedBlock block = shared;

    const ProgramOutcome out = Run();
    EXPECT_EQ(out.kind, ProgramOutcome::Kind::End);
    EXPECT_EQ(shared, block);
    EXPECT_TRUE(platform->files.IsOpen(2));
    EXPECT_TRUE(platform->screen.AllCells() == before.AllCells());
    EXPECT_EQ(Seconds(), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "QARN-PLT"));
  }
}

// ------------------------------------------------------------- executable

std::string BinDir() {
  // The environment variable wins; otherwise the programs are looked for in the bin folder next to
  // the test's own folder.
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  return bin ? bin : ExecutableDir() + "/../bin";
}

TEST_F(TransferTest, AsTheRealExecutableItChainsBackWithTheResult) {
  InstallBatch(BatchWritingImport());
  const std::string bin = BinDir();
  // Has to come before Machine() is called on the next line, which copies these settings into the
  // file.
  more.Set("headless", "dump", dir.File("dump.txt"));
  // Maps the chain target to the small receiver program, which prints the block it was handed so
  // the dump can show it.
  dir.Write("machine.ini", Machine().Set("programs", "kevul", bin + "/transfer_test_receiver").Text());
  // The block as the program that asks for the transfer hands it over.
  SharedBlock block;
  block.ReturnStatus = kTransferRequested;
  Handover h;
  h.block = SerializeSharedBlock(block);
  h.headless = true;
  ASSERT_TRUE(VirtualClock::ParseStart(clockStart, h.clockMicros));
  // The child gets the block through this open descriptor, whose number is passed in the
  // environment, so it must stay open until the spawn.
  const int fd = WriteHandoverFile(h);
  ASSERT_GE(fd, 0);

  const std::string exe = bin + "/kevul7";
  setenv(kMachineEnv, dir.File("machine.ini").c_str(), 1);
  setenv(kHandoverEnv, std::to_string(fd).c_str(), 1);
  char* argv[] = {const_cast<char*>("KEVUL7"), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ);
  // Undone before the result of the spawn is checked, so a failed assertion leaves neither the
  // variables nor the descriptor behind.
  unsetenv(kMachineEnv);
  unsetenv(kHandoverEnv);
  ::close(fd);
  ASSERT_EQ(rc, 0);
  int status = 0;
  // The dump is read only after the child has ended, when the chained program's output is in it
  // too.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string dump = dir.Read("dump.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << dump;
  EXPECT_NE(dump.find("--- KEVUL7 chains to KEVUL"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Trasferimento agli archivi Vendomar terminato"), std::string::npos) << dump;
  EXPECT_NE(dump.find("--- KEVUL ends"), std::string::npos) << dump;
  // Status, year, next program, current program and column 81 as the receiver saw them. A record
  // shorter than 81 characters would show empty brackets.
  EXPECT_NE(dump.find("Received -101 2026 0 7 [*]"), std::string::npos) << dump;
  EXPECT_TRUE(ImportExists("IMPORT01.TXT"));
}

}  // namespace
