// The small probes: the screen's last row, the DOS version, folder
// creation and the write test of a file.
#include "install/probes.h"

#include "common/frame/library.h"

namespace kevul::install {

namespace {
constexpr int kLastProbedRow = 23;
}  // namespace

// The scan covers rows 1 to 23 and the last row with text wins, so blank rows in between do not
// end it. An empty screen leaves last at 0 and puts the cursor on row 1; text on row 23 puts it on
// row 24.
void CursorBelowLastLine(Library& lib) {
  TextScreen& screen = lib.platform.screen;
  int last = 0;
  for (int row = 1; row <= kLastProbedRow; ++row) {
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      if (screen.At(row, col).ch != ' ') {
        last = row;
        break;
      }
    }
  }
  screen.Locate(last + 1, 1);
}

double DosVersion(Library& lib) {
  const MachineFacts& m = lib.platform.machine();
  // The minor number counts as hundredths: 6 and 22 give 6.22.
  return m.dosMajor + m.dosMinor / 100.0;
}

void MakeDir(Library& lib, std::string_view path) {
  FileTable& files = lib.platform.files;
  std::string name(path);
  while (name.size() > 1 && name.back() == '\\') name.pop_back();
  const std::size_t slash = name.rfind('\\');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string asFile = name;
  if (last.find('.') == std::string::npos) asFile += '.';
  std::uint8_t attributes = 0;
  // A plain file bearing the folder's name would make MkDir fail, so it goes first; an existing
  // folder has the Directory bit and stays.
  if (files.GetAttributes(asFile, attributes) == DosError::None && (attributes & dosattr::Directory) == 0)
    static_cast<void>(files.Kill(asFile));
  static_cast<void>(files.MkDir(name));
}

void TryOpenForWrite(Library& lib, std::string_view file) {
  FileTable& files = lib.platform.files;
  lib.shared.StatusCode = 0;
  const int number = files.FreeNumber();
  const DosError e = files.Open(number, file, {FileMode::Binary, Access::ReadWrite, Share::Compatibility, 1});
  if (e != DosError::None) {
    lib.shared.StatusCode = Code(e);
    return;
  }
  files.Close(number);
}

}  // namespace kevul::install
