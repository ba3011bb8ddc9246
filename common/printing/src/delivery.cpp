// The delivery of finished spool files into the delivery folder.
#include <string>
#include <string_view>
#include <vector>

#include "common/base/dosfiles.h"
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/printing/printer.h"

namespace kevul {

namespace {

using text::IsDigit;

constexpr std::size_t kNameLength = 12;
constexpr std::size_t kFolderColumn = 87, kFolderWidth = 73;  // ParameterRecord 87-159

}  // namespace

void DeliverPrintFile(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  FileTable& files = lib.platform.files;
  const std::int16_t kept = s.StatusCode;
  if (s.ParameterRecord.size() < kFolderColumn + kFolderWidth - 1)
    s.ParameterRecord.resize(kFolderColumn + kFolderWidth - 1, ' ');

  // 1. The folder and, after it, the name of the file being written.
  std::string folder(text::TrimRight(std::string_view(s.ParameterRecord).substr(kFolderColumn - 1, kFolderWidth)));
  if (folder.empty()) {
    std::vector<DirEntry> found;
    if (files.FindFiles("*.UNI", 0, found) == DosError::None && !found.empty()) {
      const int n = files.FreeNumber();
      if (n != 0 && files.Open(n, found.front().name, OpenSpec{FileMode::Input, Access::Read, Share::DenyNone}) ==
                        DosError::None) {
        std::string first;
        if (files.LineInput(n, first) == DosError::None) folder = std::string(text::TrimRight(first));
        files.Close(n);
      }
    }
  }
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
  // 6. A finished spool file of the current folder goes into it.
  if (source.size() > 1 && source[0] == '_' && source.find('_', 1) == std::string::npos && source != e.FieldText &&
      DosFileExists(lib.platform, source)) {
    files.Close(kPrintChannel);
    if (s.ProgramArgument >= 0) {
      std::string copyName = source;
      if (copyName.compare(1, 4, "PARS") == 0) copyName.replace(1, 4, "PART");
      e.EditOption = 1024;
      // The spool file is removed only once its copy stands in the folder.
      if (CopyFile(lib, source, folder + copyName + " >NUL") == 0) files.Kill(source);
    } else {
      files.Kill(source);
    }
  }
  // 7. The folder and the file now being written.
  s.ParameterRecord[0] = '*';
  s.ParameterRecord.replace(kFolderColumn - 1, kFolderWidth, text::LeftIn(folder + e.FieldText, kFolderWidth));
  // 8.
  s.StatusCode = kept;
}

}  // namespace kevul
