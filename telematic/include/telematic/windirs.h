// The places of the Windows installation that the programs need when they
// run in a DOS box: the Windows folder, the desktop folder, the folder
// shared by all users (where the accounting product keeps "KEDROPAR", the
// suite may keep "KEVULPAR" and the installer puts its shortcut) and the
// folder of "ATTRIB.EXE". They are found by probing fixed lists of folder
// names on the DOS drives, many of them short 8.3 names of profile
// folders, never by asking the system.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

struct Library;

// StatusCode of AllUsersDesktop and FindDesktop: no file can be made in the
// folder found.
inline constexpr std::int16_t kFolderNotWritable = 100;
// StatusCode of AttribDir's probing call: ATTRIB was found nowhere.
inline constexpr std::int16_t kAttribNotFound = -1;

// What the look-up of the ATTRIB program's folder (AttribDir) keeps for the
// run of the program, in the library context: it probes once.
struct AttribDirState {
  bool probed = false;
  std::string folder;
};

// Windows folder names, tried in this order after the drive letter.
inline constexpr std::array<std::string_view, 7> kWindowsFolders{":\\WINDOWS",  ":\\WINNT",  ":\\WINNT50", ":\\WINNT40",
                                                                 ":\\WIN2000", ":\\WIN98", ":\\WIN95"};

// Profile paths of FindDesktop in the order they are tried. An "r" in front
// marks a path from the drive's root; the others follow the Windows folder.
inline constexpr std::array<std::string_view, 16> kProfilePaths{
    "r\\USERS\\PUBLIC\\DESKTOP",       "r\\DOCUME~1\\ALLUSE~1\\DESKTOP", "r\\DOKUME~1\\ALLUSE~1\\DESKTOP",
    "r\\DOCUME~1\\DEFAUL~1\\DESKTOP",  "r\\DOKUME~1\\DEFAUL~1\\DESKTOP", "r\\DOCUME~1\\STANDARD\\DESKTOP",
    "r\\DOKUME~1\\STANDARD\\DESKTOP",  "r\\DOCUME~1\\ADMINI~1\\DESKTOP", "r\\DOKUME~1\\ADMINI~1\\DESKTOP",
    "\\DESKTOP",                       "\\ALLUSE~1\\DESKTOP",            "\\PROFILES\\ALLUSE~1\\DESKTOP",
    "\\DEFAUL~1\\DESKTOP",             "\\PROFILES\\DEFAUL~1\\DESKTOP",  "\\PROFILES\\SERVER\\DESKTOP",
    "\\PROFILES\\ADMINI~1\\DESKTOP"};

// The drives where Windows is looked for: C when it answers, then D when
// it answers; when neither does, the current drive.
std::vector<char> WindowsDrives(Library& lib);

// The drive text followed by the first Windows folder name that holds at
// least one file ("C:\WINDOWS"), or "" when none does.
std::string WindowsDir(Library& lib, std::string_view drive);

// The desktop folder of the first drive that has a Windows folder (later
// drives are not tried even when it has none). FieldBlank "%" or "@" is the
// mode of FindDesktop, anything else is taken as "#". FieldText and
// FieldBlank are left as FindDesktop leaves them.
std::string DesktopDir(Library& lib);

// The folder shared by all users, ending in "\". FieldBlank "%": the
// profile folder above the desktop; "": the desktop folder itself; any
// other text: the All-Users profile folder derived from the desktop folder
// (falling back to the drive's root and to "C:\"). StatusCode 0 when a file
// can be made in the folder, else 100; FieldText and FieldBlank are kept.
std::string AllUsersDesktop(Library& lib);

// FieldText = the Windows folder ("C:\WINDOWS"), FieldBlank = the mode:
//   ""              profile folders (without "\DESKTOP") that exist
//   "@"             desktop folders that exist
//   "%", "#"        profile / desktop folders that can take a file; failing
//                   that the first existing one, with StatusCode 100
//   "#NAME", "%NAME" a desktop folder that can take a file, as "#"; NAME
//                   is deleted from every later desktop folder that can
//                   take a file
//   "NAME"          as "#NAME" but without the existing-folder fallback
// The walk goes through the list nine times, the later passes with the
// short names' "~1" turned into "~2" and "~3". The first candidate of all
// ends the walk when it exists. Out: FieldText = the folder or "";
// FieldBlank = NAME when the last of the deletions succeeded, else "";
// StatusCode 0, or 100 for the fallback.
void FindDesktop(Library& lib);

// "" when "ATTRIB" runs through the search path, else the folder (ending in
// "\") of the Windows installation that holds "ATTRIB.EXE", or "" when none
// does. It probes once per program run ("ATTRIB /? >ATTMSG" on a blanked,
// black part of the message line, which is written back in bright white
// afterwards) and remembers the answer. StatusCode -1 on the probing call
// when ATTRIB was found nowhere, else 0.
std::string AttribDir(Library& lib);

}  // namespace kevul
