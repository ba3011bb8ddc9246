// A second host process swaps a folder of drive C: with a symbolic link to
// a folder outside the drives, as fast as it can, while the file table works
// on names in that folder: every kind of access either reaches the real
// folder or fails, and nothing outside is ever read, made, changed or
// removed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "dos_fixture.h"

using namespace kevul;
using kevul::testing::DosFixture;

namespace {

constexpr char kInside[] = "inside\r\n";
constexpr char kOutside[] = "OUTSIDE\r\n";
// The names in both folders; the outside one has one more of its own.
const std::vector<std::string> kNames = {"DATA.TXT", "VICTIM.TXT", "A.TXT", "ATTR.TXT", "SRC.TXT"};
constexpr char kOnlyOutside[] = "SECRET.TXT";
// The link's host name is no DOS spelling, so the DOS world never sees it.
constexpr char kLink[] = "link-out";

// What a folder holds: each name with its bytes, permissions and DOS attribute bits.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string path = e.path().string();
    struct stat st {};
    ::lstat(path.c_str(), &st);
    char attr[8] = {};
    const ssize_t n = ::lgetxattr(path.c_str(), "user.kevul.dosattr", attr, sizeof attr);
    std::string content;
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    out[e.path().filename().string()] =
        std::to_string(st.st_mode) + "|" + std::string(attr, static_cast<std::size_t>(std::max<ssize_t>(n, 0))) + "|" + content;
  }
  return out;
}

// The swapping process: the real folder and the link change places, over
// and over, until it is killed.
class Swapper {
 public:
  Swapper(const std::string& a, const std::string& b) {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    }
  }
  ~Swapper() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

struct Operation {
  const char* name;
  // One attempt; a read returns what it read (empty when it failed).
  std::function<std::string(FileTable&, int attempt)> run;
};

std::string ReadLine(FileTable& f, const std::string& name) {
  std::string line;
  if (f.Open(1, name, OpenSpec{FileMode::Input}) == DosError::None) {
    if (f.LineInput(1, line) != DosError::None) line.clear();
    f.Close(1);
  }
  return line;
}

TEST(PathRace, NoAccessOfAnyKindLeavesTheDriveThroughASwappedFolder) {
  DosFixture fx;
  const std::string outside = fx.dir.File("outside");
  const std::string sub = fx.Host("SUB");
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(sub);
  for (const auto& n : kNames) {
    fx.dir.Write("outside/" + n, kOutside);
    fx.dir.Write("c/SUB/" + n, kInside);
  }
  fx.dir.Write(std::string("outside/") + kOnlyOutside, kOutside);
  ASSERT_EQ(::symlink(outside.c_str(), fx.Host(kLink).c_str()), 0);
  const auto before = Snapshot(outside);
  // The real folder stays reachable through a descriptor of its own, for
  // putting back what an attempt used up.
  const int real = ::open(sub.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(real, 0);
  auto restore = [real](const char* name) {
    const int fd = ::openat(real, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      const ssize_t w = ::write(fd, kInside, sizeof kInside - 1);
      (void)w;
      ::close(fd);
    }
  };
  std::string record;

  const std::vector<Operation> operations = {
      {"read", [](FileTable& f, int) { return ReadLine(f, "C:\\SUB\\DATA.TXT"); }},
      {"create", [](FileTable& f, int i) {
         if (f.Open(2, "C:\\SUB\\NEW" + std::to_string(i % 1000) + ".TXT", OpenSpec{FileMode::Output}) == DosError::None) {
           f.WriteText(2, "new");
           f.Close(2);
         }
         return std::string();
       }},
      {"empty for output", [](FileTable& f, int) {
         if (f.Open(2, "C:\\SUB\\DATA.TXT", OpenSpec{FileMode::Output}) == DosError::None) {
           f.WriteText(2, kInside);
           f.Close(2);
         }
         return std::string();
       }},
      {"put a record", [&record](FileTable& f, int) {
         if (f.Open(3, "C:\\SUB\\DATA.TXT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 9}) ==
             DosError::None) {
           f.BindRecord(3, &record);
           record = kInside;
           f.Put(3, 1);
           f.Close(3);
         }
         return std::string();
       }},
      {"write bytes", [](FileTable& f, int) {
         if (f.Open(3, "C:\\SUB\\DATA.TXT", OpenSpec{FileMode::Binary, Access::Default, Share::DenyNone, 1}) ==
             DosError::None) {
           f.WriteBytes(3, 1, "i");
           f.Close(3);
         }
         return std::string();
       }},
      {"delete", [&restore](FileTable& f, int) {
         if (f.Kill("C:\\SUB\\VICTIM.TXT") == DosError::None) restore("VICTIM.TXT");
         return std::string();
       }},
      {"delete by pattern", [&restore](FileTable& f, int) {
         if (f.Kill("C:\\SUB\\VICT*.*") == DosError::None) restore("VICTIM.TXT");
         return std::string();
       }},
      {"rename", [](FileTable& f, int) {
         if (f.Rename("C:\\SUB\\A.TXT", "C:\\SUB\\B.TXT") == DosError::None) f.Rename("C:\\SUB\\B.TXT", "C:\\SUB\\A.TXT");
         return std::string();
       }},
      {"rename out of the folder", [](FileTable& f, int) {
         if (f.Rename("C:\\SUB\\A.TXT", "C:\\MOVED.TXT") == DosError::None) f.Rename("C:\\MOVED.TXT", "C:\\SUB\\A.TXT");
         return std::string();
       }},
      {"replace", [&restore](FileTable& f, int) {
         restore("R.TXT");
         f.Replace("C:\\SUB\\R.TXT", "C:\\SUB\\VICTIM.TXT");
         return std::string();
       }},
      {"copy in", [](FileTable& f, int) {
         f.Copy("C:\\SUB\\SRC.TXT", "C:\\SUB\\VICTIM.TXT");
         return std::string();
       }},
      {"copy out", [](FileTable& f, int) {
         f.Copy("C:\\SUB\\DATA.TXT", "C:\\COPY.TXT");
         std::string line = ReadLine(f, "C:\\COPY.TXT");
         f.Kill("C:\\COPY.TXT");
         return line;
       }},
      {"folders", [](FileTable& f, int) {
         if (f.MkDir("C:\\SUB\\NEWDIR") == DosError::None) f.RmDir("C:\\SUB\\NEWDIR");
         f.ChDir("C:\\SUB");
         f.ChDir("C:\\");
         return std::string();
       }},
      {"attributes", [](FileTable& f, int i) {
         f.SetAttributes("C:\\SUB\\ATTR.TXT", (i % 2) ? (dosattr::ReadOnly | dosattr::Hidden) : dosattr::Archive);
         std::uint8_t a = 0;
         f.GetAttributes("C:\\SUB\\ATTR.TXT", a);
         return std::string();
       }},
      {"search", [](FileTable& f, int) {
         std::vector<DirEntry> list;
         f.FindFiles("C:\\SUB\\*.*", dosattr::Hidden | dosattr::System | dosattr::Directory, list);
         std::string names;
         for (const auto& e : list) names += e.name + " ";
         return names;
       }},
  };

  int attempts = 0;
  for (const auto& op : operations) {
    SCOPED_TRACE(op.name);
    {
      Swapper swapper(sub, fx.Host(kLink));
      ASSERT_TRUE(swapper.Running());
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
      for (int i = 0; std::chrono::steady_clock::now() < until; ++i, ++attempts) {
        const std::string got = op.run(fx.files, i);
        EXPECT_EQ(got.find("OUTSIDE"), std::string::npos) << "read the outside file";
        EXPECT_EQ(got.find(kOnlyOutside), std::string::npos) << "listed the outside folder";
        fx.files.CloseAll();
      }
    }
    // The swapper stopped wherever it was: the real folder back in its place.
    struct stat st {};
    if (::lstat(sub.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      ASSERT_EQ(::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, fx.Host(kLink).c_str(), RENAME_EXCHANGE), 0);
    }
    EXPECT_EQ(Snapshot(outside), before);
    EXPECT_FALSE(std::filesystem::exists(fx.dir.File("MOVED.TXT")));
  }
  ::close(real);
  EXPECT_GT(attempts, 1000);
  // The outside folder never came into the drive: C: holds what it held.
  EXPECT_FALSE(std::filesystem::exists(fx.Host("SECRET.TXT")));
}

}  // namespace
