// Phase 16: the program's shortcut on the Windows desktop, a program
// information file whose paths are patched to the installation drive.
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/installfiles.h"
#include "phasetools.h"
#include "install/phases.h"
#include "install/probes.h"
#include "install/results.h"
#include "install/runners.h"
#include "telematic/drives.h"
#include "telematic/windirs.h"

namespace kevul::install {

namespace {

// Puts a KEVUL.PIF shortcut on the Windows desktop, or brings the one already there up to date.
// Phase 16 picks a template by Windows version and copies it to the current folder, then opens
// either the desktop shortcut or that copy and has PatchShortcutPaths set the drive letter in its
// bytes. A log in the desktop folder of all users ends in a two-character tag, which decides
// whether an existing shortcut is kept.
constexpr std::string_view kIconTag = "03";
constexpr std::string_view kShortcut = "KEVUL.PIF";
constexpr std::size_t kDesktopShown = 28;
constexpr double kMessagePause = 10;
constexpr double kFailurePause = 5;
constexpr int kIconFileNumber = 1;
// Both searches resume past the match; 7 is the full length of the wide pattern.
constexpr std::size_t kPatchSkip = 7;

std::string Template(std::string_view version) {
  if (version == "NT" || version == "20" || version == "XP") return "KEVULNT.PIF";
  if (version == "VI") return "KEVULVI.PIF";
  return "KEVULWI.PIF";
}

}  // namespace

// Rewrites the letter before each :\KE, first in plain bytes, then in text with a zero after each
// character. Letters are replaced in place, so the length and the offsets in the file stay the
// same. The result is true only if a letter differed: C:\KEVUL with drive D becomes D:\KEVUL and
// gives true.
bool PatchShortcutPaths(std::string& content, char drive) {
  bool changed = false;
  const std::string narrow = ":\\KE";
  // Starting at 1, and at 2 for the wide form, guarantees that the letter's position exists in
  // front of the match.
  for (std::size_t at = content.find(narrow, 1); at != std::string::npos; at = content.find(narrow, at + kPatchSkip)) {
    if (content[at - 1] != drive) changed = true;
    content[at - 1] = drive;
  }
  // The length is given because the literal contains zeros, and the string would otherwise end at
  // the first one.
  const std::string wide(":\0\\\0K\0E", 7);
  for (std::size_t at = content.find(wide, 2); at != std::string::npos; at = content.find(wide, at + kPatchSkip)) {
    if (content[at - 2] != drive) changed = true;
    content[at - 2] = drive;
  }
  return changed;
}

void Phase16InstallDesktopIcon(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  FileTable& files = lib.platform.files;
  TextScreen& screen = lib.platform.screen;
  std::string tag(kIconTag);
  // A list that starts beyond C gets C in front: "D,E" becomes "C,D,E".
  if (!e.CharWork.empty() && e.CharWork[0] > 'C') e.CharWork = "C," + e.CharWork;
  const std::string windows = WindowsDir(lib, "C");
  if (windows.empty()) return;
  for (const char* needed : {"KEVUL.ICO", "KEVULWI.PIF", "KEVULNT.PIF"}) {
    if (PathCheck(lib, needed) == 0) {
      s.StatusCode = result::kWindowsIconFailed;
      return;
    }
  }
  // The log lies in the desktop folder shared by all users, where the
  // write check looks for it.
  e.FieldBlank.clear();
  const std::string logFolder = AllUsersDesktop(lib);
  e.FieldBefore = logFolder;
  const std::string version = WindowsVersion(lib);
  if (version.empty()) {
    Say(lib, "*Attenzione: versione Windows non idonea");
    PauseOrKey(lib, kMessagePause);
    Say(lib, "*Icona KEVUL non installabile");
    PauseOrKey(lib, kMessagePause);
    s.StatusCode = 0;
    return;
  }
  CopyWithCheck(lib, Template(version), std::string(kShortcut));
  s.StatusCode = 0;
  // FindDesktop is given the Windows folder in FieldText and the shortcut name in FieldBlank, and
  // its answer is read from the same two fields.
  e.FieldText = windows;
  e.FieldBlank = std::string(kShortcut);
  FindDesktop(lib);
  s.StatusCode = 0;
  const std::string desktop = e.FieldText;
  if (desktop.empty()) return;
  bool changed = !e.FieldBlank.empty();
  screen.SetColor(7, 0);
  screen.PrintAt(1, 1, desktop.substr(0, kDesktopShown));
  bool onDesktop = PathCheck(lib, desktop + "\\" + std::string(kShortcut)) != 0;
  {
    std::int16_t mode = 2;
    std::string log(kIconLogLength, ' ');
    static_cast<void>(RecordFile(lib, mode, logFolder + std::string(kIconLog), log));
    // The tag is compared as text with "03": blanks or "02" have the shortcut installed anew,
    // while "03" or higher keeps it, and the same tag goes back into the log.
    const std::string last = log.size() >= 2 ? log.substr(log.size() - 2) : log;
    if (last < kIconTag) {
      onDesktop = false;
    } else {
      tag = last;
    }
  }
  const char drive = lib.platform.dos.CurrentFolderText()[0];
  bool failed = false;
  // Runs at most twice: again is set only for the desktop file, and onDesktop is cleared with it,
  // so the second round works on the local copy.
  for (bool again = true; again;) {
    again = false;
    const std::string file = onDesktop ? desktop + "\\" + std::string(kShortcut) : std::string(kShortcut);
    std::string a = "-R " + file;
    SetReadOnly(lib, a);
    if (s.StatusCode != 0) {
      failed = true;
      break;
    }
    if (files.IsOpen(kIconFileNumber)) files.Close(kIconFileNumber);
    if (files.Open(kIconFileNumber, file, {FileMode::Binary, Access::ReadWrite, Share::Compatibility, 1}) !=
        DosError::None) {
      failed = true;
      break;
    }
    std::string content;
    static_cast<void>(files.ReadBytes(kIconFileNumber, 1, content, static_cast<std::size_t>(files.Lof(kIconFileNumber))));
    // A desktop shortcut that names KEVUL.BAT, in any letter case, is given up and replaced by the
    // template copy.
    if (onDesktop && text::UpperCase(content).find("KEVUL.BAT") != std::string::npos) {
      files.Close(kIconFileNumber);
      onDesktop = false;
      again = true;
      continue;
    }
    if (PatchShortcutPaths(content, drive)) {
      changed = true;
      if (files.WriteBytes(kIconFileNumber, 1, content) != DosError::None) {
        s.StatusCode = -1;
        onDesktop = false;
      }
    }
    files.Close(kIconFileNumber);
  }
  bool done = false;
  // A desktop shortcut that needed no change is left alone, and the log is then not rewritten
  // either.
  if (!failed && (!onDesktop || changed)) {
    Say(lib, std::string(onDesktop ? "Aggiornamento" : "Installazione") + " icona KEVUL su Desktop");
    s.StatusCode = 0;
    done = true;
    if (!onDesktop) CopyWithCheck(lib, std::string(kShortcut), desktop + "\\" + std::string(kShortcut));
  }
  if (failed || s.StatusCode != 0) {
    Say(lib, "*Aggiornamento icona KEVUL non riuscita");
    PauseOrKey(lib, kFailurePause);
    // A failed icon does not fail the installation, so the status is cleared; done keeps the log
    // from recording it.
    s.StatusCode = 0;
    done = false;
  }
  PauseOrKey(lib, 1);
  if (!done) return;
  std::int16_t mode = 1;
  std::string text = IconLogText(lib, tag);
  static_cast<void>(RecordFile(lib, mode, logFolder + std::string(kIconLog), text));
  s.StatusCode = 0;
}

}  // namespace kevul::install
