// A PUT that fails part-way, on a disk that fills up and under injected
// short writes: the file holds exactly what it held before (the old bytes
// of an overwritten record, the old length, its holes), and the error
// reaches the caller. The real full disk is a small tmpfs mounted in a
// mount namespace of the test's own when the tests run as root.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dos_fixture.h"

using namespace kevul;
using kevul::testing::DosFixture;

namespace {

// How the file lies before the PUT: records by number (a record left out
// of the list is a hole, when a later one is there), then loose bytes at the
// end.
struct Layout {
  std::vector<int> records;
  int tailBytes = 0;
};

struct TornCase {
  const char* name;
  Layout before;
  int put;        // the record the failing PUT writes
  int freePages;  // on the real disk: pages left free, so that the write stops part-way
};

// The cases; freePages < 0: only injected faults can make this write fail
// (an overwrite takes no new room on a real disk).
const TornCase kCases[] = {
    {"a record into a hole", {{1, 2, 5}}, 3, 1},
    {"over record 3", {{1, 2, 3, 4, 5}}, 3, -1},
    {"over the last record", {{1, 2, 3, 4, 5}}, 5, -1},
    {"record 3 past two records and a part", {{1, 2}, 20}, 3, 0},
    {"record 9 of a five-record file", {{1, 2, 3, 4, 5}}, 9, 1},
    {"a new record at the end", {{1, 2, 3, 4, 5}}, 6, 1},
};

std::string Record(int n, int length) { return std::string(static_cast<std::size_t>(length), static_cast<char>('0' + n)); }

// Writes the layout through the host, holes left as holes.
void WriteLayout(const std::string& path, const Layout& l, int length) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  off_t end = 0;
  for (int r : l.records) {
    const std::string rec = Record(r, length);
    ASSERT_EQ(::pwrite(fd, rec.data(), rec.size(), static_cast<off_t>(r - 1) * length), static_cast<ssize_t>(rec.size()));
    end = std::max<off_t>(end, static_cast<off_t>(r) * length);
  }
  if (l.tailBytes > 0) {
    const std::string tail(static_cast<std::size_t>(l.tailBytes), 'T');
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), end), static_cast<ssize_t>(tail.size()));
  }
  ::close(fd);
}

// Opens ARC.DAT with records of the length, PUTs the new record and checks
// that it failed with a full disk and took nothing with it; then a PUT that
// can succeed does.
void ExpectPutTakenBack(DosFixture& fx, const TornCase& c, int length, SysCalls* sys, const std::function<void()>& arm) {
  const std::string before = fx.ReadC("ARC.DAT");
  std::string buffer;
  fx.files.SetSysCalls(sys);
  ASSERT_EQ(fx.files.Open(1, "ARC.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, length}),
            DosError::None);
  fx.files.BindRecord(1, &buffer);
  buffer = std::string(static_cast<std::size_t>(length), 'N');
  arm();
  EXPECT_EQ(fx.files.Put(1, c.put), DosError::DiskFull);
  EXPECT_EQ(fx.files.Lof(1), static_cast<std::int64_t>(before.size()));
  fx.files.CloseAll();
  fx.files.SetSysCalls(nullptr);
  const std::string after = fx.ReadC("ARC.DAT");
  ASSERT_EQ(after.size(), before.size()) << "the file's length changed";
  for (std::size_t at = 0; at < after.size(); ++at)
    if (after[at] != before[at]) {
      ADD_FAILURE() << "byte " << at << " (record " << at / static_cast<std::size_t>(length) + 1 << ") changed";
      break;
    }
}

TEST(TornRecord, AFailedPutUnderShortWritesLeavesTheFileAsItWas) {
  constexpr int kLength = 64;
  // Each write stores half of what it is given; a full disk strikes, and
  // then maybe the taking back fails once too.
  struct Fault {
    const char* name;
    std::function<void(FaultySysCalls&)> arm;
  };
  const Fault faults[] = {
      {"disk full at the second half", [](FaultySysCalls& f) { f.FailOnce(SysCall::Pwrite, ENOSPC, 1); }},
      {"and the write-back fails once",
       [](FaultySysCalls& f) { f.FailCalls(SysCall::Pwrite, ENOSPC, 1, 2); }},
      {"and the cut-back fails once",
       [](FaultySysCalls& f) {
         f.FailOnce(SysCall::Pwrite, ENOSPC, 1);
         f.FailOnce(SysCall::Ftruncate, EIO);
       }},
      {"and its length cannot be learnt once",
       [](FaultySysCalls& f) {
         f.FailOnce(SysCall::Pwrite, ENOSPC, 1);
         f.FailOnce(SysCall::Fstat, EIO, 1);
       }},
  };
  for (const auto& c : kCases)
    for (const auto& fault : faults) {
      SCOPED_TRACE(std::string(c.name) + ", " + fault.name);
      DosFixture fx;
      WriteLayout(fx.Host("ARC.DAT"), c.before, kLength);
      FaultySysCalls faulty;
      faulty.halfWrites = true;
      ExpectPutTakenBack(fx, c, kLength, &faulty, [&] {
        faulty.ResetCounts();
        fault.arm(faulty);
      });
      EXPECT_TRUE(faulty.Struck());
      // With room on the disk the same PUT goes through whole.
      std::string buffer;
      ASSERT_EQ(fx.files.Open(1, "ARC.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, kLength}),
                DosError::None);
      fx.files.BindRecord(1, &buffer);
      buffer = std::string(kLength, 'N');
      EXPECT_EQ(fx.files.Put(1, c.put), DosError::None);
      EXPECT_EQ(fx.ReadC("ARC.DAT").substr(static_cast<std::size_t>(c.put - 1) * kLength, kLength), buffer);
    }
}

// The whole process gets a mount namespace of its own, so that the small
// disk is seen by no other process and goes when the process does.
bool PrivateMounts() {
  static const bool ok = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// Fills the disk of a folder with a file of whole pages, then frees the
// number of pages asked for; the free pages after it.
long LeaveFree(const std::string& folder, int pages) {
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::string filler = folder + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const std::string block(static_cast<std::size_t>(page), 'F');
  off_t size = 0;
  while (::pwrite(fd, block.data(), block.size(), size) == static_cast<ssize_t>(block.size())) size += page;
  ::ftruncate(fd, std::max<off_t>(0, size - pages * page));
  ::close(fd);
  struct statvfs v {};
  ::statvfs(folder.c_str(), &v);
  return static_cast<long>(v.f_bavail);
}

TEST(TornRecord, AFailedPutOnARealFullDiskLeavesTheFileAsItWas) {
  if (!PrivateMounts()) GTEST_SKIP() << "a small disk can be mounted only by root";
  const int length = static_cast<int>(2 * ::sysconf(_SC_PAGESIZE));  // a record spans two pages
  for (const auto& c : kCases) {
    if (c.freePages < 0) continue;
    SCOPED_TRACE(c.name);
    DosFixture fx;
    const std::string drive = fx.dir.File("c");
    ASSERT_EQ(::mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=256k"), 0);
    WriteLayout(fx.Host("ARC.DAT"), c.before, length);
    ASSERT_EQ(LeaveFree(drive, c.freePages), c.freePages);
    ExpectPutTakenBack(fx, c, length, nullptr, [] {});
    ::umount2(drive.c_str(), MNT_DETACH);
  }
}

}  // namespace
