// One-record marker and parameter files.
#include <string>

#include "common/frame/library.h"
#include "telematic/drives.h"

namespace kevul {

namespace {

constexpr std::size_t kEmptyTextLength = 20;

// Every extension of a name given without one: "KEVULERN" -> "KEVULERN.*",
// "KEVULERN." -> "KEVULERN.*".
std::string DeletionPattern(const std::string& name) {
  if (!name.empty() && name.back() == '.') return name + "*";
  if (name.find('.') == std::string::npos) return name + ".*";
  return name;
}

// A device name or a directory does not count as a record file.
bool FileExists(FileTable& files, const std::string& name) {
  ResolvedPath r;
  return files.Resolve(name, r) == DosError::None && r.device == DosDevice::None && r.exists && !r.isDir;
}

// Closes the number on every way out.
struct OpenRecord {
  FileTable& files;
  int number;
  ~OpenRecord() { Close(); }
  // Zeroing the number makes a second call harmless, so a caller can close early to get the error
  // and the destructor then does nothing.
  DosError Close() {
    if (number == 0) return DosError::None;
    const DosError e = files.Close(number);
    number = 0;
    return e;
  }
};

}  // namespace

// Mode picks the work: 1 writes text as the single record, 2 reads it into text, 3 and above
// compare it with text, 0 deletes the file. Mode is also a result: it comes back 0 when an empty
// file or a matching record led to deletion.
DosError RecordFile(Library& lib, std::int16_t& mode, std::string_view file, std::string& text) {
  FileTable& files = lib.platform.files;
  const std::string name(file);
  const std::string pattern = DeletionPattern(name);
  // Tested before the open, since opening in Random mode creates a file that is not there.
  if (mode != 1 && !FileExists(files, name)) {
    text.clear();
    return DosError::None;
  }
  if (mode > 0 && text.empty()) text.assign(kEmptyTextLength, '*');
  const int length = static_cast<int>(text.empty() ? kEmptyTextLength : text.size());

  for (;;) {
    const int number = files.FreeNumber();
    if (number == 0) return DosError::TooManyFiles;
    // Declared before open, so the bound buffer outlives the number that the destructor closes.
    std::string record;
    if (const DosError e = files.Open(number, name, OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, length});
        e != DosError::None)
      return e;
    OpenRecord open{files, number};
    if (const DosError e = files.BindRecord(number, &record); e != DosError::None) return e;
    const std::int64_t size = files.Lof(number);
    if (mode != 1 && size == 0) {
      // An empty file is no record: it goes.
      mode = 0;
      text.clear();
    } else if (mode == 1) {
      // A shorter record would leave the old tail behind: for a 20-byte text a 30-byte file is
      // deleted, and the next turn creates it anew.
      if (size > length) {
        if (const DosError e = open.Close(); e != DosError::None) return e;
        if (const DosError e = files.Kill(pattern); e != DosError::None) return e;
        continue;
      }
      record = text;
      const DosError put = files.Put(number, 1);
      const DosError closed = open.Close();
      return put != DosError::None ? put : closed;
    } else if (mode >= 2) {
      if (const DosError e = files.Get(number, 1); e != DosError::None) return e;
      if (mode == 2) {
        // Control characters reach the caller as blanks; the comparison of the higher modes uses
        // the bytes as read.
        for (char& c : record)
          if (static_cast<unsigned char>(c) < ' ') c = ' ';
        text = record;
      } else if (record == text) {
        mode = 0;
      }
    }
    if (const DosError e = open.Close(); e != DosError::None) return e;
    break;
  }
  return mode == 0 ? files.Kill(pattern) : DosError::None;
}

}  // namespace kevul
