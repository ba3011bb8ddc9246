// Files by number, as the DOS run-time gave them to programs: numbers 1 to
// 255, random files of fixed-length records, sequential text and binary
// files, and the devices NUL, CON, PRN and LPT1 to LPT3. Every failure is a
// DOS run-time error number, never an exception.
//
// The table also gives the DOS file services that work on names: directory
// search, attributes, delete, rename, replace, copy, and folders. Names are
// DOS paths on the drives of the table's DosWorld.
//
// Sharing. DOS decided at each open whether it may share the file with the
// handles already open, after the sharing table of its open call. Host file
// locks are only advisory, so the table keeps that state itself in
// open-file-description locks on marker bytes far beyond any data: every
// handle holds a shared lock on the "open" byte and one per access and deny
// bit it has; an open first holds its own markers, then asks whether another
// handle holds a marker that refuses it, and gives up (70) when one does.
// Two opens at the same instant that each see the other's markers step back
// for a random moment and try again, so that of two opens that exclude each
// other exactly one gets the file. The
// locks belong to the open file description, so they hold across a chain's
// exec for the files handed over, and they vanish the moment a holder dies.
// Delete, rename, replace and truncation take the "open" byte exclusively,
// and so are refused (70) while any handle holds the file, and leave it
// untouched.
//
// The ruling on the sharing table:
// - Deny modes between any two handles (of one program or of two): an open
//   is refused when its access meets a deny bit of a handle already open, or
//   its deny bits meet that handle's access.
// - Compatibility mode: handles of one program in compatibility mode share
//   the file freely (that is what the mode was for); a handle of another
//   program, in any mode, is refused. A compatibility open for reading of a
//   read-only file counts as deny write, as DOS counted it (the table's
//   "succeeds if the file is read-only" cells).
// - The table's "critical error" cells (compatibility against a deny mode)
//   give 70 like the plain refusals: there is no critical-error prompt, and
//   the programs' retry loops treat every 70 alike.
// - A file open in this table for output or append cannot be opened again
//   under another number, and no file open here can be opened again for
//   output or append (55 file already open), as the run-time checked.
// - Opening for output (which empties the file) is refused while another
//   handle holds the file open.
//
// Record locks (LOCK / UNLOCK) are host locks on the data bytes; every read
// and write through another handle checks them and gives 70 on a locked
// range. A census in shared memory counts the record locks every program
// holds on the file (lock_census.h), so that while none is held (nearly
// always) a read or write asks the host lock table nothing.
// Record locks are released when a file is handed to the next
// program of a chain. A handle that denies reading and writing skips the
// check: no other handle can exist.
//
// This is the seam the chain uses to hand open files to the next program.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doserror.h"
#include "platform/dospath.h"
#include "platform/dosworld.h"
#include "platform/syscalls.h"

namespace kevul {

namespace files_internal {
struct HostEntry;  // a name in an open host folder (inside the file table)
}

// Ctrl-Z: a DOS text file ends at it.
inline constexpr char kTextEnd = '\x1A';

enum class FileMode : std::uint8_t { Input, Output, Append, Random, Binary };
enum class Access : std::uint8_t { Default, Read, Write, ReadWrite };
enum class Share : std::uint8_t { Compatibility, DenyReadWrite, DenyWrite, DenyRead, DenyNone };

struct OpenSpec {
  FileMode mode = FileMode::Random;
  Access access = Access::Default;
  Share share = Share::Compatibility;
  int recordLength = 128;  // random files; the buffer size of the others
};

// What the chain hands over of one open file.
struct FileHandover {
  int number = 0;
  int fd = -1;
  OpenSpec spec;
  std::int64_t position = 0;  // byte offset of the next read or write
  std::int64_t lastRecord = 0;
  std::string hostPath;
  std::string dosName;
};

// One entry of a directory search.
struct DirEntry {
  std::string name;            // DOS name, upper case ("KEVULARC", "KEVULCOM.USE")
  std::uint8_t attributes = 0;  // dosattr bits
  std::int64_t size = 0;
  std::int64_t modified = 0;   // seconds since 1970
};

class FileTable {
 public:
  static constexpr int kMaxNumber = 255;

  // Without a DosWorld only host paths can be opened (OpenHost).
  FileTable();
  explicit FileTable(DosWorld* world);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The host calls used; null gives the real ones. Not owned: they must
  // outlive the table (or be set back to null before they go).
  void SetSysCalls(SysCalls* sys);
  SysCalls& sys() const { return *sys_; }
  // The host calls of the census of record locks (lock_census.h), apart
  // from the table's so that a test's faults in the table's calls strike
  // the calls it counts; null gives the real ones.
  void SetCensusSysCalls(SysCalls* sys) { censusSys_ = sys; }
  DosWorld* world() const { return world_; }
  // Where the CON device writes (nothing by default).
  void SetConsole(std::function<void(std::string_view)> out) { console_ = std::move(out); }

  // Opens a DOS file or device as the given number (1-255).
  DosError Open(int number, std::string_view dosName, const OpenSpec& spec);
  // Opens the host file as the given number (1-255).
  DosError OpenHost(int number, const std::string& hostPath, const OpenSpec& spec, const std::string& dosName = {});
  DosError Close(int number);
  void CloseAll();
  bool IsOpen(int number) const;
  // FREEFILE: the lowest number not in use, or 0.
  int FreeNumber() const;
  // The name the file was opened by.
  std::string DosName(int number) const;
  // The host descriptor of an open file (-1 for a device or a number not
  // open), for a host program to read it; the table keeps it.
  int HostDescriptor(int number) const;

  // Binds a text to the record buffer of a random file (FIELD): GET fills it,
  // PUT writes it (padded with blanks or cut to the record length).
  DosError BindRecord(int number, std::string* buffer);
  // GET / PUT of record n (from 1); 0 means the record after the last one.
  // A PUT (as every write to a file) that fails part-way leaves the file as
  // it was: the old bytes of the record written back and the file's old
  // length restored; the error reaches the caller.
  DosError Get(int number, std::int64_t record = 0);
  DosError Put(int number, std::int64_t record = 0);
  // Binary files: read / write bytes at the position (from 1; 0 = current).
  DosError ReadBytes(int number, std::int64_t position, std::string& out, std::size_t count);
  DosError WriteBytes(int number, std::int64_t position, const std::string& data);
  // Sequential files.
  DosError WriteText(int number, const std::string& text);
  // LINE INPUT: up to CR, LF or CR LF; Ctrl-Z ends the file. 62 at the end.
  DosError LineInput(int number, std::string& line);
  // Input: at the end or at a Ctrl-Z; random and binary: the last GET or
  // read could not read all it asked for; output: always.
  bool Eof(int number) const;
  std::int64_t Lof(int number) const;
  // SEEK #n: random files by record, others by byte (from 1).
  DosError Seek(int number, std::int64_t where);
  // SEEK(n) and LOC(n).
  std::int64_t SeekPosition(int number) const;
  std::int64_t Loc(int number) const;
  const std::string* RecordBuffer(int number) const;

  // LOCK / UNLOCK #n, first TO last: records of a random file, bytes of a
  // binary file (from 1); 0, 0 (and any range of a sequential file) is the
  // whole file. An UNLOCK must name a range locked before.
  DosError Lock(int number, std::int64_t first = 0, std::int64_t last = 0);
  DosError Unlock(int number, std::int64_t first = 0, std::int64_t last = 0);

  // The chain: the listed open files, with descriptors that survive exec.
  std::vector<FileHandover> ExportForChain(const std::vector<int>& numbers);
  // Takes over files handed by the previous program.
  DosError ImportFromChain(const std::vector<FileHandover>& files);

  // ---- services on names

  // Where a DOS name lies on the host (see DosWorld::Resolve).
  DosError Resolve(std::string_view path, ResolvedPath& out, bool wildcards = false) const;
  // Whether a drive answers: set, not absent, and its host folder there.
  bool DriveAnswers(char letter) const;
  // Bytes free on a drive (71 when it does not answer, 76 when not set).
  DosError FreeSpace(char letter, std::int64_t& bytes) const;
  // Directory search: the entries matching a DOS pattern ("*.*",
  // "C:\ZAZAVE\KEVULDP?.ARJ"; a folder alone means "*.*"), sorted by name.
  // Plain files are always found; hidden and system files and folders only
  // when their bit is in attributes ("." and ".." too, outside the root).
  // No match is no error: out is empty.
  DosError FindFiles(std::string_view pattern, std::uint8_t attributes, std::vector<DirEntry>& out) const;
  DosError GetAttributes(std::string_view path, std::uint8_t& attributes) const;
  // Read-only is the host's write permission; hidden, system and the
  // archive bit are kept in the extended attribute "user.kevul.dosattr"
  // (75 when the host cannot keep them).
  DosError SetAttributes(std::string_view path, std::uint8_t attributes);
  // KILL: deletes a file, or every plain file matching a pattern (53 when
  // none does); refused for a read-only file (75) or one held open (70).
  // With a pattern, the rest are still deleted and the first error returned.
  DosError Kill(std::string_view pattern);
  // NAME: 58 when the new name exists; a held file is refused (70).
  DosError Rename(std::string_view from, std::string_view to);
  // Moves a file over another at once, refused while either is held (70) or
  // when the target is read-only (75).
  DosError Replace(std::string_view from, std::string_view to);
  // Copies a file (to a folder: under the same name) through a temporary
  // file beside the target that replaces it only when complete; a held or
  // read-only target is refused and left as it was.
  DosError Copy(std::string_view from, std::string_view to);
  // The printer status of the BIOS (interrupt 17h, function 02h), which
  // also answers the DOS printer output service (interrupt 21h, function
  // 05h) for its test write of a NUL: None when the printer device (PRN
  // follows its alias) is set up and on line, DeviceIO (57) when it is off
  // line, DeviceUnavailable (68) when no printer is set up for it. Nothing
  // is written to the printer.
  DosError PrinterStatus(DosDevice device) const;
  // The DOS printer output service (interrupt 21h, function 05h) for a
  // text: it goes to PRN through the printer handle DOS keeps for every
  // program (its standard printer handle), which takes none of the numbers
  // 1-255 and stays open until the table goes. 68 when no printer is set up
  // for PRN, 57 when it is off line.
  DosError PrinterOutput(std::string_view text);
  DosError MkDir(std::string_view path);
  DosError RmDir(std::string_view path);
  DosError ChDir(std::string_view path);

  // Descriptors the table holds (for tests: nothing leaks).
  std::size_t Descriptors() const;

 private:
  struct OpenFile;
  using HostEntry = files_internal::HostEntry;
  // The table (files.cpp).
  OpenFile* Find(int number) const;
  DosError NumberFree(int number) const;
  // Opening, closing and sharing (files_open.cpp), devices (files_devices.cpp).
  DosError OpenInto(OpenFile& f, const HostEntry& at, bool exists, bool readOnlyMedium, const OpenSpec& spec);
  DosError AcquireShare(OpenFile& f);
  // Puts a handle just opened in its file's census of record locks.
  void JoinCensus(OpenFile& f, const struct stat& st);
  DosError DecideShare(OpenFile& f);
  OpenFile* CompatHolder(const OpenFile& f) const;
  bool OpenHere(const OpenFile& f, bool sequentialOnly) const;
  DosError CloseFile(OpenFile& f);
  DosError OpenDevice(OpenFile& f, DosDevice device, const OpenSpec& spec);
  DosError SinkWrite(OpenFile& f, const char* data, std::size_t n);
  // Reading and writing (files_data.cpp).
  DosError FindOfMode(int number, std::initializer_list<FileMode> modes, OpenFile*& f) const;
  DosError RecordOf(int number, std::int64_t& record, OpenFile*& f) const;
  DosError BytesAt(int number, std::int64_t position, OpenFile*& f) const;
  DosError CheckRange(const OpenFile& f, std::int64_t start, std::int64_t length) const;
  // Whole reads and writes of a descriptor through short counts and
  // interruptions (no lock check).
  DosError ReadRaw(int fd, std::int64_t offset, char* data, std::size_t n, std::size_t& got) const;
  DosError WriteRaw(int fd, std::int64_t offset, const char* data, std::size_t n, std::size_t& done);
  DosError ReadAt(const OpenFile& f, std::int64_t offset, char* data, std::size_t n, std::size_t& got) const;
  DosError WriteAt(OpenFile& f, std::int64_t offset, const char* data, std::size_t n);
  DosError WriteOut(OpenFile& f, std::int64_t offset, const char* data, std::size_t n);
  DosError WriteOn(OpenFile& f, const std::string& data);
  // Record locks (files_locks.cpp).
  DosError LockTarget(int number, std::int64_t first, std::int64_t last, OpenFile*& f, std::int64_t& start,
                      std::int64_t& length) const;
  void ReleaseRecordLocks(OpenFile& f);
  // Services on names (filenames*.cpp, folders.cpp).
  DosError ResolveExisting(std::string_view path, ResolvedPath& p) const;
  DosError DriveState(char letter) const;
  // A name opened only to look at it: a file or a folder (53 for anything else).
  DosError LookAt(const HostEntry& at, int& fd, struct stat& st) const;
  DosError AttributesOf(int fd, const struct stat& st, std::uint8_t& attributes) const;
  DosError Attributes(const HostEntry& at, std::uint8_t& attributes) const;
  DosError Exclusive(const HostEntry& at, const std::function<int()>& op);
  int Move(const HostEntry& from, const HostEntry& to, bool replace);
  DosError DeleteResolved(const ResolvedPath& p);
  DosError ResolveMove(std::string_view from, std::string_view to, ResolvedPath& a, ResolvedPath& b) const;

  DosWorld* world_ = nullptr;
  SysCalls* sys_ = nullptr;
  SysCalls* censusSys_ = nullptr;
  std::unique_ptr<SysCalls> realSys_;
  std::function<void(std::string_view)> console_;
  std::map<int, std::unique_ptr<OpenFile>> open_;
  std::unique_ptr<OpenFile> standardPrinter_;  // opened at the first PrinterOutput
  std::uint32_t tempCounter_ = 0;
  std::minstd_rand stepBack_;  // random pauses of opens that meet (AcquireShare)
};

}  // namespace kevul
