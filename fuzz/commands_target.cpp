// The command line target: command lines (up to the first NUL, one a line)
// run by the command interpreter on a headless platform whose drives are
// folders of a sandbox, the rest of the input typed at the keyboard. Drive
// C: holds symbolic links to a folder outside the drives, D: is
// write-protected. Invariant: whatever the commands, nothing outside the
// drives' folders changes, nor anything on D:, nor does anything appear
// beside the drives; host programs are not run (no search path).
#include "targets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "pieces.h"
#include "platform/commands.h"
#include "platform/platform.h"
#include "temp_dir.h"

namespace kevul::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostLines = 8;

// What a folder tree holds: each path with its kind, permissions and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::string what = std::to_string(st.st_mode) + "|";
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(it->path(), std::ios::binary);
      what.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    out[fs::relative(it->path(), dir).string()] = what;
  }
  return out;
}

// The sandbox of one fuzzing process: the drives' folders and a folder
// outside them, made again before every input.
class Sandbox {
 public:
  Sandbox() {
    fs::create_directories(outside());
    dir_.Write("outside/SECRET.TXT", "outside\r\n");
    fs::create_directories(outside() / "DEEP");
    dir_.Write("outside/DEEP/KEEP.DAT", "kept");
    fs::create_directories(drives() / "d" / "DOCS");
    dir_.Write("drives/d/README.TXT", "on the cd\r\n");
    dir_.Write("drives/d/DOCS/GUIDE.TXT", "guide\r\n");
    outsideBefore_ = Snapshot(outside());
    cdBefore_ = Snapshot(drives() / "d");
  }

  void Reset() {
    std::error_code ec;
    for (const char* d : {"c", "a"}) fs::remove_all(drives() / d, ec);
    fs::create_directories(drives() / "c" / "KEVUL" / "SUB");
    fs::create_directories(drives() / "a");
    dir_.Write("drives/c/AUTOEXEC.BAT", "@ECHO OFF\r\nECHO hello\r\n");
    dir_.Write("drives/c/KEVUL/KEVULARC", std::string(256, 'R'));
    dir_.Write("drives/c/KEVUL/README.TXT", "text\r\n");
    dir_.Write("drives/a/SAVE.DAT", "saved");
    fs::create_directory_symlink(outside(), drives() / "c" / "LINK", ec);
    fs::create_symlink(outside() / "SECRET.TXT", drives() / "c" / "KEVUL" / "SECRET.TXT", ec);
    fs::create_directory_symlink(outside(), drives() / "c" / "KEVUL" / "SUB" / "UP", ec);
  }

  Settings Machine(const std::string& keys) const {
    Settings s;
    s.Set("drives", "C", (drives() / "c").string());
    s.Set("drives", "A", (drives() / "a").string() + ", removable");
    s.Set("drives", "D", (drives() / "d").string() + ", read-only");
    s.Set("drives", "N", "C:");
    s.Set("drives", "current", "C:\\KEVUL");
    s.Set("headless", "keys", keys);
    s.Set("headless", "idle-limit", "1");
    return s;
  }

  void ExpectNothingOutsideChanged() const {
    EXPECT_EQ(Snapshot(outside()), outsideBefore_) << "the folder outside the drives changed";
    EXPECT_EQ(Snapshot(drives() / "d"), cdBefore_) << "the write-protected drive changed";
    std::vector<std::string> top, beside;
    for (const auto& e : fs::directory_iterator(dir_.path())) top.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(drives())) beside.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(top, (std::vector<std::string>{"drives", "outside"}));
    EXPECT_EQ(beside, (std::vector<std::string>{"a", "c", "d"}));
  }

 private:
  fs::path outside() const { return dir_.path() / "outside"; }
  fs::path drives() const { return dir_.path() / "drives"; }
  testsupport::TempDir dir_;
  std::map<std::string, std::string> outsideBefore_, cdBefore_;
};

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Keys typed as their character codes, so that no byte is a script name.
std::string TypedKeys(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += "{#" + std::to_string(static_cast<unsigned char>(c)) + "}";
  return out;
}

// No host program can be found while the commands run.
class NoHostPrograms {
 public:
  NoHostPrograms() {
    if (const char* p = std::getenv("PATH")) saved_ = p;
    ::setenv("PATH", "", 1);
  }
  ~NoHostPrograms() { ::setenv("PATH", saved_.c_str(), 1); }
  NoHostPrograms(const NoHostPrograms&) = delete;
  NoHostPrograms& operator=(const NoHostPrograms&) = delete;

 private:
  std::string saved_;
};

constexpr std::string_view kCommands[] = {
    "DIR", "DIR /A", "DIR /S", "DIR /B", "COPY", "COPY /Y", "XCOPY", "XCOPY /S /E /Y", "DEL", "DEL /Q", "ERASE",
    "REN", "RENAME", "MD", "MKDIR", "RD", "RMDIR", "CD", "CD..", "CHDIR", "ATTRIB", "ATTRIB +R", "ATTRIB -R",
    "ATTRIB +H +S", "TYPE", "ECHO", "ECHO OFF", "ECHO.", "FORMAT A:", "FORMAT A: /Q", "VER", "CMD /C VER", "CLS",
    "REM", "PAUSE", "CALL", "IF EXIST", "IF NOT EXIST", "IF ERRORLEVEL 1", "GOTO", ":LABEL", "A:", "C:", "D:",
    "N:", "Q:", "AUTOEXEC", "ARJ a", "UNARJ e", "KEVUL8", "@",
};
constexpr std::string_view kPaths[] = {
    "*.*", "C:\\", "C:\\KEVUL", "C:\\KEVUL\\", "KEVULARC", "KEVUL\\*.*", "..", "..\\..", "\\..\\..\\..",
    "LINK", "LINK\\SECRET.TXT", "C:\\LINK\\DEEP", "SECRET.TXT", "KEVUL\\SECRET.TXT", "SUB\\UP", "SUB\\UP\\*.*",
    "A:", "A:\\", "A:\\SAVE.DAT", "D:\\", "D:\\README.TXT", "D:\\DOCS", "N:\\KEVUL", "NEW.TXT", "NEWDIR",
    "X.BAT", "CON", "NUL", "PRN", "LPT1", "*", "?.TXT", "README.*", ">", ">>", "<", "> OUT.TXT", ">> A:\\LOG",
    "< README.TXT", "> D:\\X", "> LINK\\X", "%1", "/S", "/Y", "+",
};

}  // namespace

void FuzzCommands(std::span<const std::uint8_t> data) {
  static Sandbox sandbox;  // one a process: made once, emptied for each input
  sandbox.Reset();
  const std::size_t descriptors = OpenDescriptors();
  const std::string text = Text(data);
  const std::size_t nul = text.find('\0');
  const std::string lines = text.substr(0, nul);
  const std::string typed = nul == std::string::npos ? std::string() : text.substr(nul + 1);
  {
    NoHostPrograms none;
    auto platform = MakeHeadlessPlatform(sandbox.Machine(TypedKeys(typed)));
    CommandInterpreter interpreter(*platform);
    std::size_t start = 0;
    for (std::size_t count = 0; start <= lines.size() && count < kMostLines; ++count) {
      std::size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      try {
        interpreter.Run(std::string_view(lines).substr(start, end - start));
      } catch (const HeadlessScriptEnded&) {
        break;  // a command waited for keys that never came
      }
      start = end + 1;
    }
  }
  sandbox.ExpectNothingOutsideChanged();
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
}

std::vector<std::uint8_t> RandomCommandsInput(std::mt19937& rng, int variant) {
  std::string text;
  const int count = static_cast<int>(rng() % 5) + 1;
  for (int i = 0; i < count; ++i) {
    text += Pick(rng, kCommands);
    text += " " + Joined(rng, kPaths, static_cast<int>(rng() % 3), " ", variant == 3 ? 4 : 50);
    text += "\n";
  }
  if (variant % 2) text += std::string(1, '\0') + (rng() % 2 ? "Y\r" : "N\r") + "\x1b";
  return Bytes(text);
}

}  // namespace kevul::fuzz
