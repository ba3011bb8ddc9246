// Sharing and locking between handles of one program and between separate
// programs: the second program is a real process (kevul_file_holder) that
// opens, reads, writes and locks on command.
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "dos_fixture.h"
#include "file_holder_process.h"

using namespace kevul;
using kevul::testing::DosFixture;
using kevul::testing::Holder;

namespace {

struct Mode {
  Access access;
  Share share;
  const char* text;  // as the holder takes it
  bool read, write;
};

constexpr Mode kModes[15] = {
    {Access::Read, Share::Compatibility, "R C", true, false},
    {Access::Write, Share::Compatibility, "W C", false, true},
    {Access::ReadWrite, Share::Compatibility, "RW C", true, true},
    {Access::Read, Share::DenyReadWrite, "R DRW", true, false},
    {Access::Write, Share::DenyReadWrite, "W DRW", false, true},
    {Access::ReadWrite, Share::DenyReadWrite, "RW DRW", true, true},
    {Access::Read, Share::DenyWrite, "R DW", true, false},
    {Access::Write, Share::DenyWrite, "W DW", false, true},
    {Access::ReadWrite, Share::DenyWrite, "RW DW", true, true},
    {Access::Read, Share::DenyRead, "R DR", true, false},
    {Access::Write, Share::DenyRead, "W DR", false, true},
    {Access::ReadWrite, Share::DenyRead, "RW DR", true, true},
    {Access::Read, Share::DenyNone, "R DN", true, false},
    {Access::Write, Share::DenyNone, "W DN", false, true},
    {Access::ReadWrite, Share::DenyNone, "RW DN", true, true},
};

// DOS's sharing table: a row for the open already made, a column for the
// second open, in the order of kModes (compatibility, deny read and write,
// deny write, deny read, deny none; each read, write, read and write).
// "Y" the second open succeeds, "N" it is refused (error 70). The table's
// critical-error cells (compatibility against a deny mode) are refused as
// well. Two compatibility opens succeed within one program only.
constexpr const char* kTable[15] = {
    // C    DRW  DW   DR   DN
    "NNN" "NNN" "NNN" "NNN" "NNN",  // C R
    "NNN" "NNN" "NNN" "NNN" "NNN",  // C W
    "NNN" "NNN" "NNN" "NNN" "NNN",  // C RW
    "NNN" "NNN" "NNN" "NNN" "NNN",  // DRW R
    "NNN" "NNN" "NNN" "NNN" "NNN",  // DRW W
    "NNN" "NNN" "NNN" "NNN" "NNN",  // DRW RW
    "NNN" "NNN" "YNN" "NNN" "YNN",  // DW R
    "NNN" "NNN" "NNN" "YNN" "YNN",  // DW W
    "NNN" "NNN" "NNN" "NNN" "YNN",  // DW RW
    "NNN" "NNN" "NYN" "NNN" "NYN",  // DR R
    "NNN" "NNN" "NNN" "NYN" "NYN",  // DR W
    "NNN" "NNN" "NNN" "NNN" "NYN",  // DR RW
    "NNN" "NNN" "YYY" "NNN" "YYY",  // DN R
    "NNN" "NNN" "NNN" "YYY" "YYY",  // DN W
    "NNN" "NNN" "NNN" "NNN" "YYY",  // DN RW
};

int Expected(int first, int second, bool sameProcess) {
  if (first < 3 && second < 3) return sameProcess ? 0 : 70;
  return kTable[first][second] == 'Y' ? 0 : 70;
}

OpenSpec Binary(const Mode& m) { return OpenSpec{FileMode::Binary, m.access, m.share, 1}; }

class Sharing : public ::testing::Test {
 protected:
  Sharing() : holder(fx.settingsPath) { fx.WriteC("DATA/SHARED.DAT", "0123456789"); }
  DosFixture fx;
  Holder holder;
};

TEST_F(Sharing, TheSharingTableBetweenHandlesAndPrograms) {
  ASSERT_TRUE(holder.Alive());
  const std::string names[2] = {"C:\\DATA\\SHARED.DAT", "n:\\data\\..\\Data\\.\\shared.dat"};
  int cases = 0;
  for (int first = 0; first < 15; ++first)
    for (int second = 0; second < 15; ++second)
      for (bool same : {true, false})
        for (const std::string& name : names) {
          const Mode& a = kModes[first];
          const Mode& b = kModes[second];
          SCOPED_TRACE(std::string("first ") + a.text + ", second " + b.text + (same ? ", same program" : ", other program") +
                       ", as " + name);
          ++cases;
          ASSERT_EQ(fx.files.Open(1, names[0], Binary(a)), DosError::None);
          const int want = Expected(first, second, same);
          std::string got;
          if (same) {
            ASSERT_EQ(int{Code(fx.files.Open(2, name, Binary(b)))}, want);
            if (want == 0) {
              EXPECT_EQ(int{Code(fx.files.ReadBytes(2, 1, got, 4))}, b.read ? 0 : 75);
              EXPECT_EQ(int{Code(fx.files.WriteBytes(2, 1, "0"))}, b.write ? 0 : 75);
              fx.files.Close(2);
            }
          } else {
            ASSERT_EQ(holder.Code("open 2 B " + std::string(b.text) + " 1 " + name), want);
            if (want == 0) {
              EXPECT_EQ(holder.Code("read 2 1 4"), b.read ? 0 : 75);
              EXPECT_EQ(holder.Code("write 2 1 0"), b.write ? 0 : 75);
            }
          }
          // The first handle works on as its own access allows.
          EXPECT_EQ(int{Code(fx.files.ReadBytes(1, 1, got, 4))}, a.read ? 0 : 75);
          EXPECT_EQ(int{Code(fx.files.WriteBytes(1, 1, "0"))}, a.write ? 0 : 75);
          if (!same && want == 0) {
            ASSERT_EQ(holder.Code("close 2"), 0);
          }
          fx.files.Close(1);
        }
  EXPECT_EQ(cases, 900);
  EXPECT_EQ(fx.ReadC("DATA/SHARED.DAT"), "0123456789");
}

// A compatibility open for reading of a read-only file counts as deny write.
TEST_F(Sharing, CompatibilityReadingOfAReadOnlyFile) {
  ASSERT_TRUE(holder.Alive());
  fx.WriteC("RO.DAT", "fixed");
  ::chmod(fx.Host("RO.DAT").c_str(), 0444);
  struct Case {
    Access a1;
    Share s1;
    const char* second;
    int want;
  };
  const std::vector<Case> cases = {
      {Access::Read, Share::Compatibility, "R C", 0},  {Access::Read, Share::Compatibility, "R DW", 0},
      {Access::Read, Share::Compatibility, "R DN", 0}, {Access::Read, Share::Compatibility, "R DR", 70},
      {Access::Read, Share::DenyWrite, "R C", 0},      {Access::Read, Share::DenyNone, "R C", 0},
      {Access::Read, Share::DenyRead, "R C", 70},      {Access::Read, Share::Compatibility, "W DN", 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    ASSERT_EQ(fx.files.Open(1, "RO.DAT", OpenSpec{FileMode::Binary, c.a1, c.s1, 1}), DosError::None);
    EXPECT_EQ(holder.Code(std::string("open 2 B ") + c.second + " 1 C:\\RO.DAT"), c.want);
    if (c.want == 0) {
      EXPECT_EQ(holder.Code("close 2"), 0);
    }
    fx.files.Close(1);
  }
}

TEST_F(Sharing, AHeldFileCannotBeDeletedRenamedTruncatedOrCopiedOver) {
  ASSERT_TRUE(holder.Alive());
  fx.WriteC("HELD.DAT", "original");
  fx.WriteC("OTHER.DAT", "other");
  for (bool same : {false, true}) {
    SCOPED_TRACE(same ? "held by this program" : "held by another program");
    if (same) {
      ASSERT_EQ(fx.files.Open(9, "HELD.DAT", OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::None);
    } else {
      ASSERT_EQ(holder.Code("open 1 B R DN 1 HELD.DAT"), 0);
    }
    EXPECT_EQ(fx.files.Kill("HELD.DAT"), DosError::PermissionDenied);
    EXPECT_EQ(fx.files.Kill("HELD.*"), DosError::PermissionDenied);
    EXPECT_EQ(fx.files.Rename("HELD.DAT", "MOVED.DAT"), DosError::PermissionDenied);
    // Emptying it: this program already has it open (55), another holds it (70).
    EXPECT_EQ(fx.files.Open(1, "held.dat", OpenSpec{FileMode::Output}),
              same ? DosError::FileAlreadyOpen : DosError::PermissionDenied);
    EXPECT_EQ(fx.files.Copy("OTHER.DAT", "HELD.DAT"), DosError::PermissionDenied);
    EXPECT_EQ(fx.files.Replace("OTHER.DAT", "HELD.DAT"), DosError::PermissionDenied);
    EXPECT_EQ(fx.files.Replace("HELD.DAT", "NEW.DAT"), DosError::PermissionDenied);
    EXPECT_EQ(fx.ReadC("HELD.DAT"), "original");
    EXPECT_FALSE(fx.ExistsC("MOVED.DAT"));
    EXPECT_FALSE(fx.ExistsC("NEW.DAT"));
    EXPECT_EQ(fx.ReadC("OTHER.DAT"), "other");
    if (same) {
      fx.files.Close(9);
    } else {
      ASSERT_EQ(holder.Code("close 1"), 0);
    }
  }
  // Let go, it can.
  EXPECT_EQ(fx.files.Copy("OTHER.DAT", "HELD.DAT"), DosError::None);
  EXPECT_EQ(fx.ReadC("HELD.DAT"), "other");
  EXPECT_EQ(fx.files.Kill("HELD.DAT"), DosError::None);
  // And the other program cannot delete what this one holds.
  ASSERT_EQ(fx.files.Open(1, "OTHER.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 5}), DosError::None);
  EXPECT_EQ(holder.Code("kill OTHER.DAT"), 70);
  EXPECT_EQ(holder.Code("rename OTHER.DAT X.DAT"), 70);
  fx.files.Close(1);
  EXPECT_EQ(holder.Code("rename OTHER.DAT X.DAT"), 0);
}

TEST_F(Sharing, AKilledHolderFreesItsFilesAtOnce) {
  ASSERT_TRUE(holder.Alive());
  ASSERT_EQ(holder.Code("open 1 R RW DRW 5 \\DATA\\SHARED.DAT"), 0);
  ASSERT_EQ(holder.Code("lock 1 1 2"), 0);
  EXPECT_EQ(fx.files.Open(1, "\\DATA\\SHARED.DAT", OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}),
            DosError::PermissionDenied);
  EXPECT_EQ(fx.files.Kill("\\DATA\\SHARED.DAT"), DosError::PermissionDenied);
  holder.Kill();
  EXPECT_EQ(fx.files.Open(1, "\\DATA\\SHARED.DAT", OpenSpec{FileMode::Binary, Access::ReadWrite, Share::DenyReadWrite, 1}),
            DosError::None);
  std::string got;
  EXPECT_EQ(fx.files.ReadBytes(1, 1, got, 10), DosError::None);
  EXPECT_EQ(got, "0123456789");
}

TEST_F(Sharing, RecordLocksBetweenTwoPrograms) {
  ASSERT_TRUE(holder.Alive());
  fx.WriteC("ARC.DAT", std::string(5, 'a') + std::string(5, 'b') + std::string(5, 'c'));
  ASSERT_EQ(holder.Code("open 1 R RW DN 5 ARC.DAT"), 0);
  ASSERT_EQ(holder.Code("lock 1 2 2"), 0);
  std::string rec;
  ASSERT_EQ(fx.files.Open(4, "ARC.DAT", OpenSpec{FileMode::Random, Access::ReadWrite, Share::DenyNone, 5}), DosError::None);
  fx.files.BindRecord(4, &rec);
  EXPECT_EQ(fx.files.Get(4, 1), DosError::None);
  EXPECT_EQ(fx.files.Get(4, 2), DosError::PermissionDenied);
  rec = "XXXXX";
  EXPECT_EQ(fx.files.Put(4, 2), DosError::PermissionDenied);
  EXPECT_EQ(fx.files.Put(4, 3), DosError::None);
  EXPECT_EQ(fx.files.Lock(4, 1, 2), DosError::PermissionDenied);  // overlaps the other's lock
  EXPECT_EQ(fx.files.Lock(4, 1), DosError::None);
  EXPECT_EQ(holder.Send("get 1 2"), "0 bbbbb");  // its own lock does not stop it
  EXPECT_EQ(holder.Code("get 1 1"), 70);
  EXPECT_EQ(holder.Code("put 1 1 zzzzz"), 70);
  EXPECT_EQ(holder.Code("unlock 1 1 3"), 70);  // not a range it locked
  EXPECT_EQ(holder.Code("unlock 1 2 2"), 0);
  EXPECT_EQ(fx.files.Get(4, 2), DosError::None);
  EXPECT_EQ(rec, "bbbbb");
  EXPECT_EQ(fx.files.Unlock(4, 1), DosError::None);
  EXPECT_EQ(holder.Code("lock 1 0 0"), 0);  // the whole file
  EXPECT_EQ(fx.files.Get(4, 1), DosError::PermissionDenied);
  EXPECT_EQ(fx.files.Get(4, 3), DosError::PermissionDenied);
  holder.Kill();  // a killed holder's locks go at once
  EXPECT_EQ(fx.files.Get(4, 3), DosError::None);
  EXPECT_EQ(rec, "XXXXX");
  EXPECT_EQ(fx.ReadC("ARC.DAT"), std::string(5, 'a') + std::string(5, 'b') + "XXXXX");
}

// A chain hands files to the next program image: the sharing locks hold
// across the exec, and the file goes on where it was.
TEST_F(Sharing, LocksHoldAcrossAChain) {
  ASSERT_TRUE(holder.Alive());
  ASSERT_EQ(holder.Code("open 2 R RW DRW 2 \\DATA\\SHARED.DAT"), 0);
  ASSERT_EQ(holder.Send("get 2 3"), "0 45");
  ASSERT_EQ(holder.Code("open 3 I D DN 2 \\DATA\\SHARED.DAT"), 70);
  EXPECT_EQ(holder.Send("chain 2"), "0 ready");
  EXPECT_EQ(fx.files.Open(1, "\\DATA\\SHARED.DAT", OpenSpec{FileMode::Input}), DosError::PermissionDenied);
  EXPECT_EQ(holder.Send("get 2 0"), "0 67");
}

// Two programs open one file at the same instant, a thousand times over,
// in modes that exclude each other: exactly one of the two gets it (never
// both, never neither); in modes that agree, both do.
class Contender {
 public:
  // A child process that, each time it is told, opens the file, answers
  // its error number, and closes it when told again.
  // The pipes' other ends are closed in the child, so that it sees the end
  // of the orders when the test closes its own.
  Contender(const Settings& settings, const std::string& name, const OpenSpec& spec, int go, int done, int answers,
            std::initializer_list<int> othersEnds) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    for (int fd : othersEnds) ::close(fd);
    DosWorld world(settings);
    FileTable files(&world);
    char c = 0;
    while (::read(go, &c, 1) == 1) {
      const auto code = static_cast<unsigned char>(Code(files.Open(1, name, spec)));
      if (::write(answers, &code, 1) != 1 || ::read(done, &c, 1) != 1) break;
      files.CloseAll();
      const unsigned char closed = 0;
      if (::write(answers, &closed, 1) != 1) break;
    }
    ::_exit(0);
  }
  ~Contender() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  Contender(const Contender&) = delete;
  Contender& operator=(const Contender&) = delete;

 private:
  pid_t pid_ = -1;
};

TEST_F(Sharing, OfTwoOpensAtTheSameInstantExactlyOneWinsWhenTheyExcludeEachOther) {
  struct Case {
    const char* name;
    OpenSpec first, second;
    int winners;  // how many of the two get the file
    int pairs;
  };
  const Case cases[] = {
      {"both deny reading and writing", OpenSpec{FileMode::Binary, Access::ReadWrite, Share::DenyReadWrite, 1},
       OpenSpec{FileMode::Binary, Access::ReadWrite, Share::DenyReadWrite, 1}, 1, 1000},
      {"a reader that denies writing, a writer", OpenSpec{FileMode::Binary, Access::Read, Share::DenyWrite, 1},
       OpenSpec{FileMode::Binary, Access::Write, Share::DenyNone, 1}, 1, 300},
      {"both in compatibility mode", OpenSpec{FileMode::Random, Access::Default, Share::Compatibility, 5},
       OpenSpec{FileMode::Random, Access::Default, Share::Compatibility, 5}, 1, 300},
      {"both sharing", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 5},
       OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}, 2, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int go[2], done[2], answers[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(answers), 0);
    std::map<int, int> outcomes;  // winners of a pair -> pairs
    {
      Contender a(fx.settings, "C:\\DATA\\SHARED.DAT", c.first, go[0], done[0], answers[1], {go[1], done[1], answers[0]});
      Contender b(fx.settings, "C:\\DATA\\SHARED.DAT", c.second, go[0], done[0], answers[1], {go[1], done[1], answers[0]});
      for (int pair = 0; pair < c.pairs; ++pair) {
        const char both[2] = {'g', 'g'};
        ASSERT_EQ(::write(go[1], both, 2), 2);  // the two wake together
        unsigned char codes[2] = {};
        ASSERT_EQ(::read(answers[0], &codes[0], 1), 1);
        ASSERT_EQ(::read(answers[0], &codes[1], 1), 1);
        int winners = 0;
        for (unsigned char code : codes) {
          EXPECT_TRUE(code == 0 || code == 70) << int{code};
          winners += code == 0;
        }
        ++outcomes[winners];
        ASSERT_EQ(::write(done[1], both, 2), 2);
        ASSERT_EQ(::read(answers[0], &codes[0], 1), 1);
        ASSERT_EQ(::read(answers[0], &codes[1], 1), 1);
      }
      ::close(go[1]);  // the contenders end
      ::close(done[1]);
    }
    for (int fd : {go[0], done[0], answers[0], answers[1]}) ::close(fd);
    EXPECT_EQ(outcomes, (std::map<int, int>{{c.winners, c.pairs}}));
  }
}

}  // namespace
