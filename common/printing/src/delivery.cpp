// The delivery of finished spool files into the delivery folder.
//
// ParameterRecord columns 87-159 name the delivery folder and, after it, the
// spool file written before. That file is copied into the folder and then
// deleted, and so are the files of its job written after it, up to the one
// now being written; the columns then name that one. A copy that fails
// leaves its file where it is and named in the columns, so that the next
// delivery tries it again; the file is deleted only once its copy stands,
// whole, in another file.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/dosfiles.h"
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/printing/printer.h"
#include "spoolname.h"

namespace kevul {

namespace {

using text::IsDigit;

constexpr std::size_t kNameLength = 12;
constexpr std::size_t kFolderColumn = 87, kFolderWidth = 73;  // ParameterRecord 87-159
// The block size of the delivery's copies (CopyFile takes it from
// EditOption).
constexpr std::int16_t kDeliveryBlock = 1024;

// The folder text of the first "*.UNI" file of the current folder: its first
// line.
std::string UniFolder(FileTable& files) {
  std::vector<DirEntry> found;
  if (files.FindFiles("*.UNI", 0, found) != DosError::None || found.empty()) return {};
  const int n = files.FreeNumber();
  if (n == 0 || files.Open(n, found.front().name, OpenSpec{FileMode::Input, Access::Read, Share::DenyNone}) !=
                    DosError::None)
    return {};
  std::string first;
  const bool read = files.LineInput(n, first) == DosError::None;
  files.Close(n);
  return read ? std::string(text::TrimRight(first)) : std::string();
}

std::optional<std::int64_t> FileLength(FileTable& files, const std::string& name) {
  std::vector<DirEntry> found;
  if (files.FindFiles(name, 0, found) != DosError::None || found.size() != 1) return std::nullopt;
  return found.front().size;
}

// Copies one spool file into the folder (with "PART" for "PARS" in its
// name) and deletes it once the copy stands there; with a negative
// ProgramArgument it is deleted without a copy. False when the file stays.
bool DeliverOne(Library& lib, const std::string& source, const std::string& folder) {
  FileTable& files = lib.platform.files;
  if (lib.shared.ProgramArgument < 0) {
    files.Kill(source);
    return true;
  }
  std::string copyName = source;
  if (copyName.compare(1, 4, "PARS") == 0) copyName.replace(1, 4, "PART");
  const std::string target = folder + copyName + " >NUL";
  const std::optional<std::int64_t> length = FileLength(files, source);
  lib.editor.EditOption = kDeliveryBlock;
  if (CopyFile(lib, source, target) != 0) return false;
  const std::string copied = CopyTargetName(source, target);
  if (SameFile(lib, source, copied) || FileLength(files, copied) != length) return false;
  files.Kill(source);
  return true;
}

}  // namespace

void DeliverPrintFile(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  FileTable& files = lib.platform.files;
  const std::int16_t kept = s.StatusCode;
  if (s.ParameterRecord.size() < kFolderColumn + kFolderWidth - 1)
    s.ParameterRecord.resize(kFolderColumn + kFolderWidth - 1, ' ');

  // 1. The folder and, after it, the name of the file written before. A
  // "/" separates as "\" does (the folder test takes it so), and the copy
  // goes into the folder tested.
  std::string folder(text::TrimRight(std::string_view(s.ParameterRecord).substr(kFolderColumn - 1, kFolderWidth)));
  if (folder.empty()) folder = UniFolder(files);
  std::replace(folder.begin(), folder.end(), '/', '\\');
  // 2. A folder without its final "\" gets one, unless a spool name ends it.
  auto at = [&folder](std::size_t k) { return folder[k - 1]; };  // 1-based
  std::size_t n = folder.size();
  if (n > 12 && folder.back() != '\\' && !(IsDigit(at(n - 2)) && at(n - 3) == '.' && at(n - 11) == '_')) {
    folder += '\\';
    n = folder.size();
  }
  // 3. Nothing to deliver.
  if (s.ProgramArgument != 0 && s.LastMessageCode == printstate::kJobEnd) return;
  if (n <= 3) return;
  // 4. The name of the file written before.
  std::string source;
  if (n > 15 && folder.back() != '\\' && at(n - 3) == '.' && IsDigit(at(n - 2))) {
    source = folder.substr(n - kNameLength);
    folder.erase(n - kNameLength);
  }
  // 5. The folder must take a new file.
  if (folder.empty() || folder.back() != '\\') return;
  if (PathCheck(lib, "@" + folder.substr(0, folder.size() - 1)) == 0) {
    s.StatusCode = kDeliveryFolderNotWritable;
    return;
  }
  // 6. A finished spool file of the current folder goes into it, and the
  // files of its job after it that are finished too.
  std::string named = e.FieldText;
  if (source.size() > 1 && source[0] == '_' && source.find('_', 1) == std::string::npos && source != e.FieldText &&
      DosFileExists(lib.platform, source)) {
    files.Close(kPrintChannel);
    for (std::string file = source;;) {
      if (!DeliverOne(lib, file, folder)) {
        named = file;
        break;
      }
      file = NextSpoolFileName(file);
      if (file == e.FieldText || !DosFileExists(lib.platform, file)) break;
    }
  }
  // 7. The folder and the file to deliver next.
  s.ParameterRecord[0] = '*';
  s.ParameterRecord.replace(kFolderColumn - 1, kFolderWidth, text::LeftIn(folder + named, kFolderWidth));
  // 8.
  s.StatusCode = kept;
}

}  // namespace kevul
