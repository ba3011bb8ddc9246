// Files by number, as the DOS run-time gave them to programs: numbers 1 to
// 255, random files of fixed-length records, sequential text and binary
// files. Every failure is a DOS run-time error number, never an exception.
//
// This is the seam the chain uses to hand open files to the next program.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kevul {

// Run-time error numbers of the file and device services.
enum class DosError : std::int16_t {
  None = 0,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIO = 57,
  FileAlreadyExists = 58,
  DiskFull = 61,
  InputPastEnd = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMedia = 72,
  PathFileAccess = 75,
  PathNotFound = 76,
};

constexpr std::int16_t Code(DosError e) { return static_cast<std::int16_t>(e); }

enum class FileMode : std::uint8_t { Input, Output, Append, Random, Binary };
enum class Access : std::uint8_t { Default, Read, Write, ReadWrite };
enum class Share : std::uint8_t { Compatibility, DenyReadWrite, DenyWrite, DenyRead, DenyNone };

struct OpenSpec {
  FileMode mode = FileMode::Random;
  Access access = Access::Default;
  Share share = Share::Compatibility;
  int recordLength = 128;  // random files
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

class FileTable {
 public:
  static constexpr int kMaxNumber = 255;

  FileTable();
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Opens the host file as the given number (1-255).
  DosError OpenHost(int number, const std::string& hostPath, const OpenSpec& spec, const std::string& dosName = {});
  DosError Close(int number);
  void CloseAll();
  bool IsOpen(int number) const;
  // FREEFILE: the lowest number not in use, or 0.
  int FreeNumber() const;

  // Binds a text to the record buffer of a random file (FIELD): GET fills it,
  // PUT writes it (padded with blanks or cut to the record length).
  DosError BindRecord(int number, std::string* buffer);
  // GET / PUT of record n (from 1); 0 means the record after the last one.
  DosError Get(int number, std::int64_t record = 0);
  DosError Put(int number, std::int64_t record = 0);
  // Binary files: read / write bytes at the position (from 1; 0 = current).
  DosError ReadBytes(int number, std::int64_t position, std::string& out, std::size_t count);
  DosError WriteBytes(int number, std::int64_t position, const std::string& data);
  // Sequential files.
  DosError WriteText(int number, const std::string& text);
  DosError LineInput(int number, std::string& line);
  bool Eof(int number) const;
  std::int64_t Lof(int number) const;
  // SEEK #n: random files by record, others by byte (from 1).
  DosError Seek(int number, std::int64_t where);
  // SEEK(n) and LOC(n).
  std::int64_t SeekPosition(int number) const;
  std::int64_t Loc(int number) const;
  const std::string* RecordBuffer(int number) const;

  // The chain: the listed open files, with descriptors that survive exec.
  std::vector<FileHandover> ExportForChain(const std::vector<int>& numbers);
  // Takes over files handed by the previous program.
  DosError ImportFromChain(const std::vector<FileHandover>& files);

 private:
  struct OpenFile;
  OpenFile* Find(int number) const;
  std::map<int, std::unique_ptr<OpenFile>> open_;
};

}  // namespace kevul
