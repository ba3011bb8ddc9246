// The installer's probes of the machine and its checks before an
// installation: the operating system's and Windows' versions, the Windows
// system folder, the screen's last used row, whether a file can be
// written, folder creation, the accounting product's installation set on a
// drive, and the write check of the desktop folders and parameter files
// that draws the "ERRORE DI PROTEZIONE" box when they are protected.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {
struct Library;
}

namespace kevul::install {

// Puts the cursor at column 1 of the row below the last row from 1 to 23
// that holds any character other than a blank (row 1 when none does).
void CursorBelowLastLine(Library& lib);

// The operating system's version as major + minor / 100 (6.22).
double DosVersion(Library& lib);

// Deletes a file of the folder's name (with "." appended when it holds
// none), then makes the folder; any error is ignored and StatusCode kept.
void MakeDir(Library& lib, std::string_view path);

// The accounting product's installation set, in the order it is looked for:
// at a drive's root the first four, in its folder kSiblingCdFolder all six
// (where the first one need not be and is not counted).
inline constexpr std::array<std::string_view, 6> kSiblingInstallSet{"INSTALLA.EXE", "KEDROPIA.EXE", "KEDROARJ.EXE",
                                                                    "KEDRODP1.ARJ", "KEDRODP2.ARJ", "KEDRODP3.ARJ"};
inline constexpr std::string_view kSiblingCdFolder = "KEDRO_CD\\";

// The drive's root ("D:\"), or its folder kSiblingCdFolder when that holds
// "KEDRODP*.ARJ".
std::string SiblingSourcePath(Library& lib, std::string_view drive);

// -1 when the drive answers and holds the accounting product's installation
// set and nothing else; when it answers, drive becomes the set's folder.
std::int16_t HasSiblingInstallSet(Library& lib, std::string& drive);

// The Windows version as the command interpreter's VER tells it: "VI"
// (Vista and later), "XP", "20" (2000), "NT", "MI" (Me), "98", "95", or ""
// when it names none. Under the NT family, whose 16-bit VER answers as
// DOS 5, the 32-bit interpreter is asked again.
inline constexpr std::string_view kVersionAnswerFile = "VERMSG";
std::string WindowsVersion(Library& lib);

// The first of C:, D: (those that answer; else the current drive) whose
// Windows folder has a "SYSTEM32" folder holding a file:
// "C:\WINDOWS\SYSTEM32\"; "" when none.
std::string WindowsSystemDir(Library& lib);

// StatusCode 0 when the file opens for binary reading and writing (it is
// created when missing), else the error number.
void TryOpenForWrite(Library& lib, std::string_view file);

// Check modes in EditOption: the last digit names the product (-1 the
// accounting product, -2 the suite); below -10 the box does not wait and
// the desktop drive's root is tested too; below -20 the options of the
// folder functions are kept on a retry.
namespace writecheck {
inline constexpr std::int16_t kInstaller = -12;
inline constexpr std::int16_t kInstallerFromSystem = -22;
inline constexpr std::int16_t kNoWaitBelow = -10;
inline constexpr std::int16_t kKeepOptionsBelow = -20;
}  // namespace writecheck

// The lines of the protection box (at most 12) and whose help it asks for.
struct ProtectionFindings {
  std::vector<std::string> lines;
  bool administrator = false;  // a folder cannot be made at the desktop drive's root
  bool technician = false;     // a folder or a parameter file is protected
  bool keepOptions = false;
};

// Checks that the All-Users desktop, the desktop and the parameter files
// of the product in the All-Users folder can be written. When they cannot,
// the box is drawn (and, unless it need not wait, a key of Enter, F5, F10
// or Esc is waited for; F10 checks again), StatusCode = 321 and PanelShown
// is set. FieldText = the All-Users folder; EditOption = 0 afterwards.
void CheckWriteAccess(Library& lib);

// The box's rows as CheckWriteAccess draws them from row 2: the frame,
// the lines and the advice, and the column of its left edge.
struct ProtectionBox {
  int left = 0;
  std::vector<std::string> rows;
};
ProtectionBox LayOutProtectionBox(const ProtectionFindings& findings);

}  // namespace kevul::install
