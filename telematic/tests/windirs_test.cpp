/*
 * Checks the search that leads from a drive to its Windows folder and on to a desktop, and the
 * search for the ATTRIB command. Each case gets a fresh DriveWorld, where host folders such as
 * c/WINDOWS stand for the drives; D is read-only, which gives folders that exist but cannot take a
 * file. FindDesktop works through shared editor fields: FieldText goes in as the Windows folder
 * and comes out as the desktop, while FieldBlank brings the mode.
 */
#include "telematic/windirs.h"

#include <gtest/gtest.h>

#include <vector>

#include "drive_world.h"

namespace kevul {
namespace {

using testsupport::DriveWorld;
using testsupport::MachineSettings;

// ---------------------------------------------------------------- WindowsDir

TEST(WindowsDir, FirstFolderNameThatHoldsAFile) {
  // A folder counts when it holds a file directly; an empty one, or one with nothing but a
  // sub-folder, is passed over for the next name. The order of names is the function's own:
  // WIN2000 is found before WIN98 although WIN98 is written first.
  struct Case {
    std::vector<const char*> files;
    std::vector<const char*> folders;
    const char* drive;
    const char* windows;
  };
  const Case cases[] = {
      {{"c/WINDOWS/WIN.INI"}, {}, "C", "C:\\WINDOWS"},
      {{"c/WINNT/WIN.INI"}, {"c/WINDOWS"}, "C", "C:\\WINNT"},  // an empty WINDOWS folder
      {{"c/WINDOWS/SYSTEM32/X.DLL", "c/WIN95/WIN.INI"}, {}, "C", "C:\\WIN95"},  // only a sub-folder
      {{"d/WIN98/WIN.INI", "d/WIN2000/WIN.INI"}, {}, "D", "D:\\WIN2000"},
      {{}, {"c/WINDOWS"}, "C", ""},
      {{}, {}, "F", ""},
  };
  for (const auto& c : cases) {
    DriveWorld w;
    for (const char* f : c.files) w.Write(f);
    for (const char* f : c.folders) w.Folder(f);
    EXPECT_EQ(WindowsDir(*w.lib, c.drive), c.windows) << c.windows;
  }
}

TEST(WindowsDrives, CThenDElseTheCurrentDrive) {
  // The first letter is the current drive. C and D are taken when present, in that order; without
  // either the current drive is the answer, so AB gives A and BA gives B.
  const std::pair<const char*, std::vector<char>> cases[] = {
      {"CABDEF", {'C', 'D'}}, {"CA", {'C'}}, {"DA", {'D'}}, {"AB", {'A'}}, {"BA", {'B'}}};
  for (const auto& [drives, list] : cases) {
    DriveWorld w({}, {}, drives);
    EXPECT_EQ(WindowsDrives(*w.lib), list) << drives;
  }
}

// ---------------------------------------------------------------- FindDesktop

struct DesktopCase {
  const char* what;
  std::vector<const char*> folders;  // on the host, below the drive folders
  const char* windows;               // FieldText
  const char* mode;                  // FieldBlank
  const char* found;
  // 100 when a folder was found that cannot be written, else 0.
  int status;
};

// Paths with ~1 names are tried before the ~2 variants, so C:\WINDOWS\PROFILES\ADMINI~1 beats
// C:\DOCUME~2\ALLUSE~1. Among the variants, DOCUME~1\ALLUSE~2 comes before DOCUME~2\ALLUSE~1.
TEST(FindDesktop, WalkOfTheProfilePathsByMode) {
  // With # the desktop should take a file, with @ it need only exist, and % or an empty mode gives
  // the profile folder above it. When nothing is writable, # and % fall back on the first existing
  // folder with status 100. A file name without # has no fallback: the result is empty and the
  // status 0.
  const DesktopCase cases[] = {
      {"public desktop", {"c/USERS/PUBLIC/DESKTOP"}, "C:\\WINDOWS", "#", "C:\\USERS\\PUBLIC\\DESKTOP", 0},
      {"public profile", {"c/USERS/PUBLIC/DESKTOP"}, "C:\\WINDOWS", "", "C:\\USERS\\PUBLIC", 0},
      {"public profile, writable", {"c/USERS/PUBLIC/DESKTOP"}, "C:\\WINDOWS", "%", "C:\\USERS\\PUBLIC", 0},
      {"public desktop, existing", {"c/USERS/PUBLIC/DESKTOP"}, "C:\\WINDOWS", "@", "C:\\USERS\\PUBLIC\\DESKTOP", 0},
      {"only the first candidate is looked at",
       {"c/USERS/PUBLIC/DESKTOP", "c/DOCUME~1/ALLUSE~1/DESKTOP"}, "C:\\WINDOWS", "@", "C:\\USERS\\PUBLIC\\DESKTOP", 0},
      {"XP all users", {"c/DOCUME~1/ALLUSE~1/DESKTOP"}, "C:\\WINDOWS", "#", "C:\\DOCUME~1\\ALLUSE~1\\DESKTOP", 0},
      {"XP in German", {"c/DOKUME~1/ALLUSE~1/DESKTOP"}, "C:\\WINDOWS", "#", "C:\\DOKUME~1\\ALLUSE~1\\DESKTOP", 0},
      {"XP default user before administrator", {"c/DOCUME~1/ADMINI~1/DESKTOP", "c/DOCUME~1/DEFAUL~1/DESKTOP"},
       "C:\\WINDOWS", "#", "C:\\DOCUME~1\\DEFAUL~1\\DESKTOP", 0},
      {"Windows 9x desktop", {"c/WINDOWS/DESKTOP"}, "C:\\WINDOWS", "#", "C:\\WINDOWS\\DESKTOP", 0},
      {"Windows 9x desktop has no profile folder", {"c/WINDOWS/DESKTOP"}, "C:\\WINDOWS", "", "", 0},
      {"NT profiles", {"c/WINNT/PROFILES/ALLUSE~1/DESKTOP"}, "C:\\WINNT", "#",
       "C:\\WINNT\\PROFILES\\ALLUSE~1\\DESKTOP", 0},
      {"a ~1 folder wins over a ~2 folder found earlier in the list",
       {"c/DOCUME~2/ALLUSE~1/DESKTOP", "c/WINDOWS/PROFILES/ADMINI~1/DESKTOP"}, "C:\\WINDOWS", "#",
       "C:\\WINDOWS\\PROFILES\\ADMINI~1\\DESKTOP", 0},
      {"second short name ~2 before first short name ~2",
       {"c/DOCUME~2/ALLUSE~1/DESKTOP", "c/DOCUME~1/ALLUSE~2/DESKTOP"}, "C:\\WINDOWS", "#",
       "C:\\DOCUME~1\\ALLUSE~2\\DESKTOP", 0},
      {"both short names ~3", {"c/DOKUME~3/DEFAUL~3/DESKTOP"}, "C:\\WINDOWS", "@", "C:\\DOKUME~3\\DEFAUL~3\\DESKTOP", 0},
      {"nothing there", {}, "C:\\WINDOWS", "#", "", 0},
      // On a read-only drive no folder can take a file.
      {"first candidate exists, not writable", {"d/USERS/PUBLIC/DESKTOP", "d/DOCUME~1/ALLUSE~1/DESKTOP"},
       "D:\\WINDOWS", "#", "D:\\USERS\\PUBLIC\\DESKTOP", 100},
      {"first existing as the fallback", {"d/DOCUME~1/ADMINI~1/DESKTOP", "d/WINDOWS/DESKTOP"}, "D:\\WINDOWS", "#",
       "D:\\DOCUME~1\\ADMINI~1\\DESKTOP", 100},
      {"fallback of the profile folder", {"d/DOCUME~1/ALLUSE~1/DESKTOP"}, "D:\\WINDOWS", "%", "D:\\DOCUME~1\\ALLUSE~1",
       100},
      {"existing is enough for @", {"d/USERS/PUBLIC/DESKTOP"}, "D:\\WINDOWS", "@", "D:\\USERS\\PUBLIC\\DESKTOP", 0},
      {"a file name alone has no fallback", {"d/USERS/PUBLIC/DESKTOP"}, "D:\\WINDOWS", "KEVUL.PIF", "", 0},
      {"# with a file name has the fallback", {"d/USERS/PUBLIC/DESKTOP"}, "D:\\WINDOWS", "#KEVUL.PIF",
       "D:\\USERS\\PUBLIC\\DESKTOP", 100},
  };
  for (const auto& c : cases) {
    DriveWorld w;
    for (const char* f : c.folders) w.Folder(f);
    w.editor.FieldText = c.windows;
    w.editor.FieldBlank = c.mode;
    // 55 is none of the expected values, so a status left unset would show.
    w.shared.StatusCode = 55;
    FindDesktop(*w.lib);
    EXPECT_EQ(w.editor.FieldText, c.found) << c.what;
    EXPECT_EQ(w.shared.StatusCode, c.status) << c.what;
    EXPECT_EQ(w.editor.FieldBlank, "") << c.what;
  }
}

TEST(FindDesktop, FileNameIsDeletedFromTheLaterWritableDesktops) {
  // DOCUME~1\ALLUSE~1 is the first writable desktop and keeps its copy; the copies in
  // DOCUME~1\ADMINI~1 and WINDOWS\DESKTOP come later in the walk and are deleted. In the second
  // run the last copy is held open and stays.
  for (const bool lastHeld : {false, true}) {
    DriveWorld w;
    w.Write("c/DOCUME~1/ALLUSE~1/DESKTOP/KEVUL.PIF");
    w.Write("c/DOCUME~1/ADMINI~1/DESKTOP/KEVUL.PIF");
    w.Write("c/WINDOWS/DESKTOP/KEVUL.PIF");
    w.Write("c/WINDOWS/DESKTOP/OTHER.PIF");
    // A copy held open by another program cannot be deleted.
    if (lastHeld) {
      ASSERT_EQ(w.files().Open(9, "C:\\WINDOWS\\DESKTOP\\KEVUL.PIF", OpenSpec{}), DosError::None);
    }
    w.editor.FieldText = "C:\\WINDOWS";
    w.editor.FieldBlank = "#KEVUL.PIF";
    FindDesktop(*w.lib);
    EXPECT_EQ(w.editor.FieldText, "C:\\DOCUME~1\\ALLUSE~1\\DESKTOP") << lastHeld;
    EXPECT_EQ(w.shared.StatusCode, 0) << lastHeld;
    // The name comes back when the later copies are gone. With the last one held the field is
    // empty although the copy in ADMINI~1 was deleted: one success is not enough.
    EXPECT_EQ(w.editor.FieldBlank, lastHeld ? "" : "KEVUL.PIF") << lastHeld;
    EXPECT_TRUE(w.Exists("c/DOCUME~1/ALLUSE~1/DESKTOP/KEVUL.PIF")) << "the desktop found keeps its copy";
    EXPECT_FALSE(w.Exists("c/DOCUME~1/ADMINI~1/DESKTOP/KEVUL.PIF")) << lastHeld;
    EXPECT_EQ(w.Exists("c/WINDOWS/DESKTOP/KEVUL.PIF"), lastHeld);
    EXPECT_TRUE(w.Exists("c/WINDOWS/DESKTOP/OTHER.PIF"));
    if (lastHeld) w.files().Close(9);
  }
}

TEST(FindDesktop, APatternIsNotDeletedFromTheOtherDesktops) {
  // Each text would reach a file if used as it stands: the wildcards match KEVUL.PIF in
  // C:\WINDOWS\DESKTOP, and ..\KEVUL.PIF leads from there to C:\WINDOWS\KEVUL.PIF. The desktop is
  // still found, since the # in front keeps its meaning.
  for (const char* mode : {"#*.PIF", "#KEVUL.?IF", "#..\\KEVUL.PIF"}) {
    DriveWorld w;
    w.Folder("c/DOCUME~1/ALLUSE~1/DESKTOP");
    w.Write("c/WINDOWS/DESKTOP/KEVUL.PIF");
    w.Write("c/WINDOWS/KEVUL.PIF");
    w.editor.FieldText = "C:\\WINDOWS";
    w.editor.FieldBlank = mode;
    FindDesktop(*w.lib);
    EXPECT_EQ(w.editor.FieldText, "C:\\DOCUME~1\\ALLUSE~1\\DESKTOP") << mode;
    EXPECT_EQ(w.editor.FieldBlank, "") << mode;
    EXPECT_TRUE(w.Exists("c/WINDOWS/DESKTOP/KEVUL.PIF") && w.Exists("c/WINDOWS/KEVUL.PIF")) << mode;
  }
}

TEST(FindDesktop, ExistingModeNeverDeletes) {
  DriveWorld w;
  w.Write("c/DOCUME~1/ALLUSE~1/DESKTOP/KEVUL.PIF");
  w.Write("c/WINDOWS/DESKTOP/KEVUL.PIF");
  w.editor.FieldText = "C:\\WINDOWS";
  // The mode carries no file name, so the second copy must survive even on a writable drive.
  w.editor.FieldBlank = "@";
  FindDesktop(*w.lib);
  EXPECT_EQ(w.editor.FieldText, "C:\\DOCUME~1\\ALLUSE~1\\DESKTOP");
  EXPECT_TRUE(w.Exists("c/WINDOWS/DESKTOP/KEVUL.PIF"));
}

// ---------------------------------------------------------------- DesktopDir

TEST(DesktopDir, FirstDriveWithAWindowsFolder) {
  struct Case {
    const char* what;
    std::vector<const char*> files;
    const char* mode;
    const char* desktop;
  };
  // The first drive with a Windows folder decides: when C has one but no desktop, the result is
  // empty though D has both. Without a Windows folder an existing public desktop is not reported.
  // An empty mode means # here, where FindDesktop would give the profile folder.
  const Case cases[] = {
      {"any mode is #", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP/x"}, "KEVUL.PIF", "C:\\USERS\\PUBLIC\\DESKTOP"},
      {"empty is # too", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP/x"}, "", "C:\\USERS\\PUBLIC\\DESKTOP"},
      {"%", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP/x"}, "%", "C:\\USERS\\PUBLIC"},
      {"Windows on D", {"d/WINDOWS/WIN.INI", "d/USERS/PUBLIC/DESKTOP/x"}, "@", "D:\\USERS\\PUBLIC\\DESKTOP"},
      {"C's Windows without a desktop stops the search",
       {"c/WINDOWS/WIN.INI", "d/WINDOWS/WIN.INI", "d/USERS/PUBLIC/DESKTOP/x"}, "@", ""},
      {"no Windows", {"c/USERS/PUBLIC/DESKTOP/x"}, "#", ""},
  };
  for (const auto& c : cases) {
    DriveWorld w;
    for (const char* f : c.files) w.Write(f);
    w.editor.FieldBlank = c.mode;
    EXPECT_EQ(DesktopDir(*w.lib), c.desktop) << c.what;
    EXPECT_EQ(w.editor.FieldText, c.desktop) << c.what;
  }
}

// ---------------------------------------------------------------- AllUsersDesktop

TEST(AllUsersDesktop, AllUsersFolderOfEachLayout) {
  struct Case {
    const char* what;
    const char* drives;
    std::vector<const char*> folders;
    const char* mode;
    const char* folder;
    int status;
  };
  // The folder ends with a backslash, so a file name can follow directly. An empty mode gives the
  // desktop itself, x and % the folder above it. On Windows 9x that is WINDOWS\ALLUSE~1 if it
  // exists, else the root C:\, which is also the answer when no desktop or no Windows is found.
  const Case cases[] = {
      {"public", "CA", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP"}, "x", "C:\\USERS\\PUBLIC\\", 0},
      {"public desktop itself", "CA", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP"}, "", "C:\\USERS\\PUBLIC\\DESKTOP\\",
       0},
      {"public profile", "CA", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP"}, "%", "C:\\USERS\\PUBLIC\\", 0},
      {"XP", "CA", {"c/WINDOWS/WIN.INI", "c/DOCUME~1/ALLUSE~1/DESKTOP"}, "x", "C:\\DOCUME~1\\ALLUSE~1\\", 0},
      {"XP in German", "CA", {"c/WINDOWS/WIN.INI", "c/DOKUME~1/ALLUSE~1/DESKTOP"}, "x", "C:\\DOKUME~1\\ALLUSE~1\\", 0},
      {"XP default user", "CA", {"c/WINDOWS/WIN.INI", "c/DOCUME~1/DEFAUL~1/DESKTOP"}, "x", "C:\\DOCUME~1\\DEFAUL~1\\", 0},
      {"9x without All-Users profile", "CA", {"c/WINDOWS/WIN.INI", "c/WINDOWS/DESKTOP"}, "x", "C:\\", 0},
      {"9x with All-Users profile", "CA", {"c/WINDOWS/WIN.INI", "c/WINDOWS/DESKTOP", "c/WINDOWS/ALLUSE~1"}, "x",
       "C:\\WINDOWS\\ALLUSE~1\\", 0},
      {"NT profiles", "CA", {"c/WINNT/WIN.INI", "c/WINNT/PROFILES/ALLUSE~1/DESKTOP"}, "x",
       "C:\\WINNT\\PROFILES\\ALLUSE~1\\", 0},
      {"no desktop", "CA", {"c/WINDOWS/WIN.INI"}, "x", "C:\\", 0},
      {"no Windows", "CA", {}, "x", "C:\\", 0},
      {"read-only drive", "DA", {"d/WINDOWS/WIN.INI", "d/USERS/PUBLIC/DESKTOP"}, "x", "D:\\USERS\\PUBLIC\\", 100},
      {"read-only drive, no desktop", "DA", {"d/WINDOWS/WIN.INI"}, "x", "C:\\", 100},  // even without a C:
  };
  for (const auto& c : cases) {
    DriveWorld w({}, {}, c.drives);
    // A Windows folder is recognised by a file in it.
    for (const std::string f : c.folders) {
      if (f.ends_with(".INI")) {
        w.Write(f);
      } else {
        w.Folder(f);
      }
    }
    // Unlike FindDesktop, which overwrites the text and clears the mode, AllUsersDesktop must hand
    // both fields back as they were.
    w.editor.FieldText = "kept text";
    w.editor.FieldBlank = c.mode;
    w.shared.StatusCode = 55;
    EXPECT_EQ(AllUsersDesktop(*w.lib), c.folder) << c.what;
    EXPECT_EQ(w.shared.StatusCode, c.status) << c.what;
    EXPECT_EQ(w.editor.FieldText, "kept text") << c.what;
    EXPECT_EQ(w.editor.FieldBlank, c.mode) << c.what;
  }
}

// ---------------------------------------------------------------- AttribDir

TEST(AttribDir, OnThePathOrInAWindowsFolder) {
  struct Case {
    const char* what;
    MachineSettings settings;
    std::vector<const char*> files;
    const char* folder;
    int status;
  };
  const MachineSettings missing = MachineSettings().Set("commands", "missing", "ATTRIB");
  // An empty folder has two meanings, told apart by StatusCode: 0 when ATTRIB is on the search
  // path, -1 when it was not found. SYSTEM32 comes before COMMAND, and a copy in C:\WINNT\SYSTEM32
  // does not count while C:\WINDOWS is the Windows folder.
  const Case cases[] = {
      {"on the search path", {}, {"c/WINDOWS/SYSTEM32/ATTRIB.EXE", "c/WINDOWS/WIN.INI"}, "", 0},
      {"SYSTEM32", missing, {"c/WINDOWS/SYSTEM32/ATTRIB.EXE", "c/WINDOWS/WIN.INI"}, "C:\\WINDOWS\\SYSTEM32\\", 0},
      {"COMMAND of Windows 98", missing, {"c/WIN98/COMMAND/ATTRIB.EXE", "c/WIN98/WIN.INI"}, "C:\\WIN98\\COMMAND\\", 0},
      {"SYSTEM32 before COMMAND", missing,
       {"c/WINDOWS/COMMAND/ATTRIB.EXE", "c/WINDOWS/SYSTEM32/ATTRIB.EXE", "c/WINDOWS/WIN.INI"},
       "C:\\WINDOWS\\SYSTEM32\\", 0},
      {"Windows on D", missing, {"d/WINDOWS/SYSTEM32/ATTRIB.EXE", "d/WINDOWS/WIN.INI"}, "D:\\WINDOWS\\SYSTEM32\\", 0},
      {"only in the first Windows folder", missing,
       {"c/WINDOWS/WIN.INI", "c/WINNT/SYSTEM32/ATTRIB.EXE", "c/WINNT/WIN.INI"}, "", -1},
      {"nowhere", missing, {"c/WINDOWS/WIN.INI"}, "", -1},
  };
  for (const auto& c : cases) {
    DriveWorld w(c.settings);
    for (const char* f : c.files) w.Write(f);
    w.shared.MessageRow = 24;
    w.shared.MessageColumn = 31;
    w.shared.StatusCode = 55;
    EXPECT_EQ(AttribDir(*w.lib), c.folder) << c.what;
    EXPECT_EQ(w.shared.StatusCode, c.status) << c.what;
    // Asked again it answers from memory, without probing.
    std::filesystem::remove(w.dir.File("c/ATTMSG"));
    // With c/ATTMSG removed, a second probe would show by the file coming back. The remembered
    // answer sets the status to 0 even where the first call gave -1, so a missing ATTRIB is
    // reported by the first call alone.
    w.shared.StatusCode = 55;
    EXPECT_EQ(AttribDir(*w.lib), c.folder) << c.what;
    EXPECT_EQ(w.shared.StatusCode, 0) << c.what;
    EXPECT_FALSE(w.Exists("c/ATTMSG")) << c.what;
  }
}

TEST(AttribDir, MessageLineComesBackInBrightWhite) {
  for (const bool attribMissing : {false, true}) {
    DriveWorld w(attribMissing ? MachineSettings().Set("commands", "missing", "ATTRIB") : MachineSettings());
    w.screen().SetColor(14, 1);
    // 35 characters and 45 dots fill all 80 columns, so damage anywhere in the row shows.
    const std::string line = "Messaggio in corso: attendere prego" + std::string(45, '.');
    w.screen().PrintAt(24, 1, line);
    w.screen().Locate(5, 7);
    w.shared.MessageRow = 24;
    w.shared.MessageColumn = 11;
    AttribDir(*w.lib);
    EXPECT_EQ(w.Row(24), line) << attribMissing;
    EXPECT_EQ(w.screen().At(24, 10).attr, MakeAttribute(14, 1)) << "before the column nothing changes";
    // The text is restored but not its colour: from MessageColumn 11 to column 80 the yellow on
    // blue, 14 on 1, becomes 15 on 0.
    for (int col : {11, 50, 80}) EXPECT_EQ(w.screen().At(24, col).attr, MakeAttribute(15, 0)) << col;
    // The current colour ends as 7 on 0 instead of the caller's 14 on 1, so a caller that prints
    // next must set its own. The cursor position is kept.
    EXPECT_EQ(w.screen().Attribute(), MakeAttribute(7, 0));
    EXPECT_EQ(w.screen().CursorRow(), 5);
    EXPECT_EQ(w.screen().CursorCol(), 7);
    EXPECT_EQ(w.Row(25), std::string(80, ' ')) << attribMissing;
  }
}

}  // namespace
}  // namespace kevul
