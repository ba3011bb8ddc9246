// Drive and file services shared by the operations, print and installation
// programs: whether a drive answers, whether a second diskette drive
// exists, whether a file is on a diskette, the suite's base folder,
// one-record marker and parameter files, whether a drive holds the
// installation set, deletion of files with a retry for read-only files,
// and a wait for one of five keys.
//
// The routines keep no state of their own between calls (the ATTRIB folder
// that KillFiles asks of AttribDir is remembered in the library context)
// and talk through their parameters and the places of the shared blocks.
// The functions that test something answer -1 for true and 0 for false.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doserror.h"

namespace kevul {

struct Library;

// The installation set, in the order HasInstallSet looks for its names: a
// diskette holds the first four, a CD or USB medium all five in the folder
// kInstallCdFolder of its root (where the first one may be missing).
inline constexpr std::array<std::string_view, 5> kInstallSet{"INSTALLA.EXE", "KEDROPIA.EXE", "KEVULARJ.EXE",
                                                             "KEVULDP1.ARJ", "KEVULDP2.ARJ"};
inline constexpr std::string_view kInstallCdFolder = "KEVUL_CD\\";

// The answer files of the commands run here: the listing of
// FindFileOnDrive and the read-only reset of KillFiles. They are written
// into the current folder and never read.
inline constexpr std::string_view kListingAnswerFile = "DIRMSG";
inline constexpr std::string_view kAttribAnswerFile = "ATTMSG";

// -1 when the drive named by the first character answers. "B" on a machine
// with a single diskette drive answers 0 without touching the drive. A
// longer argument that names a file ("A:\~.TMP") is also created, closed
// and deleted, so that the answer tells whether the medium takes a file.
// The current folders are the same afterwards.
std::int16_t DriveReady(Library& lib, std::string_view drive);

// -1 when the BIOS equipment word counts two or more diskette drives.
std::int16_t HasDriveB(Library& lib);

// FieldText = a drive letter; StatusCode 0 when the drive answers, else
// kDriveNotReady.
inline constexpr std::int16_t kDriveNotReady = -1;
void TestDrive(Library& lib);

// FieldText = a file name or pattern (wildcards allowed). FieldText becomes
// the first matching file's name; when none matches, the drive (or the
// pattern) is listed with "DIR/A ... >DIRMSG" on a blanked, black
// message line: "*.*" when the listing wrote nothing there (the drive
// could be read, the file is not on it), "" when it reported an error.
// A pending MessageText is then shown. StatusCode 0, or the error number
// of the search (71 drive not ready) with FieldText "" and EditOption 0.
// MessageText is always empty on return. A MessageRow of 0 becomes the
// cursor's row, with MessageColumn 1.
void FindFileOnDrive(Library& lib);

// FieldText = the folder to fall back on (the program folder). FieldText
// becomes the base folder: the All-Users folder when drive C answers and
// that folder holds "KEVULPAR", else "C:\" when drive C answers, else the
// folder given, which is also left in FieldBlank.
void FindBaseFolder(Library& lib);

// A file of one random record as long as the text (20 when it is empty),
// opened shared. Modes (in and out):
//   1      write the text as the only record (a longer file is made anew);
//          an empty text becomes 20 "*", handed back in text
//   2      read the record into text (as long as text; characters below
//          blank become blanks)
//   3+     compare the record with text; equal: delete, mode 0
//   0      delete
//   <0     nothing
// Other than for mode 1, a missing file gives text "", and an empty file
// gives text "" and mode 0 and is deleted. Deletion takes every extension
// of a name given without one ("KEVULERN" deletes "KEVULERN.*").
// Errors of the file services are not caught: the first one is returned
// (DosError::None when all went well).
DosError RecordFile(Library& lib, std::int16_t& mode, std::string_view file, std::string& text);

// -1 when the drive answers and holds the installation set and nothing
// else; when it answers, drive becomes the set's folder (InstallSourcePath).
std::int16_t HasInstallSet(Library& lib, std::string& drive);

// The drive's root ("D:\"), or its folder kInstallCdFolder when that holds
// a file "KEVULDP*.ARJ". "" for an empty argument.
std::string InstallSourcePath(Library& lib, std::string_view drive);

// KillFiles modes, in StatusCode on entry:
//   -2 and above  pause 1 s after the deletion; folder removal for ".TMP"
//                 patterns; read-only reset and one retry
//   -3            as above without the pause
//   -4            no pause, no retry
//   -5            pause, always removes the pattern's folder, no retry
//   -6 and below  no pause, always removes the folder, no retry
inline constexpr std::int16_t kKillNoPause = -3;
inline constexpr std::int16_t kKillNoRetry = -4;
inline constexpr std::int16_t kKillFolderPause = -5;
inline constexpr std::int16_t kKillFolder = -6;
// StatusCode of KillFiles when the deletion failed.
inline constexpr std::int16_t kKillFailed = 101;

// Deletes the files matching the pattern (".*" is added when its last four
// characters hold no "."), then removes the folder of the pattern (the text
// before its last "\" at position 5 or later) when the mode asks for it. A
// deletion refused for a read-only or held file (70, 75) resets the
// read-only attribute with AttribDir + "ATTRIB -R pattern >ATTMSG", the
// cursor at MessageRow, MessageColumn, and tries once more. StatusCode 0
// when done, 101 when it failed (also when nothing matched); an empty
// pattern does nothing.
void KillFiles(Library& lib, std::string_view pattern);

// Empties the type-ahead buffer, then reads keys without echo until one is
// Enter (KeyCode -1), Esc (11), F5 (5), cursor up (14) or down (22).
// KeyText is "" afterwards.
void WaitKey(Library& lib);

}  // namespace kevul
