// Phase 3: the hard disks of the machine, the drives that already hold an
// installation and those that are other names of the same disk; the
// operator chooses the target and the installations to remove; the target
// is locked and marked, and the versions are noted.
#include <algorithm>
#include <array>
#include <set>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/installfiles.h"
#include "phasetools.h"
#include "install/panels.h"
#include "install/phases.h"
#include "install/probes.h"
#include "install/results.h"
#include "install/runners.h"
#include "common/frame/installerstart.h"
#include "platform/cp437.h"
#include "telematic/drives.h"
#include "telematic/windirs.h"

namespace kevul::install {

using namespace kevul::literals;

namespace {

// Finds the usable drives and existing installations, lets the operator pick a target and
// removals, then makes the target folder current and marks it as in use. ScanDrives and Propose
// leave their results in the editor's text fields; Phase3ChooseTarget copies them into Findings
// before the field edits overwrite those texts. The two field dialogs then alternate until they
// agree on a target, a removal entry or an end code. Removal comes before the target is prepared,
// and the old archives are noted and saved before downloaded ones replace them.
constexpr int kTargetRow = 6, kRemovalRow = 7, kListColumn = 61;
constexpr int kAvailableRow = 4, kInstalledRow = 5;
constexpr std::size_t kListWidth = 14, kRemovalWidth = 13;
constexpr std::int16_t kEditColors = 1500;
constexpr std::int16_t kTargetAttributes = 221, kRemovalAttributes = 331, kAnswerAttributes = 222;
// The question in RemoveInstallations is 47 characters long, so the answer field starts right
// behind it.
constexpr int kAnswerOffset = 47;
constexpr std::int16_t kInternetSourceKind = 30;
// Media sources use their drive number, 0 for A up to 25 for Z, so values from 29 on cannot
// collide with a drive.
constexpr std::int16_t kLastMediaSourceKind = 29;
constexpr std::size_t kVersionLength = 7;
// A code from here on, left by the dialog, is not replaced by 299.
constexpr std::int16_t kCodeAlreadySet = 200;

bool IsDriveLetter(char c) { return c >= 'C' && c <= 'Z'; }
// Works on lists with commas and on plain runs of letters alike, since it looks for a single
// character.
bool Holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }
std::string Root(char x) { return std::string(1, x) + ":\\"; }
std::string ProbeOf(char x) { return std::string(1, x) + ":" + std::string(kProbeFolder) + "\\" + std::string(kDriveProbe); }

// Adding D to "C" gives "C,D". Duplicates are not checked here; callers test with Holds where a
// letter may already be listed.
void AppendListed(std::string& list, char x) {
  if (!list.empty()) list += ',';
  list += x;
}

// The list without a letter and the character after it.
void RemoveListed(std::string& list, char x) {
  // Removing D from "C,D,E" gives "C,E". Removing the last letter leaves its comma, "C,D" becoming
  // "C,", which Propose trims; erase stops at the end of the text by itself.
  for (std::size_t at = list.find(x); at != std::string::npos; at = list.find(x)) list.erase(at, 2);
}

// A drive that holds the maker's development folder.
bool Development(Library& lib, char x) { return PathCheck(lib, Root(x) + "KEDROSOU\\*.*") != 0; }

// What the scan finds, kept for the dialog once the editor's texts are
// taken for editing.
struct Findings {
  std::string available;  // physical drives, list with commas
  std::string target;
  std::string installed;  // drives with an installation, list with commas
  std::string backup;     // backup drives, no separators
  std::string removal;    // installations offered for removal, list with commas
  bool development = false;
  // The server's letter when that drive is not available, else 0; used in the message about the
  // inactive disk.
  char workstationDrive = 0;
};

// The start values and the scan of steps 1 to 5; false with StatusCode
// set when the phase ends there, or when it starts again (restart).
enum class Scan { Done, Ended, Restart };

// Works in three passes: writable drives, then letters that share a disk, then installations. It
// leaves the available drives in FieldBlank, the installed ones in FieldMask and the backup drives
// in CharWork, appending to each, so the caller must clear them first.
Scan ScanDrives(Library& lib, Findings& f, std::set<char>& sourcesTaken) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  // Indexed by letter minus 'A': the letter under which the same disk was met first, or 0 when the
  // drive has no such entry.
  std::array<char, 26> alias{};
  // Source letter.
  if (e.DecodeRequest == 0 && e.MapLineBuffer != "A" && e.MapLineBuffer != "B") e.MapLineBuffer.clear();
  // B is taken only if it exists and holds the program; in all other cases A is assumed without a
  // look at it.
  if (e.MapLineBuffer.empty())
    e.MapLineBuffer = HasDriveB(lib) != 0 && PathCheck(lib, "B:KEDROPIA.EXE") != 0 ? "B" : "A";
  const char source = e.MapLineBuffer[0];
  // The drives that can take a folder, and a read-only one with the set.
  s.StatusCode = result::kNoHardDisk;
  std::string writable;
  for (char x = 'C'; x <= 'Z'; ++x) {
    if (x == source || DriveReady(lib, std::string(1, x)) == 0) continue;
    if (PathCheck(lib, "%" + Root(x)) != 0) {
      s.StatusCode = 0;
      writable += x;
      // Probes left by an earlier run must go before the next pass, which would read them as proof
      // of a shared disk. KillFiles takes its option through StatusCode, hence the reset after it.
      lib.shared.StatusCode = kKillNoPause;
      KillFiles(lib, std::string(1, x) + ":" + std::string(kProbeFolder) + "\\*.*");
      s.StatusCode = 0;
      continue;
    }
    std::string set(1, x);
    if (!sourcesTaken.contains(x) && PathCheck(lib, Root(x) + std::string(kInstallCdFolder) + "*.*") != 0 &&
        HasInstallSet(lib, set) != 0) {
      // The set on a CD: the run takes it as its source (once a drive, so
      // that two such drives cannot pass the source back and forth).
      sourcesTaken.insert(x);
      // The -1 keeps the new letter from being cleared when the scan starts over, and the drive is
      // then skipped as the source.
      e.DecodeRequest = -1;
      e.MapLineBuffer = std::string(1, x);
      return Scan::Restart;
    }
  }
  // The code is still in place only when no writable drive cleared it.
  if (s.StatusCode == result::kNoHardDisk) return Scan::Ended;
  WaitSeconds(lib, 1);
  // Other names of a disk show the probe written through the first name.
  std::string physical;
  for (const char x : writable) {
    bool isPhysical = true;
    // No probe has been written under this letter yet, so one that is visible came through another
    // letter of the same disk.
    if (PathCheck(lib, ProbeOf(x)) != 0) {
      ReadParamRecord(lib, ProbeOf(x));
      const char first = e.PrintText[0];
      // C gives way to a later letter of the same disk. If C and D are one disk, C is listed
      // first, then D reads 'C', removes it and stays. If D and E are one disk, E reads 'D', is
      // recorded as its alias and is left out.
      if (x > 'C' && first == 'C') {
        physical.erase(std::remove(physical.begin(), physical.end(), 'C'), physical.end());
      } else {
        if (alias[static_cast<std::size_t>(x - 'A')] == 0) alias[static_cast<std::size_t>(x - 'A')] = first;
        isPhysical = false;
      }
    }
    if (!isPhysical) continue;
    physical += x;
    // MakeDir reports through StatusCode, and the probe is written only if the folder could be
    // made.
    s.StatusCode = 0;
    MakeDir(lib, std::string(1, x) + ":" + std::string(kProbeFolder));
    if (s.StatusCode == 0) {
      std::int16_t mode = 1;
      std::string text = DriveProbeText(x);
      static_cast<void>(RecordFile(lib, mode, ProbeOf(x), text));
      WaitSeconds(lib, 1);
    }
  }
  // The installations.
  for (const char x : physical) {
    AppendListed(e.FieldBlank, x);
    // The shared disks are settled by now, so the probes are no longer needed.
    if (PathCheck(lib, ProbeOf(x)) != 0) DeleteFiles(lib, ProbeOf(x));
    if (Development(lib, x)) f.development = true;
    const std::string folder = Root(x) + "KEVUL\\";
    if (PathCheck(lib, folder + "*.*") != 0) {
      // Installed letters follow the source letter: source A with installations on D and F gives
      // "ADF".
      e.MapLineBuffer += x;
      AppendListed(e.FieldMask, x);
      if (PathCheck(lib, folder + std::string(kParameterFile)) != 0) {
        ReadParamRecord(lib, folder + std::string(kParameterFile));
        std::string& r = e.PrintText;
        // These three columns hold drive letters. One that names a dropped alias is replaced by
        // the letter kept for that disk, so later comparisons see one name per disk. The record
        // must have at least nine characters.
        for (std::size_t col : {6u, 7u, 8u}) {
          const char c = r[col];
          if (IsDriveLetter(c) && alias[static_cast<std::size_t>(c - 'A')] != 0) r[col] = alias[static_cast<std::size_t>(c - 'A')];
        }
        // The third letter counts as a backup drive only if it differs from the other two: "FFG"
        // adds G, "FFF" adds nothing.
        if (IsDriveLetter(r[8]) && r[8] != r[6] && r[8] != r[7]) e.CharWork += r[8];
      }
    }
    if (PathCheck(lib, folder + std::string(kDriveRecord) + ".") != 0) {
      ReadParamRecord(lib, folder + std::string(kDriveRecord) + ".");
      const char l = e.PrintText[0];
      // A record naming its own drive is kept without a further probe. One naming another drive is
      // kept only while that drive answers; otherwise the record's files are deleted.
      const bool answers = l == x || (IsDriveLetter(l) && DriveReady(lib, std::string(1, l)) != 0);
      if (!answers) DeleteFiles(lib, folder + std::string(kDriveRecord) + ".*");
    }
  }
  return Scan::Done;
}

// Skips commas from the end, so "C,D," gives D; an empty list gives 0.
char LastLetter(std::string_view list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it != ',') return *it;
  return 0;
}

// Steps 7 to 10: the proposal, the removal offer, the workstation's server.
void Propose(Library& lib, Findings& f, const std::string& startFolder) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  std::string& proposal = e.FieldBefore;
  proposal.clear();
  e.SpoolPath.clear();
  // References, not copies: letters added to FieldMask further down show up here too.
  const std::string& installed = e.FieldMask;
  const std::string& available = e.FieldBlank;
  // Length 1 means exactly one drive, as two already make three characters with the comma.
  if (installed.size() == 1 && !f.development) {
    proposal = installed;
    // This request to evaluate the field at once survives only for an internet update; other runs
    // zero KeyCode below.
    s.KeyCode = editcmd::kEvaluateNow;
  }
  // F wins over the rules that follow whenever it is installed or merely available.
  if (proposal.empty() && (Holds(installed, 'F') || Holds(available, 'F'))) proposal = "F";
  if (proposal.empty()) {
    // A machine with just C and D and no installation gets C. Otherwise the last installed drive
    // that is not a backup is proposed: with "D,G" and G a backup, D. The two fallbacks accept a
    // backup drive, then the last available one.
    if (installed.empty() && available == "C,D") {
      proposal = "C";
    } else {
      for (auto it = installed.rbegin(); it != installed.rend() && proposal.empty(); ++it)
        if (*it != ',' && !Holds(e.CharWork, *it)) proposal = std::string(1, *it);
    }
  }
  if (proposal.empty() && LastLetter(installed) != 0) proposal = std::string(1, LastLetter(installed));
  if (proposal.empty() && LastLetter(available) != 0) proposal = std::string(1, LastLetter(available));
  // The removal offer: the other installations that are not backups.
  e.SpoolPath = installed;
  if (!proposal.empty()) RemoveListed(e.SpoolPath, proposal[0]);
  for (const char b : e.CharWork) {
    RemoveListed(e.SpoolPath, b);
    // The source letter stays first.
    for (std::size_t at = e.MapLineBuffer.find(b, 1); at != std::string::npos; at = e.MapLineBuffer.find(b, 1))
      e.MapLineBuffer.erase(at, 1);
  }
  if (f.development) e.SpoolPath.clear();
  if (!e.SpoolPath.empty() && e.SpoolPath.back() == ',') e.SpoolPath.pop_back();
  if (IsInternetUpdate(s.CurrentProgram)) {
    // An update prefers the drive it was started from, provided an installation is there, and
    // offers no removals.
    if (!startFolder.empty() && Holds(installed, startFolder[0])) proposal = startFolder.substr(0, 1);
    e.SpoolPath.clear();
  } else {
    s.KeyCode = 0;
  }
  // A workstation: the server drive named by the All-Users parameter file.
  s.StatusCode = 0;
  // A server drive is looked up only when C is among the available drives.
  if (!available.empty() && available[0] == 'C') {
    const std::string all = AllUsersDesktop(lib);
    s.StatusCode = 0;
    if (PathCheck(lib, all + std::string(kParameterFile)) != 0) {
      const std::string keep = e.PrintText;
      ReadParamRecord(lib, all + std::string(kParameterFile));
      const char k = e.PrintText[6];
      if (k > 'C' && IsDriveLetter(k)) {
        proposal = std::string(1, k);
        // The server's drive counts as installed even if the scan did not find it.
        if (!Holds(installed, k)) AppendListed(e.FieldMask, k);
        if (!Holds(available, k)) {
          // The two codes act differently in the caller: kDiskUnavailable ends the phase before
          // the dialog, kNetworkInactive still opens it with a message.
          s.StatusCode = Holds(e.CharWork, k) ? result::kDiskUnavailable : result::kNetworkInactive;
          e.KeyText = std::string(1, k);
          f.workstationDrive = k;
        }
      }
    }
  }
}

// Entry fields are drawn bright on black, plain information black on grey; the normal colours are
// restored so that later output is not affected.
void PrintField(TextScreen& screen, int row, std::string_view text, bool field) {
  screen.SetColor(field ? 15 : 0, field ? 0 : 7);
  screen.PrintAt(row, kListColumn, text);
  screen.SetColor(7, 0);
}

// One edit of a field of the panel; the key that ended it.
int Edit(Library& lib, int row, int col, int length, std::int16_t attributes, std::string_view mask, int entryKey) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  s.FieldRow = ClampInt16(row);
  s.FieldColumn = ClampInt16(col);
  s.FieldLength = ClampInt16(length);
  s.FieldColors = kEditColors;
  s.FieldAttributes = attributes;
  s.CursorColumn = 0;
  // The scan's lists lived in these two texts and are lost here, which is why the dialogs work
  // from Findings.
  e.FieldMask = std::string(mask);
  e.FieldBlank.clear();
  e.IncrementBase.clear();
  // KeyCode carries the entry key in and the key that ended the edit out.
  s.KeyCode = ClampInt16(entryKey);
  EditField(lib);
  return s.KeyCode;
}

bool Cancels(int key) { return key == keycode::kEsc || key == keycode::kF5; }

// Step 13: the target field. 0 when a target (or none) is taken, else the
// code that ends the phase. down is set when Down took the field.
std::int16_t ChooseTargetField(Library& lib, const Findings& f, std::string& target, bool& down, int entryKey) {
  SharedBlock& s = lib.shared;
  TextScreen& screen = lib.platform.screen;
  std::string shown = target;
  for (;;) {
    PrintField(screen, kTargetRow, shown.empty() ? "_" : shown, true);
    const int key = Edit(lib, kTargetRow, kListColumn, 1, kTargetAttributes, "", entryKey);
    // The entry key applies to the first edit only; repeating it would not give the operator a
    // turn.
    entryKey = 0;
    if (Cancels(key)) return result::kInstallCancelled;
    // Down leaves the field only in runs below kInternetFirst with at least one installation; any
    // other positive key repeats the edit.
    down = key == keycode::kDown && s.CurrentProgram < startmode::kInternetFirst && !f.installed.empty();
    if (key > 0 && !down) continue;
    const char v = text::Upper(lib.editor.FieldText.empty() ? ' ' : lib.editor.FieldText[0]);
    if (!IsDriveLetter(v)) continue;
    // A new letter is first shown and must come back unchanged from the next edit. With F shown,
    // typing d redraws the field as D, and only the following pass goes on to the checks.
    if (std::string(1, v) != shown) {
      shown = std::string(1, v);
      continue;
    }
    if (!Holds(f.available, v)) {
      Say(lib, "*Disco non disponibile");
      continue;
    }
    // A backup drive is refused unless it also holds the development folder, which then has to
    // pass the next test.
    if (Holds(f.backup, v) && !Development(lib, v)) {
      Say(lib, "*Disco di salvataggio!");
      continue;
    }
    // A development drive is accepted only if it holds a KEDROSOU file with its own letter as
    // extension.
    if (Development(lib, v) && PathCheck(lib, Root(v) + "KEDROSOU\\KEDROSOU." + std::string(1, v)) == 0) {
      Say(lib, "*Ambiente di sviluppo KEVUL: operazione inibita");
      continue;
    }
    target = shown;
    return 0;
  }
}

// Step 14: the removal field; the entry taken ("" for none), or the code
// that ends the phase. back is set when Up asks for the target field again.
std::int16_t ChooseRemovalField(Library& lib, const Findings& f, std::string& target, std::string& offer,
                                std::string& entry, bool& back, bool& cancelled) {
  TextScreen& screen = lib.platform.screen;
  back = false;
  cancelled = false;
  // Reached by Down with nothing on offer: the target itself becomes the proposed removal and the
  // target field is emptied.
  if (offer.empty()) {
    offer = target;
    target.clear();
    PrintField(screen, kTargetRow, "_", true);
  }
  std::string shown = offer;
  for (;;) {
    PrintField(screen, kRemovalRow, shown, true);
    // The entry can be no longer than the offer.
    const int key = Edit(lib, kRemovalRow, kListColumn, static_cast<int>(offer.size()), kRemovalAttributes, "_", 0);
    if (Cancels(key)) {
      cancelled = true;
      return result::kOperationInterrupted;
    }
    // If the target had been moved down, Up moves it back. The offer becomes "_" instead of empty,
    // so the caller opens this field again after the target and the move above is not repeated.
    if (key == keycode::kUp) {
      if (target.empty()) {
        target = offer;
        offer = "_";
      }
      back = true;
      return 0;
    }
    std::string value(text::Trim(lib.editor.FieldText));
    for (char& c : value) c = text::Upper(c);
    // The target alone cannot be removed. A longer entry containing it passes here, and
    // RemoveInstallations then clears the target.
    if (value == target && !value.empty()) continue;
    if (value.empty()) {
      if (key == keycode::kEnter) {
        entry.clear();
        // With neither a target nor a removal there is nothing to do. The code is returned without
        // setting cancelled, so the caller leaves its loop instead of the phase.
        return target.empty() ? result::kOperationInterrupted : 0;
      }
      if (!offer.empty()) Say(lib, std::string("-Attenzione: un doppio KEVUL è pericoloso !"_cp));
      shown = std::string(offer.size(), ' ');  // the field stays empty for the next try
      continue;
    }
    // As in the target field, a changed entry is shown once before it is checked.
    if (value != shown) {
      shown = value;
      continue;
    }
    bool valid = true;
    // Letters belong at even positions and commas at odd ones: "C,D" passes, "CD" fails at its
    // second character.
    for (std::size_t i = 0; i < value.size() && valid; ++i) {
      const char c = value[i];
      if (i % 2 == 1) {
        valid = c == ',';
        continue;
      }
      if (!IsDriveLetter(c)) {
        valid = false;
      } else if (!Holds(f.installed, c)) {
        Say(lib, "*KEVUL non installato su " + std::string(1, c));
        valid = false;
      } else if (Development(lib, c)) {
        Say(lib, "*Ambiente di sviluppo KEVUL: operazione inibita");
        valid = false;
      }
    }
    // Valid text ended by a key other than Enter is edited again.
    if (!valid || key != keycode::kEnter) continue;
    entry = value;
    return 0;
  }
}

// Step 15: each drive of the entry is removed once the operator confirms.
std::int16_t RemoveInstallations(Library& lib, const std::string& entry, std::string& target) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  TextScreen& screen = lib.platform.screen;
  for (const char u : entry) {
    if (u == ',') continue;
    // No is the default, and any answer other than S or N falls back to it. A typed S is shown
    // first and counts only when the next edit returns it again.
    std::string answer = "N", shown = "N";
    const std::string question = " Conferma cancellazione KEVUL su disco " + std::string(1, u) + " (s/n) ";
    for (;;) {
      Say(lib, question + shown);
      const int key = Edit(lib, s.MessageRow, s.MessageColumn + kAnswerOffset, 1, kAnswerAttributes, "", 0);
      if (Cancels(key)) return result::kOperationInterrupted;
      const char v = text::Upper(e.FieldText.empty() ? ' ' : e.FieldText[0]);
      if (v != 'S' && v != 'N') {
        shown = "N";
        continue;
      }
      if (std::string(1, v) != shown) {
        shown = std::string(1, v);
        continue;
      }
      answer = shown;
      break;
    }
    // Declining skips this drive alone; the rest of the entry is still asked about.
    if (answer == "N") {
      PrintField(screen, kRemovalRow, "_", true);
      continue;
    }
    const std::string folder = Root(u) + "KEVUL\\";
    // Connected users stop the whole removal, but drives handled earlier in the entry are already
    // deleted.
    if (PathCheck(lib, folder + std::string(kUserLocks)) != 0) return result::kUsersConnected;
    Say(lib, " Cancellazione KEVUL su disco " + std::string(1, u) + " in corso...");
    // A drive that has been emptied can no longer be the target; without one the phase ends after
    // the removals.
    if (!target.empty() && target[0] == u) target.clear();
    if (PathCheck(lib, folder + "KEVUL*.EXE") != 0) {
      // Read-only programs would resist deletion, so the attribute is cleared first; if that
      // fails, nothing on this drive is deleted.
      std::string a = "-R " + folder + "KE*.EXE";
      SetReadOnly(lib, a);
      if (s.StatusCode != 0) return s.StatusCode;
    }
    DeleteFiles(lib, folder + "*.*");
    DeleteFiles(lib, Root(u) + "KEVUL*.*");
    // The search starts at 1 to keep the source letter, even if it equals the removed drive.
    const std::size_t at = e.MapLineBuffer.find(u, 1);
    if (at != std::string::npos) e.MapLineBuffer.erase(at, 1);
  }
  return 0;
}

// Step 20: the versions of the installed, the new and the saved previous
// programs, and the copies kept for a recovery and a return.
void NoteVersions(Library& lib, const std::string& startFolder) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  // Blanks stand for an unknown version and sort before digits and letters, so any readable
  // version counts as newer.
  const std::string blank(kVersionLength, ' ');
  std::string installed = blank, updated = blank, saved = blank;
  std::string archive;
  if (!IsInternetCopy(s.CurrentProgram)) {
    archive = InstallSourcePath(lib, e.MapLineBuffer) + "KEVULDP1.ARJ";
    // A source from media is known by its drive: A is 0, B 1, and so on.
    if (!archive.empty() && e.SourceKind >= 0) e.SourceKind = ClampInt16(text::Upper(archive[0]) - 'A');
  } else {
    // The first two characters are the drive and colon of the folder the run started in, as the
    // current drive is now the target.
    archive = startFolder.substr(0, 2) + std::string(kDownloadFolder) + "KEVULDP1.ARJ";
    if (e.SourceKind != kLastMediaSourceKind) e.SourceKind = kInternetSourceKind;
  }
  // Without the archiver in the target folder neither versions nor copies are made.
  if (PathCheck(lib, "ARJ.EXE") == 0) return;
  // Unpacks from an archive, then reads the parameter file it should have delivered. A failed
  // command or missing file gives the blank version, and StatusCode is cleared so that this does
  // not end the phase.
  auto versionOf = [&](const std::string& command) {
    RunArjCommand(lib, command);
    const bool ok = s.StatusCode == 0;
    s.StatusCode = 0;
    if (!ok || PathCheck(lib, kSetParameterFile) == 0) return blank;
    ReadParamRecord(lib, kSetParameterFile);
    return VersionKey(e.PrintText);
  };
  if (PathCheck(lib, "KEVULDP1.ARJ") != 0 && PathCheck(lib, "KEVULDP2.ARJ") != 0)
    installed = versionOf("ARJ E KEVULDP1 KEVULDPP -Y -HF2");
  if (PathCheck(lib, archive) != 0) updated = versionOf("ARJ E " + archive + " KEVULDPP -Y -HF2");
  // Going back to an older version is recorded as a negative SourceKind. Kinds from 29 on need the
  // restore request file; media need the saved previous version to equal the one offered.
  if (updated < installed && PathCheck(lib, "KEVULDP1.ARP") != 0) {
    if (e.SourceKind >= kLastMediaSourceKind) {
      if (PathCheck(lib, kRestoreRequest) != 0) e.SourceKind = ClampInt16(-e.SourceKind);
    } else {
      saved = versionOf("ARJ E KEVULDP1.ARP KEVULDPP -Y -HF2");
      if (saved == updated) e.SourceKind = ClampInt16(-e.SourceKind);
    }
  }
  for (const std::string name : {"KEVULDP1", "KEVULDP2"}) {
    Say(lib, "Salvataggio versione precedente...");
    // The .ARS copy is refreshed on each pass through here, while .ARP is replaced only by a newer
    // version. Reinstalling the same version therefore keeps the older one to return to.
    if (PathCheck(lib, name + ".ARJ") != 0) CopyWithCheck(lib, name + ".ARJ", name + ".ARS");
    s.StatusCode = 0;
    if (updated > installed) {
      Say(lib, "Salvataggio versione precedente...");
      if (PathCheck(lib, name + ".ARJ") != 0) CopyWithCheck(lib, name + ".ARJ", name + ".ARP");
      s.StatusCode = 0;
      // The request and the version list concern the pair of archives, so they are handled once,
      // with the first.
      if (name == "KEVULDP1") {
        if (PathCheck(lib, kRestoreRequest) != 0) DeleteFiles(lib, kRestoreRequest);
        std::int16_t mode = 1;
        std::string text = PreviousVersionText(lib, installed, updated);
        static_cast<void>(RecordFile(lib, mode, kPreviousVersionList, text));
      }
    }
  }
  s.StatusCode = 0;
}

}  // namespace

// Runs scan, proposal, dialog, removal and preparation of the target in that order. StatusCode is
// 0 on success, or holds the code that ends the run.
void Phase3ChooseTarget(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  TextScreen& screen = lib.platform.screen;
  // Declared outside the loop so that it outlives a restart; otherwise the same drive could be
  // taken as source again and again.
  std::set<char> sourcesTaken;
  Findings f;
  std::string startFolder;
  std::int16_t saved = 0;
  for (;;) {
    startFolder = lib.platform.dos.CurrentFolderText();
    s.KeyCode = 0;
    // A code already pending from before is kept and becomes the result at the end.
    saved = s.LastMessageCode;
    for (std::string* t : {&e.KeyText, &e.FieldText, &e.FieldBlank, &e.FieldMask, &e.FieldAuxText, &e.FieldDisplay,
                           &e.FieldBefore, &e.IncrementBase, &e.CharWork, &e.SpoolPath})
      t->clear();
    f = Findings{};
    const Scan scan = ScanDrives(lib, f, sourcesTaken);
    if (scan == Scan::Restart) continue;
    if (scan == Scan::Ended) return;
    break;
  }
  e.UpdateFlag = e.FieldMask.empty() ? 0 : -1;
  ShowPanel(lib, panel::kTargetChoice);
  if (e.FieldBlank.empty()) {
    s.StatusCode = result::kNoHardDisk;
    return;
  }
  Propose(lib, f, startFolder);
  // Taken now because StatusCode is reused by the calls that follow.
  const std::int16_t pending = s.StatusCode;
  f.available = e.FieldBlank;
  f.target = e.FieldBefore;
  f.installed = e.FieldMask;
  f.backup = e.CharWork;
  f.removal = e.SpoolPath;
  // With removals on offer the operator has to see the fields, so immediate evaluation is
  // cancelled.
  if (!f.removal.empty()) s.KeyCode = 0;
  const int entryKey = s.KeyCode;
  PrintField(screen, kAvailableRow, text::LeftIn(f.available, kListWidth), false);
  PrintField(screen, kInstalledRow, text::LeftIn(f.installed.empty() ? "nessuna" : f.installed, kListWidth), false);
  PrintField(screen, kTargetRow, f.target.empty() ? "_" : f.target, true);
  PrintField(screen, kRemovalRow, text::LeftIn(f.removal.empty() ? "_" : f.removal, kRemovalWidth) + "]", true);
  if (pending == result::kNetworkInactive) {
    // The dialog still runs, but the phase will end with this code and skips the version notes and
    // the archive copies.
    saved = result::kNetworkInactive;
    s.KeyCode = 0;
    s.MessageText = "*Disco " + std::string(1, f.workstationDrive) + " non attivo: installazione impossibile";
  } else if (pending != 0) {
    s.StatusCode = pending;
    return;
  } else if (entryKey != editcmd::kEvaluateNow) {
    s.MessageText = "Impostare l'unità e Invio. ESC per rinunciare"_cp;
  }
  s.StatusCode = 0;
  ShowMessage(lib);

  std::string target = f.target, offer = f.removal, entry;
  int key = pending == result::kNetworkInactive ? 0 : entryKey;
  for (;;) {
    bool down = false;
    if (const std::int16_t code = ChooseTargetField(lib, f, target, down, key); code != 0) {
      s.StatusCode = code;
      return;
    }
    key = 0;
    // The removal field opens after Down in a run started from the system, or whenever something
    // is on offer; otherwise the target alone is enough.
    if (!((s.CurrentProgram == startmode::kFromSystem && down) || !offer.empty())) break;
    bool back = false, cancelled = false;
    const std::int16_t code = ChooseRemovalField(lib, f, target, offer, entry, back, cancelled);
    if (code != 0) {
      s.StatusCode = code;
      if (cancelled) return;
      break;  // nothing to remove and no target: the run ends with the code
    }
    if (!back) break;
  }
  // Removals run only if the dialog ended without a code.
  if (s.StatusCode == 0 && !entry.empty()) {
    if (const std::int16_t code = RemoveInstallations(lib, entry, target); code != 0) {
      s.StatusCode = code;
      return;
    }
  }
  if (target.empty()) {
    if (s.StatusCode < kCodeAlreadySet) s.StatusCode = result::kUninstallDone;
    return;
  }
  // The target becomes the current drive, its installation folder current.
  const char t = target[0];
  if (!Holds(f.installed, t)) AppendListed(f.installed, t);
  // The final lists go back into the shared texts, which the edits had overwritten or left
  // outdated.
  e.CharWork = f.available;
  e.SpoolPath = f.installed;
  DosWorld& dos = lib.platform.dos;
  static_cast<void>(dos.SetCurrentDrive(t));
  // The root is made current first and the program folder only once it exists; the file names
  // without a path below depend on this order.
  dos.SetCurrentFolder(t, {});
  e.UpdateFlag = PathCheck(lib, "\\KEVUL\\*.*") != 0 ? -1 : 0;
  if (e.UpdateFlag == 0) MakeDir(lib, "\\KEVUL");
  dos.SetCurrentFolder(t, {"KEVUL"});
  // Checked before the lock and marker are written, so a refused run leaves neither behind.
  if (PathCheck(lib, kUserLocks) != 0) {
    s.StatusCode = result::kUsersConnected;
    return;
  }
  // The run's lock and its marker.
  const bool internet = IsInternetUpdate(s.CurrentProgram);
  std::int16_t mode = 1;
  std::string text = RunLockText(lib);
  static_cast<void>(RecordFile(lib, mode, kRunLock, text));
  mode = 1;
  text = FailureMarkerText(lib);
  static_cast<void>(RecordFile(lib, mode, internet ? kInternetMarker : kMediaMarker, text));
  // Only the marker of this kind of run remains; one left by the other kind is deleted.
  const std::string other = std::string(internet ? kMediaMarker : kInternetMarker) + ".*";
  if (PathCheck(lib, other) != 0) DeleteFiles(lib, other);
  if (PathCheck(lib, "ARJTEMP.*") != 0) DeleteFiles(lib, "ARJTEMP.*");
  s.StatusCode = 0;
  // Must come before the copies below: it reads and saves the archives that they replace.
  if (saved == 0) NoteVersions(lib, startFolder);
  if (internet && saved == 0) {
    for (const std::string name : {"KEVULDP1.ARJ", "KEVULDP2.ARJ"}) {
      const std::string from = startFolder.substr(0, 2) + std::string(kDownloadFolder) + name;
      // An archive that is not in the download folder is skipped without an error.
      if (PathCheck(lib, from) == 0) continue;
      CopyWithCheck(lib, from + "/V", name);
      if (s.StatusCode != 0) {
        s.StatusCode = result::kCopyFailed;
        return;
      }
    }
  }
  s.StatusCode = saved;
}

}  // namespace kevul::install
