/*
 * Drives the file table through the DOS file operations and compares each result with a DOS error
 * number and, where it matters, with the host file read directly. Open ties a number to a name and
 * a mode. Position, end-of-file state and the bound record then carry over from call to call, so
 * the order of lines within a test counts. Later tests send output to devices and hand open files
 * from one table to another. There a second table on the same world plays the part of another
 * program.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "dos_fixture.h"

using namespace kevul;
using kevul::testing::DosFixture;
using kevul::testsupport::MachineSettings;

namespace {

// Default access matters here: it opens a read-only file for reading instead of failing, as a
// later test relies on.
const OpenSpec kRandom80{FileMode::Random, Access::Default, Share::DenyNone, 80};

std::string Rec(char c, std::size_t n = 80) { return std::string(n, c); }

TEST(Files, RandomRecordsGetPutLofEofLocSeek) {
  DosFixture fx;
  fx.WriteC("KEVULARC", Rec('A') + Rec('B') + Rec('C'));
  std::string record;
  ASSERT_EQ(fx.files.Open(2, "KEVULARC", kRandom80), DosError::None);
  // From here on Get fills this string and Put writes it out, so it must live as long as the
  // number is open.
  ASSERT_EQ(fx.files.BindRecord(2, &record), DosError::None);
  EXPECT_EQ(fx.files.Lof(2), 240);
  EXPECT_EQ(fx.files.Get(2, 2), DosError::None);
  EXPECT_EQ(record, Rec('B'));
  // Loc tells the record last read and SeekPosition the one that comes next, so after record 2
  // they give 2 and 3.
  EXPECT_EQ(fx.files.Loc(2), 2);
  EXPECT_EQ(fx.files.SeekPosition(2), 3);
  EXPECT_EQ(fx.files.Get(2), DosError::None);  // the next one
  EXPECT_EQ(record, Rec('C'));
  // Reading the last record in full does not yet set Eof. It takes the read beyond it, which still
  // succeeds.
  EXPECT_FALSE(fx.files.Eof(2));
  EXPECT_EQ(fx.files.Get(2), DosError::None);  // past the end: NULs, and EOF
  EXPECT_EQ(record, std::string(80, '\0'));
  EXPECT_TRUE(fx.files.Eof(2));
  record = "SHORT";
  EXPECT_EQ(fx.files.Put(2, 5), DosError::None);  // padded with blanks, gap left as a hole
  // Record 5 starts at 4 * 80 = 320 and ends at 400, although record 4 was never written.
  EXPECT_EQ(fx.files.Lof(2), 400);
  EXPECT_EQ(fx.ReadC("KEVULARC").substr(320), "SHORT" + std::string(75, ' '));
  EXPECT_EQ(fx.files.Seek(2, 1), DosError::None);
  EXPECT_EQ(fx.files.Get(2), DosError::None);
  EXPECT_EQ(record, Rec('A'));
  // A bad record number and a call that does not suit the mode give different errors. Both leave
  // the file open, so the first Close still succeeds.
  EXPECT_EQ(fx.files.Get(2, -1), DosError::BadFileNameOrNumber);
  EXPECT_EQ(fx.files.LineInput(2, record), DosError::BadFileMode);
  EXPECT_EQ(fx.files.Close(2), DosError::None);
  EXPECT_EQ(fx.files.Close(2), DosError::BadFileNameOrNumber);
}

TEST(Files, SequentialTextLinesAppendAndCtrlZ) {
  DosFixture fx;
  // The lines end in CR LF, LF alone and CR alone. The literal is split after \x1A because the d
  // of "dopo" would otherwise be read as another hex digit.
  fx.WriteC("KETAB10", "uno\r\ndue\nTRE\rquattro\r\n\x1A" "dopo");
  ASSERT_EQ(fx.files.Open(1, "KETAB10", OpenSpec{FileMode::Input, Access::Default, Share::DenyNone, 2048}),
            DosError::None);
  std::string line;
  std::vector<std::string> lines;
  // Eof turns true at the Ctrl-Z, so the loop stops after four lines and "dopo" is not read,
  // though the file has more bytes.
  while (!fx.files.Eof(1)) {
    ASSERT_EQ(fx.files.LineInput(1, line), DosError::None);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"uno", "due", "TRE", "quattro"}));
  EXPECT_EQ(fx.files.LineInput(1, line), DosError::InputPastEnd);
  EXPECT_EQ(fx.files.WriteText(1, "x"), DosError::BadFileMode);
  fx.files.Close(1);

  fx.WriteC("LOG.TXT", "one\r\n\x1A");
  ASSERT_EQ(fx.files.Open(3, "LOG.TXT", OpenSpec{FileMode::Append}), DosError::None);
  EXPECT_EQ(fx.files.WriteText(3, "two\r\n"), DosError::None);  // over the closing Ctrl-Z
  fx.files.Close(3);
  EXPECT_EQ(fx.ReadC("LOG.TXT"), "one\r\ntwo\r\n");
  ASSERT_EQ(fx.files.Open(3, "LOG.TXT", OpenSpec{FileMode::Output}), DosError::None);
  // Output mode empties the file when it is opened, before anything is written.
  EXPECT_EQ(fx.files.Lof(3), 0);
  fx.files.Close(3);
  EXPECT_EQ(fx.files.Open(3, "NOSUCH.TXT", OpenSpec{FileMode::Input}), DosError::FileNotFound);
  // A failed open for input must not leave an empty file behind.
  EXPECT_FALSE(fx.ExistsC("NOSUCH.TXT"));
}

TEST(Files, BinaryBytesAndNumbers) {
  DosFixture fx;
  // The file does not exist yet: binary mode with default access creates it.
  ASSERT_EQ(fx.files.Open(7, "KEVULCOM.USE", OpenSpec{FileMode::Binary, Access::Default, Share::DenyReadWrite, 1}),
            DosError::None);
  EXPECT_EQ(fx.files.WriteBytes(7, 1, "HELLO"), DosError::None);
  // Position 0 means "go on from here". The five bytes of HELLO were written from byte 1, so this
  // text starts at byte 6 and the file grows to 11 bytes.
  EXPECT_EQ(fx.files.WriteBytes(7, 0, " WORLD"), DosError::None);
  std::string got;
  // Positions count from 1, so byte 7 is the W. Ten bytes are asked for and the five that exist
  // are returned without an error; the short read is what sets Eof.
  EXPECT_EQ(fx.files.ReadBytes(7, 7, got, 10), DosError::None);
  EXPECT_EQ(got, "WORLD");
  EXPECT_TRUE(fx.files.Eof(7));
  EXPECT_EQ(fx.files.Loc(7), 11);
  EXPECT_EQ(fx.files.FreeNumber(), 1);
  // A number in use and a number out of range are told apart: 7 is taken, while 0 and 256 can
  // never be opened.
  EXPECT_EQ(fx.files.Open(7, "OTHER", kRandom80), DosError::FileAlreadyOpen);
  EXPECT_EQ(fx.files.Open(0, "OTHER", kRandom80), DosError::BadFileNameOrNumber);
  EXPECT_EQ(fx.files.Open(256, "OTHER", kRandom80), DosError::BadFileNameOrNumber);
  // NUL needs no host file, so every other number can be filled cheaply. FreeNumber then answers
  // 0, which is not a usable number.
  for (int n = 1; n <= FileTable::kMaxNumber; ++n)
    if (n != 7) {
      ASSERT_EQ(fx.files.Open(n, "NUL", OpenSpec{FileMode::Output}), DosError::None);
    }
  EXPECT_EQ(fx.files.FreeNumber(), 0);
}

// Record numbers and positions from damaged data: a bad number, never an
// offset that overflows, and the file as it was.
TEST(Files, RecordNumbersAndPositionsBeyondAnyFileAreBadNumbers) {
  // Multiplied by a record length of 80, this would overflow a signed 64-bit offset.
  constexpr std::int64_t kHuge = INT64_MAX;
  struct Case {
    const char* what;
    std::function<DosError(FileTable&)> op;
  };
  // The third case does not overflow. With 2^62 / 80 rounded down and one added, the record ends
  // just above 2^62, so it tests the limit itself and not the arithmetic.
  const Case cases[] = {
      {"GET of a huge record", [](FileTable& t) { return t.Get(1, kHuge); }},
      {"PUT of a huge record", [](FileTable& t) { return t.Put(1, kHuge); }},
      {"PUT just past the largest record", [](FileTable& t) { return t.Put(1, (std::int64_t{1} << 62) / 80 + 1); }},
      {"SEEK of a random file", [](FileTable& t) { return t.Seek(1, kHuge); }},
      {"binary read", [](FileTable& t) { std::string s; return t.ReadBytes(2, kHuge, s, 1); }},
      {"binary write", [](FileTable& t) { return t.WriteBytes(2, kHuge, "x"); }},
      {"SEEK of a binary file", [](FileTable& t) { return t.Seek(2, kHuge); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so that a file changed by one case cannot affect the next.
    DosFixture fx;
    fx.WriteC("KEVULARC", Rec('A'));
    fx.WriteC("KEVULCOM.USE", "bytes");
    ASSERT_EQ(fx.files.Open(1, "KEVULARC", kRandom80), DosError::None);
    ASSERT_EQ(fx.files.Open(2, "KEVULCOM.USE", OpenSpec{FileMode::Binary, Access::Default, Share::DenyNone, 1}),
              DosError::None);
    EXPECT_EQ(c.op(fx.files), DosError::BadFileNameOrNumber);
    // What follows works as before.
    EXPECT_EQ(fx.files.Get(1), DosError::None);
    // The read above gave no record number. Getting record 1 shows that the refused call did not
    // move the position. No string was bound here, so the record is looked up in the table.
    EXPECT_EQ(*fx.files.RecordBuffer(1), Rec('A'));
    fx.files.CloseAll();
    EXPECT_EQ(fx.ReadC("KEVULARC"), Rec('A'));
    EXPECT_EQ(fx.ReadC("KEVULCOM.USE"), "bytes");
  }
}

TEST(Files, AHugeByteCountReadsWhatTheFileHolds) {
  DosFixture fx;
  fx.WriteC("KEVULCOM.USE", "bytes");
  ASSERT_EQ(fx.files.Open(2, "KEVULCOM.USE", OpenSpec{FileMode::Binary, Access::Default, Share::DenyNone, 1}),
            DosError::None);
  // A read that sized its string from the count before looking at the file would fail on the
  // largest of these, which is more than a string can hold.
  for (const std::size_t count : {std::size_t{1} << 21, std::size_t{1} << 40, SIZE_MAX / 2}) {
    SCOPED_TRACE(count);
    std::string got;
    ASSERT_EQ(fx.files.ReadBytes(2, 2, got, count), DosError::None);
    EXPECT_EQ(got, "ytes");
    EXPECT_TRUE(fx.files.Eof(2));
    // Starting past the end is not an error: the call succeeds, and the string is emptied of what
    // the read before left in it.
    ASSERT_EQ(fx.files.ReadBytes(2, 9, got, count), DosError::None);  // past the end
    EXPECT_EQ(got, "");
  }
}

// The failures a program meets, each as its DOS number.
TEST(Files, ErrorNumbers) {
  DosFixture fx;
  fx.WriteC("KEVUL/DATA.TXT", "x");
  fx.WriteC("RO.TXT", "read only");
  ::chmod(fx.Host("RO.TXT").c_str(), 0444);
  struct Case {
    const char* name;
    OpenSpec spec;
    DosError error;
  };
  // The error depends on the mode as well as on the name. RANDOM.DAT is missing and cannot be
  // created with read access alone, so it is not found, whereas random mode with default access
  // creates a missing file. A record length of 0 counts as a bad mode. RO.TXT is refused wherever
  // writing is asked for and opens for reading.
  const std::vector<Case> cases = {
      {"MISSING.TXT", {FileMode::Input}, DosError::FileNotFound},
      {"NOFOLDER\\X.TXT", {FileMode::Output}, DosError::PathNotFound},
      {"KEVUL\\DATA.TXT\\X", {FileMode::Output}, DosError::PathNotFound},
      {"KEVUL", {FileMode::Input}, DosError::PathFileAccess},
      {"BAD*NAME", {FileMode::Output}, DosError::BadFileName},
      {"RO.TXT", {FileMode::Output}, DosError::PathFileAccess},
      {"RO.TXT", {FileMode::Append}, DosError::PathFileAccess},
      {"RO.TXT", {FileMode::Random, Access::ReadWrite}, DosError::PathFileAccess},
      {"RO.TXT", {FileMode::Binary, Access::Read, Share::DenyNone}, DosError::None},
      {"RANDOM.DAT", {FileMode::Random, Access::Read}, DosError::FileNotFound},
      {"X.DAT", {FileMode::Random, Access::Default, Share::DenyNone, 0}, DosError::BadFileMode},
      {"LPT1:", {FileMode::Output}, DosError::DeviceUnavailable},  // no sink set
      {"COM1", {FileMode::Output}, DosError::DeviceUnavailable},
      {"Q:\\X", {FileMode::Output}, DosError::PathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fx.files.Open(1, c.name, c.spec), c.error);
    // One of the cases does open, and number 1 must be free again for the next.
    fx.files.CloseAll();
  }
  // Sequential files the program already has open cannot be opened again.
  ASSERT_EQ(fx.files.Open(1, "OUT.TXT", OpenSpec{FileMode::Output}), DosError::None);
  // The two names differ in case but mean one file, so the open is refused even under another
  // number.
  EXPECT_EQ(fx.files.Open(2, "out.txt", OpenSpec{FileMode::Append}), DosError::FileAlreadyOpen);
  EXPECT_EQ(fx.files.Open(2, "OUT.TXT", OpenSpec{FileMode::Input}), DosError::FileAlreadyOpen);
}

// CI runs as root, who may write anything: read-only must hold all the same.
TEST(Files, ReadOnlyIsEnforcedByTheLayerEvenForRoot) {
  DosFixture fx;
  fx.WriteC("KEVULPAR", Rec('P'));
  ASSERT_EQ(fx.files.SetAttributes("KEVULPAR", dosattr::ReadOnly | dosattr::Archive), DosError::None);
  // Comparing two truth values lets the check hold for either user: true and true for root, false
  // and false for others.
  EXPECT_EQ(::access(fx.Host("KEVULPAR").c_str(), W_OK) == 0, ::geteuid() == 0);  // the host would let root
  std::uint8_t a = 0;
  ASSERT_EQ(fx.files.GetAttributes("KEVULPAR", a), DosError::None);
  EXPECT_EQ(a, dosattr::ReadOnly | dosattr::Archive);
  // Default access falls back to reading, and a PUT is refused.
  std::string record;
  ASSERT_EQ(fx.files.Open(1, "KEVULPAR", kRandom80), DosError::None);
  fx.files.BindRecord(1, &record);
  EXPECT_EQ(fx.files.Get(1, 1), DosError::None);
  record = Rec('X');
  // The open succeeded, so the refusal comes from the write itself, with the same error as an open
  // for output.
  EXPECT_EQ(fx.files.Put(1, 1), DosError::PathFileAccess);
  fx.files.Close(1);
  EXPECT_EQ(fx.files.Open(1, "KEVULPAR", OpenSpec{FileMode::Output}), DosError::PathFileAccess);
  EXPECT_EQ(fx.files.Kill("KEVULPAR"), DosError::PathFileAccess);
  fx.WriteC("NEW.TMP", "new");
  // Replace and Copy may overwrite an ordinary target, but a read-only one stops both.
  EXPECT_EQ(fx.files.Replace("NEW.TMP", "KEVULPAR"), DosError::PathFileAccess);
  EXPECT_EQ(fx.files.Copy("NEW.TMP", "KEVULPAR"), DosError::PathFileAccess);
  EXPECT_EQ(fx.files.Rename("KEVULPAR", "KEVULPAR.OLD"), DosError::None);  // DOS renames read-only files
  EXPECT_EQ(fx.ReadC("KEVULPAR.OLD"), Rec('P'));
  // Setting Archive alone clears ReadOnly, after which the delete goes through.
  ASSERT_EQ(fx.files.SetAttributes("KEVULPAR.OLD", dosattr::Archive), DosError::None);
  EXPECT_EQ(fx.files.Kill("KEVULPAR.OLD"), DosError::None);
}

// Tries the host by really setting an attribute on the file, which stays there. Hidden and System
// have no counterpart in Unix permission bits, so tests of them depend on this.
bool HostKeepsUserAttributes(const std::string& path) {
  return ::setxattr(path.c_str(), "user.kevul.probe", "1", 1, 0) == 0;
}

TEST(Files, SearchIsSortedAndSkipsHiddenFiles) {
  DosFixture fx;
  // The host names mix upper and lower case on purpose. LONGFILENAME.TXT has more than eight
  // characters before the dot and is expected in none of the listings.
  for (const char* n : {"KEVULER2", "kevuler1", "KEVULER3.TMP", "KEVULDPE", "Zeta.txt", "alpha.TXT", "LONGFILENAME.TXT"})
    fx.WriteC(n, "x");
  std::filesystem::create_directory(fx.Host("SUB"));
  std::vector<DirEntry> list;
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.name);
    return out;
  };
  // The closing dot asks for names without an extension, which leaves out KEVULER3.TMP.
  ASSERT_EQ(fx.files.FindFiles("KEVULER*.", 0, list), DosError::None);
  EXPECT_EQ(names(), (std::vector<std::string>{"KEVULER1", "KEVULER2"}));
  ASSERT_EQ(fx.files.FindFiles("*.*", 0, list), DosError::None);
  EXPECT_EQ(names(), (std::vector<std::string>{"ALPHA.TXT", "KEVULDPE", "KEVULER1", "KEVULER2", "KEVULER3.TMP", "ZETA.TXT"}));
  // A bare folder name lists all it holds: the six files of the search above and SUB. The root
  // adds no "." or "..", while a subfolder does.
  ASSERT_EQ(fx.files.FindFiles("C:\\", dosattr::Directory, list), DosError::None);
  EXPECT_EQ(list.size(), 7u);  // SUB too
  ASSERT_EQ(fx.files.FindFiles("\\SUB\\*.*", dosattr::Directory, list), DosError::None);
  EXPECT_EQ(names(), (std::vector<std::string>{".", ".."}));
  // No match in an existing folder is a success with an empty list. A missing folder is an error.
  ASSERT_EQ(fx.files.FindFiles("NOSUCH*.*", 0, list), DosError::None);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(fx.files.FindFiles("\\NODIR\\*.*", 0, list), DosError::PathNotFound);

  // The skip stands here so that the checks above still run on hosts without user attributes.
  if (!HostKeepsUserAttributes(fx.Host("KEVULDPE"))) GTEST_SKIP() << "host folder keeps no user attributes";
  ASSERT_EQ(fx.files.SetAttributes("KEVULER2", dosattr::Hidden | dosattr::Archive), DosError::None);
  ASSERT_EQ(fx.files.SetAttributes("KEVULDPE", dosattr::System), DosError::None);
  ASSERT_EQ(fx.files.FindFiles("KEVULER*.", 0, list), DosError::None);
  EXPECT_EQ(names(), (std::vector<std::string>{"KEVULER1"}));
  // The mask adds hidden and system files to the ordinary ones instead of selecting them alone, so
  // KEVULER1 is still listed.
  ASSERT_EQ(fx.files.FindFiles("KEVUL*.", dosattr::Hidden | dosattr::System, list), DosError::None);
  EXPECT_EQ(names(), (std::vector<std::string>{"KEVULDPE", "KEVULER1", "KEVULER2"}));
  EXPECT_EQ(list[0].attributes, dosattr::System);  // archive cleared
  EXPECT_EQ(list[2].attributes, dosattr::Hidden | dosattr::Archive);
  // A hidden file still opens by its name, and a wildcard delete leaves it.
  EXPECT_EQ(fx.files.Open(1, "KEVULER2", OpenSpec{FileMode::Input}), DosError::None);
  fx.files.Close(1);
  // The delete succeeds because it found kevuler1, matched in spite of its lower-case host name.
  EXPECT_EQ(fx.files.Kill("KEVULER*"), DosError::None);
  EXPECT_TRUE(fx.ExistsC("KEVULER2"));
  EXPECT_FALSE(fx.ExistsC("kevuler1"));
}

TEST(Files, DeleteRenameReplaceCopyAndFolders) {
  DosFixture fx;
  fx.WriteC("A.TMP", "a");
  fx.WriteC("B.TMP", "b");
  fx.WriteC("KEEP.DAT", "keep");
  // Rename never overwrites: an existing target is an error. Replace, further down, is the call
  // that takes over the target's name.
  EXPECT_EQ(fx.files.Rename("A.TMP", "B.TMP"), DosError::FileAlreadyExists);
  EXPECT_EQ(fx.files.Rename("NONE.TMP", "C.TMP"), DosError::FileNotFound);
  EXPECT_EQ(fx.files.Rename("A.TMP", "new.tmp"), DosError::None);
  EXPECT_TRUE(fx.ExistsC("NEW.TMP"));
  EXPECT_EQ(fx.files.Rename("NEW.TMP", "NOFOLDER\\X.TMP"), DosError::PathNotFound);
  EXPECT_EQ(fx.files.Rename("NEW.TMP", "A:\\X.TMP"), DosError::PathFileAccess);  // another disk
  EXPECT_EQ(fx.files.Replace("NEW.TMP", "B.TMP"), DosError::None);
  EXPECT_EQ(fx.ReadC("B.TMP"), "a");
  EXPECT_EQ(fx.files.MkDir("\\ZAZAVE"), DosError::None);
  EXPECT_EQ(fx.files.MkDir("\\zazave"), DosError::PathFileAccess);
  // Gives the source a time of its own, so that the comparison below shows the copy took it over
  // and was not stamped with the time of copying.
  std::filesystem::last_write_time(fx.Host("B.TMP"), std::filesystem::file_time_type{} + std::chrono::hours(480000));
  // A target ending in a backslash is a folder, and the copy keeps the source's name in it.
  EXPECT_EQ(fx.files.Copy("B.TMP", "\\ZAZAVE\\"), DosError::None);
  EXPECT_EQ(fx.ReadC("ZAZAVE/B.TMP"), "a");
  EXPECT_EQ(std::filesystem::last_write_time(fx.Host("ZAZAVE/B.TMP")), std::filesystem::last_write_time(fx.Host("B.TMP")));
  EXPECT_EQ(fx.files.Copy("KEEP.DAT", "ZAZAVE\\B.TMP"), DosError::None);  // over an old target
  EXPECT_EQ(fx.ReadC("ZAZAVE/B.TMP"), "keep");
  EXPECT_EQ(fx.files.Copy("KEEP.DAT", "KEEP.DAT"), DosError::PathFileAccess);
  EXPECT_EQ(fx.files.Copy("MISSING", "X"), DosError::FileNotFound);
  EXPECT_EQ(fx.files.RmDir("\\ZAZAVE"), DosError::PathFileAccess);  // not empty
  EXPECT_EQ(fx.files.Kill("\\ZAZAVE\\*.*"), DosError::None);
  // The first delete emptied the folder. Unlike a search, a wildcard delete that matches nothing
  // is an error.
  EXPECT_EQ(fx.files.Kill("\\ZAZAVE\\*.*"), DosError::FileNotFound);
  EXPECT_EQ(fx.files.RmDir("\\ZAZAVE"), DosError::None);
  EXPECT_EQ(fx.files.RmDir("\\ZAZAVE"), DosError::PathNotFound);
  std::vector<DirEntry> list;
  ASSERT_EQ(fx.files.FindFiles("*.*", dosattr::Directory, list), DosError::None);
  // With folders included, the count also shows that ZAZAVE is gone and that NEW.TMP ceased to
  // exist when it replaced B.TMP.
  EXPECT_EQ(list.size(), 2u);  // B.TMP and KEEP.DAT: no temporary file is left
}

TEST(Files, PrinterStatusAndPrintersGoingOffLine) {
  DosFixture fx(MachineSettings()
                    .Printer("LPT1", "file spool.prn")
                    .Printer("LPT3", "file lpt3.prn")
                    .PrinterOffLine("LPT3")
                    .Printer("PRN", "LPT3"));
  struct Case {
    DosDevice device;
    DosError status;
  };
  // A printer without a sink is unavailable, while one that is set up but off line gives an I/O
  // error. PRN reports the state of LPT3, its alias. The console and "no device" are not printers.
  const std::vector<Case> cases = {{DosDevice::Lpt1, DosError::None},
                                   {DosDevice::Lpt2, DosError::DeviceUnavailable},
                                   {DosDevice::Lpt3, DosError::DeviceIO},
                                   {DosDevice::Prn, DosError::DeviceIO},
                                   {DosDevice::Con, DosError::DeviceUnavailable},
                                   {DosDevice::None, DosError::DeviceUnavailable}};
  for (const auto& c : cases) EXPECT_EQ(fx.files.PrinterStatus(c.device), c.status) << static_cast<int>(c.device);
  EXPECT_EQ(fx.dir.Read("spool.prn"), "");
  // A handle open on a printer sees it go off line and come back.
  ASSERT_EQ(fx.files.Open(1, "LPT1:", OpenSpec{FileMode::Output}), DosError::None);
  fx.world.SetPrinterReady(DosDevice::Lpt1, false);
  EXPECT_EQ(fx.files.PrinterStatus(DosDevice::Lpt1), DosError::DeviceIO);
  EXPECT_EQ(fx.files.WriteText(1, "a"), DosError::DeviceIO);
  fx.world.SetPrinterReady(DosDevice::Lpt1, true);
  EXPECT_EQ(fx.files.WriteText(1, "b"), DosError::None);
  fx.files.Close(1);
  // The "a" refused while the printer was off line is lost, not kept back and printed later.
  EXPECT_EQ(fx.dir.Read("spool.prn"), "b");
  // PRN follows its alias; a printer not set up stays so.
  fx.world.SetPrinterReady(DosDevice::Prn, true);
  // Switching PRN on has switched on LPT3 itself, since both names share one printer.
  EXPECT_EQ(fx.files.PrinterStatus(DosDevice::Lpt3), DosError::None);
  fx.world.SetPrinterReady(DosDevice::Lpt2, true);
  EXPECT_EQ(fx.files.PrinterStatus(DosDevice::Lpt2), DosError::DeviceUnavailable);
}

TEST(Files, DevicesNeverBecomeFiles) {
  DosFixture fx(MachineSettings()
                    .Printer("LPT1", "file spool.prn")
                    .Printer("LPT2", "command tee \"@DIR@/out 2.prn\"")
                    .Printer("LPT3", "file lpt3.prn")
                    .PrinterOffLine("LPT3")
                    .Printer("PRN", "LPT1"));
  std::string console;
  fx.files.SetConsole([&](std::string_view s) { console += s; });
  // A device name wins over a folder and an extension: C:\KEVUL\NUL.TXT is the NUL device, though
  // no folder KEVUL exists.
  for (const char* dev : {"NUL", "C:\\KEVUL\\NUL.TXT", "CON", "LPT1:", "prn"}) {
    ASSERT_EQ(fx.files.Open(1, dev, OpenSpec{FileMode::Output}), DosError::None) << dev;
    EXPECT_EQ(fx.files.WriteText(1, std::string(dev) + "\r\n"), DosError::None);
    EXPECT_EQ(fx.files.Close(1), DosError::None);
  }
  EXPECT_EQ(console, "CON\r\n");
  // "prn" reaches LPT1 through its alias, and its text follows the earlier line: opening a printer
  // again does not empty the spool file.
  EXPECT_EQ(fx.dir.Read("spool.prn"), "LPT1:\r\nprn\r\n");
  std::string line;
  ASSERT_EQ(fx.files.Open(1, "NUL", OpenSpec{FileMode::Input}), DosError::None);
  EXPECT_TRUE(fx.files.Eof(1));
  EXPECT_EQ(fx.files.LineInput(1, line), DosError::InputPastEnd);
  fx.files.Close(1);
  EXPECT_EQ(fx.files.Open(1, "LPT1", OpenSpec{FileMode::Input}), DosError::BadFileMode);
  // An off-line printer can be opened. The error comes with the first write.
  ASSERT_EQ(fx.files.Open(1, "LPT3", OpenSpec{FileMode::Output}), DosError::None);
  EXPECT_EQ(fx.files.WriteText(1, "x"), DosError::DeviceIO);  // off line
  fx.files.Close(1);

  // A spooler program, started from an argument list (its quoted argument
  // holds a blank).
  ASSERT_EQ(fx.files.Open(2, "LPT2", OpenSpec{FileMode::Binary, Access::Write, Share::DenyNone, 1}), DosError::None);
  // The literal is split because E is a hex digit and would be taken into the escape.
  EXPECT_EQ(fx.files.WriteBytes(2, 0, "\x1B" "E page"), DosError::None);
  // The output is read right after this, so Close must not return before the spooler has finished
  // writing.
  EXPECT_EQ(fx.files.Close(2), DosError::None);
  EXPECT_EQ(fx.dir.Read("out 2.prn"), "\x1B" "E page");
  std::vector<DirEntry> list;
  ASSERT_EQ(fx.files.FindFiles("*.*", 0, list), DosError::None);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(std::filesystem::exists(fx.Host("KEVUL")));
  std::int64_t free = 0;
  EXPECT_EQ(fx.files.FreeSpace('C', free), DosError::None);
  EXPECT_GT(free, 0);
  EXPECT_EQ(fx.files.FreeSpace('Q', free), DosError::PathNotFound);
}

TEST(Files, EveryDescriptorIsCloseOnExecUntilHandedOver) {
  DosFixture fx(MachineSettings().Printer("LPT1", "command cat"));
  fx.WriteC("MAP", "map file");
  ASSERT_EQ(fx.files.Open(1, "MAP", OpenSpec{FileMode::Binary, Access::Read, Share::DenyWrite, 1}), DosError::None);
  ASSERT_EQ(fx.files.Open(2, "ARC", kRandom80), DosError::None);
  ASSERT_EQ(fx.files.Open(3, "LPT1", OpenSpec{FileMode::Output}), DosError::None);
  ASSERT_EQ(fx.files.Descriptors(), 3u);
  // Every descriptor on the DOS world's files, and the spooler's socket.
  const std::string root = fx.dir.path().string();
  int ours = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    // With an error code, a descriptor that has vanished since the listing gives an empty target,
    // which the next test skips, instead of an exception.
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (target.compare(0, root.size(), root) != 0 && target.compare(0, 7, "socket:") != 0) continue;
    const int fd = std::stoi(e.path().filename().string());
    ++ours;
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << target;
  }
  // At least three and not exactly three, because the process may hold sockets from elsewhere.
  EXPECT_GE(ours, 3);
  const auto handed = fx.files.ExportForChain({1, 2, 3});
  ASSERT_EQ(handed.size(), 2u);  // a device is not handed over
  // The export clears close-on-exec on these descriptors. With the flag still set they would be
  // closed by the exec.
  for (const auto& h : handed) EXPECT_EQ(::fcntl(h.fd, F_GETFD) & FD_CLOEXEC, 0);
  // The next program takes the descriptors over (here in one process, on
  // copies that share the open files, as an exec would).
  FileTable next(&fx.world);
  std::vector<FileHandover> copy = handed;
  // Copies made with F_DUPFD, numbered from 100 up, refer to the same open files and so outlive
  // the CloseAll below. They start without close-on-exec, so the check after the import shows that
  // the import sets it.
  for (auto& h : copy) h.fd = ::fcntl(h.fd, F_DUPFD, 100);
  fx.files.CloseAll();
  ASSERT_EQ(next.ImportFromChain(copy), DosError::None);
  for (const auto& h : copy) EXPECT_NE(::fcntl(h.fd, F_GETFD) & FD_CLOEXEC, 0);
  std::string got;
  EXPECT_EQ(next.ReadBytes(1, 1, got, 3), DosError::None);
  EXPECT_EQ(got, "map");
  EXPECT_EQ(next.ImportFromChain(copy), DosError::BadFileNameOrNumber);  // numbers taken
}

}  // namespace

namespace {

// Compatibility handles of one program share the file; the one a chain hands
// over keeps it from other programs even when the one that held the marker
// does not survive the exec.
TEST(Files, CompatibilityHandlesAcrossAChain) {
  DosFixture fx;
  fx.WriteC("MAP", "map");
  const OpenSpec compat{FileMode::Binary, Access::ReadWrite, Share::Compatibility, 1};
  ASSERT_EQ(fx.files.Open(3, "MAP", compat), DosError::None);
  // The same file in another case, opened by the same table, is let in where the other table below
  // is refused.
  ASSERT_EQ(fx.files.Open(1, "map", compat), DosError::None);
  FileTable other(&fx.world);  // its own open files, as another program has
  EXPECT_EQ(other.Open(1, "MAP", OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::PermissionDenied);
  // Number 3 was opened first but is not handed over, so number 1 has to carry the protection
  // alone.
  const auto handed = fx.files.ExportForChain({1});
  ASSERT_EQ(handed.size(), 1u);
  std::vector<FileHandover> next = handed;
  next[0].fd = ::fcntl(handed[0].fd, F_DUPFD, 100);
  fx.files.CloseAll();  // the exec closes everything else
  // No table has taken the copied descriptor over yet. By itself it still keeps the file from
  // others, so there is no gap between export and import.
  EXPECT_EQ(other.Open(1, "MAP", OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::PermissionDenied);
  EXPECT_EQ(other.Open(1, "MAP", compat), DosError::PermissionDenied);
  FileTable taken(&fx.world);
  ASSERT_EQ(taken.ImportFromChain(next), DosError::None);
  // The import makes this table count as the program that holds the file, so it may open it again.
  EXPECT_EQ(taken.Open(2, "MAP", compat), DosError::None);  // the same program again
  taken.CloseAll();
  // Once the last handle is closed, the file is free to the other table.
  EXPECT_EQ(other.Open(1, "MAP", OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::None);
}

}  // namespace
