// The census of record locks: reads and writes of a shared file ask the
// host lock table only while some handle of some program holds a record
// lock on it, and still meet every such lock; a handle outside the census
// never lets another skip the check.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "dos_fixture.h"
#include "file_holder_process.h"

using namespace kevul;
using kevul::testing::DosFixture;
using kevul::testing::Holder;

namespace {

const OpenSpec kShared{FileMode::Random, Access::Default, Share::DenyNone, 5};

// The census of a host file, where the table keeps it.
std::string CensusOf(const std::string& hostPath) {
  struct stat st {};
  ::stat(hostPath.c_str(), &st);
  char name[96];
  std::snprintf(name, sizeof name, "/dev/shm/kevul-locks-%llx-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_uid));
  return name;
}

// Reads every record; how often the lock table was asked, and the errors.
struct Pass {
  std::uint64_t asked = 0;
  std::vector<int> codes;
};
Pass ReadAll(FileTable& files, FaultySysCalls& counting, int number) {
  counting.ResetCounts();
  Pass p;
  for (int r = 1; r <= 3; ++r) p.codes.push_back(Code(files.Get(number, r)));
  p.asked = counting.Calls(SysCall::Lock);
  return p;
}

class Census : public ::testing::Test {
 protected:
  Census() { fx.WriteC("ARC.DAT", "aaaaabbbbbccccc"); }
  void OpenCounted(FileTable& files, FaultySysCalls& counting, int number) {
    files.SetSysCalls(&counting);
    ASSERT_EQ(files.Open(number, "ARC.DAT", kShared), DosError::None);
    files.BindRecord(number, &record);
  }
  DosFixture fx;
  std::string record;
};

TEST_F(Census, TheLockTableIsAskedOnlyWhileSomeProgramHoldsARecordLock) {
  Holder holder(fx.settingsPath);
  ASSERT_TRUE(holder.Alive());
  FaultySysCalls counting;  // outlives the table's use of it
  OpenCounted(fx.files, counting, 1);
  ASSERT_EQ(holder.Code("open 1 R RW DN 5 ARC.DAT"), 0);
  const std::vector<int> allRead = {0, 0, 0};
  const std::vector<int> secondLocked = {0, 70, 0};

  Pass p = ReadAll(fx.files, counting, 1);
  EXPECT_EQ(p.asked, 0u);
  EXPECT_EQ(p.codes, allRead);
  ASSERT_EQ(holder.Code("lock 1 2 2"), 0);
  p = ReadAll(fx.files, counting, 1);
  EXPECT_GT(p.asked, 0u);
  EXPECT_EQ(p.codes, secondLocked);
  record = "XXXXX";
  EXPECT_EQ(fx.files.Put(1, 2), DosError::PermissionDenied);
  ASSERT_EQ(holder.Code("unlock 1 2 2"), 0);
  p = ReadAll(fx.files, counting, 1);
  EXPECT_EQ(p.asked, 0u);
  EXPECT_EQ(p.codes, allRead);

  // This program's own lock counts too: the other program meets it.
  ASSERT_EQ(fx.files.Lock(1, 3), DosError::None);
  EXPECT_EQ(holder.Code("get 1 3"), 70);
  ASSERT_EQ(fx.files.Unlock(1, 3), DosError::None);
  EXPECT_EQ(holder.Code("get 1 3"), 0);

  // A killed holder leaves its count behind: reads ask (and are right)
  // until the last handle goes, and the census with it.
  ASSERT_EQ(holder.Code("lock 1 1 1"), 0);
  holder.Kill();
  p = ReadAll(fx.files, counting, 1);
  EXPECT_GT(p.asked, 0u);
  EXPECT_EQ(p.codes, allRead);
  const std::string census = CensusOf(fx.Host("ARC.DAT"));
  EXPECT_TRUE(std::filesystem::exists(census));
  fx.files.CloseAll();
  EXPECT_FALSE(std::filesystem::exists(census));
  OpenCounted(fx.files, counting, 1);
  EXPECT_EQ(ReadAll(fx.files, counting, 1).asked, 0u);
  fx.files.CloseAll();
  fx.files.SetSysCalls(nullptr);
}

TEST_F(Census, AHandleOutsideTheCensusNeverLetsAnotherSkipTheCheck) {
  struct Case {
    const char* name;
    bool firstOutside;  // which handle cannot open the census
    bool outsideMayLock;
  };
  const Case cases[] = {
      {"none could be made when the first came", true, true},
      {"the second may not use the one there is", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultySysCalls first, second, refused;  // outlive the tables
    FileTable a(&fx.world), b(&fx.world);
    // The census cannot be opened by one of the two.
    refused.FailOnce(SysCall::Open, EACCES);
    (c.firstOutside ? a : b).SetCensusSysCalls(&refused);
    OpenCounted(a, first, 1);
    OpenCounted(b, second, 1);
    FileTable& outside = c.firstOutside ? a : b;
    FileTable& inside = c.firstOutside ? b : a;
    FaultySysCalls& insideCalls = c.firstOutside ? second : first;
    if (c.outsideMayLock) {
      // The one in the census saw the one outside: it always asks, and so
      // meets the outside one's lock.
      ASSERT_EQ(outside.Lock(1, 2), DosError::None);
      const Pass p = ReadAll(inside, insideCalls, 1);
      EXPECT_GT(p.asked, 0u);
      EXPECT_EQ(p.codes, (std::vector<int>{0, 70, 0}));
    } else {
      EXPECT_EQ(outside.Lock(1, 2), DosError::PermissionDenied);
      EXPECT_EQ(ReadAll(inside, insideCalls, 1).asked, 0u);
    }
    a.CloseAll();
    b.CloseAll();
  }
}

}  // namespace
