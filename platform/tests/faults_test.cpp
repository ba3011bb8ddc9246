// Every host call of the file layer made to fail, once or from then on, with
// the errors the host gives: the caller gets the DOS number, no descriptor
// or lock is left behind, and fixed-length records are wholly old or new.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "dos_fixture.h"

using namespace kevul;
using kevul::testing::DosFixture;
using kevul::testsupport::MachineSettings;
using kevul::testing::OpenDescriptorCount;

namespace {

constexpr int kRecords = 10;
const OpenSpec kArc{FileMode::Random, Access::Default, Share::DenyNone, 80};

std::string OldRecord(int i) { return std::string(80, static_cast<char>('0' + i)); }
const std::string kNewRecord(80, 'N');

std::string OldArchive() {
  std::string s;
  for (int i = 1; i <= kRecords; ++i) s += OldRecord(i);
  return s;
}

struct Scenario {
  const char* name;
  SysCall main;               // its failure must reach the caller
  bool opensFirst;            // file 1 is open on ARC.DAT before the fault
  std::function<DosError(FileTable&, std::string&)> op;
};

// What the caller must see for a call failing with err.
DosError Expected(SysCall call, int err, bool sticky) {
  if (err == EINTR && !sticky) return DosError::None;
  if (call == SysCall::Spawn) return DosError::DeviceUnavailable;  // the spooler cannot be started
  if (call == SysCall::Wait) return DosError::DeviceIO;            // its end cannot be learnt
  if (err == EINTR) return DosError::DeviceIO;
  if (call == SysCall::Lock && err == EACCES) return DosError::PermissionDenied;  // the host's "held"
  return DosErrorFromErrno(err);
}

const char* CallName(SysCall c) {
  static constexpr const char* kNames[] = {"Open", "Close", "Pread", "Pwrite", "Fstat", "Lstat", "Ftruncate",
                                           "Lock", "Unlink", "Rename", "Mkdir", "Rmdir", "ReadDir", "Chmod",
                                           "GetAttr", "SetAttr", "Spawn", "Send", "Write", "Wait", "FreeSpace", "SetTimes",
                                           "Look"};
  return kNames[static_cast<int>(c)];
}

// Records of ARC.DAT are each the old one or the new one, and nothing else.
void ExpectWholeRecords(const DosFixture& fx) {
  const std::string data = fx.ReadC("ARC.DAT");
  ASSERT_EQ(data.size() % 80, 0u) << "a part-record was left";
  for (std::size_t i = 0; i < data.size() / 80; ++i) {
    const std::string r = data.substr(i * 80, 80);
    EXPECT_TRUE(r == kNewRecord || (i < kRecords && r == OldRecord(static_cast<int>(i) + 1))) << "record " << i + 1;
  }
}

TEST(Faults, EveryHostCallFailureReachesTheCallerAndLeaksNothing) {
  FaultySysCalls faulty;  // outlives the table that uses it
  DosFixture fx(MachineSettings().Printer("LPT1", "command cat"));
  fx.files.SetSysCalls(&faulty);
  const std::vector<Scenario> scenarios = {
      {"open", SysCall::Open, false, [](FileTable& f, std::string&) { return f.Open(1, "ARC.DAT", kArc); }},
      {"get", SysCall::Pread, true, [](FileTable& f, std::string& b) { (void)b; return f.Get(1, 3); }},
      {"put over a record", SysCall::Pwrite, true,
       [](FileTable& f, std::string& b) { b = kNewRecord; return f.Put(1, 5); }},
      {"put a new record", SysCall::Pwrite, true,
       [](FileTable& f, std::string& b) { b = kNewRecord; return f.Put(1, kRecords + 1); }},
      {"lock", SysCall::Lock, true, [](FileTable& f, std::string&) { return f.Lock(1, 2, 3); }},
      {"empty for output", SysCall::Ftruncate, false,
       [](FileTable& f, std::string&) { return f.Open(1, "ARC.DAT", OpenSpec{FileMode::Output}); }},
      {"line input", SysCall::Pread, false,
       [](FileTable& f, std::string& b) {
         const DosError e = f.Open(2, "TEXT.TXT", OpenSpec{FileMode::Input});
         return e != DosError::None ? e : f.LineInput(2, b);
       }},
      {"create and write", SysCall::Pwrite, false,
       [](FileTable& f, std::string&) {
         const DosError e = f.Open(2, "NEW.TXT", OpenSpec{FileMode::Output});
         return e != DosError::None ? e : f.WriteText(2, "line\r\n");
       }},
      {"kill", SysCall::Unlink, false, [](FileTable& f, std::string&) { return f.Kill("OLD.TMP"); }},
      {"rename", SysCall::Rename, false, [](FileTable& f, std::string&) { return f.Rename("OLD.TMP", "NEW.TMP"); }},
      {"copy over", SysCall::Pwrite, false, [](FileTable& f, std::string&) { return f.Copy("SRC.DAT", "ARC.DAT"); }},
      {"search", SysCall::ReadDir, false,
       [](FileTable& f, std::string&) {
         std::vector<DirEntry> list;
         return f.FindFiles("*.*", 0, list);
       }},
      {"attributes", SysCall::Chmod, false,
       [](FileTable& f, std::string&) { return f.SetAttributes("OLD.TMP", dosattr::ReadOnly); }},
      {"folder", SysCall::Mkdir, false, [](FileTable& f, std::string&) { return f.MkDir("ZAZAVE"); }},
      {"free space", SysCall::FreeSpace, false,
       [](FileTable& f, std::string&) {
         std::int64_t bytes = 0;
         return f.FreeSpace('C', bytes);
       }},
      {"print", SysCall::Send, false,
       [](FileTable& f, std::string&) {
         DosError e = f.Open(3, "LPT1", OpenSpec{FileMode::Output});
         if (e == DosError::None) e = f.WriteText(3, "page\f");
         const DosError c = f.Close(3);
         return e != DosError::None ? e : c;
       }},
  };
  const int errors[] = {EIO, ENOSPC, EINTR, EACCES, ENOLCK};
  std::string buffer;
  auto prepare = [&](const Scenario& s) {
    fx.files.CloseAll();
    faulty.Clear();
    std::filesystem::remove_all(fx.dir.path() / "c");
    std::filesystem::create_directories(fx.dir.path() / "c");
    fx.WriteC("ARC.DAT", OldArchive());
    fx.WriteC("SRC.DAT", std::string(80 * kRecords, 'N'));
    fx.WriteC("OLD.TMP", "old");
    fx.WriteC("TEXT.TXT", "first line\r\nsecond\r\n");
    if (s.opensFirst) {
      ASSERT_EQ(fx.files.Open(1, "ARC.DAT", kArc), DosError::None);
      ASSERT_EQ(fx.files.BindRecord(1, &buffer), DosError::None);
    }
    faulty.ResetCounts();
  };

  int runs = 0;
  for (const auto& s : scenarios) {
    SCOPED_TRACE(s.name);
    // How often the operation makes each call when nothing fails.
    prepare(s);
    ASSERT_EQ(s.op(fx.files, buffer), DosError::None);
    std::array<std::uint64_t, kSysCallCount> counts{};
    for (std::size_t c = 0; c < kSysCallCount; ++c) counts[c] = faulty.Calls(static_cast<SysCall>(c));
    ASSERT_GT(counts[static_cast<std::size_t>(s.main)], 0u);
    fx.files.CloseAll();
    const std::size_t descriptors = OpenDescriptorCount();

    for (std::size_t c = 0; c < kSysCallCount; ++c) {
      const auto call = static_cast<SysCall>(c);
      for (std::uint64_t at = 0; at < std::min<std::uint64_t>(counts[c], 4); ++at)
        for (int err : errors)
          for (bool sticky : {false, true}) {
            SCOPED_TRACE(std::string(CallName(call)) + " call " + std::to_string(at + 1) + " fails with " +
                         std::to_string(err) + (sticky ? " from then on" : " once"));
            prepare(s);
            if (sticky) faulty.FailFrom(call, err, static_cast<int>(at));
            else faulty.FailOnce(call, err, static_cast<int>(at));
            const DosError got = s.op(fx.files, buffer);
            faulty.Clear();
            ++runs;
            const DosError want = Expected(call, err, sticky);
            // A failure is reported as its number; the operation's own call,
            // failing for good, is never passed over; an interrupted call is
            // simply made again.
            EXPECT_TRUE(got == DosError::None || got == want) << Code(got) << " for " << Code(want);
            EXPECT_TRUE(call != s.main || at != 0 || !sticky || got == want) << Code(got);
            EXPECT_TRUE(err != EINTR || sticky || got == DosError::None) << Code(got);
            fx.files.CloseAll();
            EXPECT_EQ(OpenDescriptorCount(), descriptors);
            // No lock is left: another table gets the file all to itself.
            FileTable other(&fx.world);
            EXPECT_EQ(other.Open(9, "ARC.DAT", OpenSpec{FileMode::Binary, Access::ReadWrite, Share::DenyReadWrite, 1}),
                      DosError::None);
            other.CloseAll();
            ExpectWholeRecords(fx);
            std::vector<DirEntry> list;
            fx.files.FindFiles("~*.*", 0, list);
            EXPECT_TRUE(list.empty()) << "a temporary file of the copy was left";
          }
    }
  }
  EXPECT_GT(runs, 500);
}

// A disk that fills up half-way through a record at the end: the part
// written is taken back, the record is absent, not half there.
TEST(Faults, DiskFullHalfWayThroughANewRecord) {
  FaultySysCalls faulty;  // outlives the table that uses it
  DosFixture fx;
  fx.WriteC("ARC.DAT", OldArchive());
  fx.files.SetSysCalls(&faulty);
  std::string record;
  ASSERT_EQ(fx.files.Open(1, "ARC.DAT", kArc), DosError::None);
  fx.files.BindRecord(1, &record);
  record = kNewRecord;
  faulty.halfWrites = true;
  faulty.FailOnce(SysCall::Pwrite, ENOSPC, 1);
  EXPECT_EQ(fx.files.Put(1, kRecords + 1), DosError::DiskFull);
  EXPECT_EQ(fx.files.Lof(1), 80 * kRecords);
  EXPECT_EQ(fx.ReadC("ARC.DAT"), OldArchive());
  faulty.halfWrites = false;
  EXPECT_EQ(fx.files.Put(1, kRecords + 1), DosError::None);
  ExpectWholeRecords(fx);
  EXPECT_EQ(fx.files.Lof(1), 80 * (kRecords + 1));
}

TEST(Faults, HooksOfTheFailurePaths) {
  FaultySysCalls faulty;
  DosFixture fx;
  fx.WriteC("ARC.DAT", OldArchive());
  fx.files.SetSysCalls(&faulty);
  std::string record;
  ASSERT_EQ(fx.files.Open(1, "A:\\NEW.DAT", kArc), DosError::None);
  fx.files.BindRecord(1, &record);
  faulty.DiskFull();
  EXPECT_EQ(fx.files.Put(1, 1), DosError::DiskFull);
  faulty.Clear();
  faulty.WriteError();
  EXPECT_EQ(fx.files.Put(1, 1), DosError::DeviceIO);
  faulty.Clear();
  EXPECT_EQ(fx.files.Put(1, 1), DosError::None);
  faulty.ReadError();
  EXPECT_EQ(fx.files.Get(1, 1), DosError::DeviceIO);
  faulty.Clear();
  fx.files.CloseAll();
  fx.world.SetReady('A', false);  // the diskette taken out
  EXPECT_EQ(fx.files.Open(1, "A:\\NEW.DAT", kArc), DosError::DiskNotReady);
  fx.world.SetReady('A', true);
  fx.world.SetReadOnly('A', true);  // and put back write-protected
  EXPECT_EQ(fx.files.Open(1, "A:\\OTHER.DAT", kArc), DosError::PermissionDenied);
  EXPECT_EQ(fx.files.Open(1, "A:\\NEW.DAT", kArc), DosError::None);  // default access: reading only,
  EXPECT_EQ(fx.files.Put(1, 1), DosError::PermissionDenied);          // and a write meets the tab
}

}  // namespace
