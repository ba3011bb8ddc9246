// Phases 20 to 28: an installation set made from the installed programs,
// on two diskettes, in a folder for a CD, or on a USB stick.
#include <array>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/installfiles.h"
#include "install/media.h"
#include "install/panels.h"
#include "install/phases.h"
#include "install/probes.h"
#include "install/results.h"
#include "install/runners.h"
#include "common/frame/installerstart.h"
#include "phasetools.h"
#include "platform/commands.h"
#include "platform/cp437.h"
#include "telematic/drives.h"

namespace kevul::install {

using namespace kevul::literals;

namespace {

// Makes an installation set out of the installed programs. Phase 20 checks the folder, phase 21
// asks for the drive and writes the set's parameter file, and phase 22 packs the programs into
// archives. Phases 23 to 27 prepare the target and copy the set, with a second round for diskettes
// only; phase 28 fills the stick, protects the programs again and removes the marker.
// DecodeRequest, settled in phase 21, steers all the later phases through MediumOf. For a stick
// the set is first built in the CD folder and copied from there at the end.
constexpr int kDriveRow = 4, kDriveColumn = 61;
constexpr int kTitleRow = 2, kDiskettesColumn = 38, kTitleColumn = 35, kVersionColumn = 65;
constexpr std::int16_t kEditColors = 1500, kDriveAttributes = 221;
// ParameterRecord column 9: the backup drive, in lower case the stick used
// for installation sets before.
constexpr std::size_t kStickColumn = 9;

enum class Medium : std::uint8_t { Diskettes, Cd, Stick };

// DecodeRequest holds both the medium and the stick's drive: 0 for diskettes, negative for a CD,
// positive for the number of the stick's drive, so 5 is a stick in E.
Medium MediumOf(const Library& lib) {
  const std::int16_t kind = lib.editor.DecodeRequest;
  return kind == 0 ? Medium::Diskettes : kind < 0 ? Medium::Cd : Medium::Stick;
}

void Black(TextScreen& screen, int row, int col, std::string_view text) {
  screen.SetColor(0, 7);
  screen.PrintAt(row, col, text);
  screen.SetColor(7, 0);
}

// Whether a stick's files leave room for the set: one of the installation
// sets, or the archive copies of the suite or of the accounting product.
bool StickSuitable(Library& lib, char letter) {
  const std::string root = std::string(1, letter) + ":\\";
  // An empty medium is accepted without looking further.
  if (PathCheck(lib, root + "*.*") == 0) return true;
  std::string drive(1, letter);
  if (HasSiblingInstallSet(lib, drive) != 0) return true;
  // Set back to the bare letter, so that the second probe does not depend on what the first left
  // in the string.
  drive = std::string(1, letter);
  if (HasInstallSet(lib, drive) != 0) return true;
  return PathCheck(lib, root + "KEDROARC\\QJ??????.??") != 0 || PathCheck(lib, root + "KEVULARC\\KEVULARC.??A") != 0 ||
         PathCheck(lib, root + "QJ??????.??") != 0;
}

// The checks of a typed drive letter; the message that refuses it, or "".
// again is set for a refusal that edits again without a message.
std::string CheckMediaDrive(Library& lib, char letter, bool& again, bool& backToProposal) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  TextScreen& screen = lib.platform.screen;
  again = false;
  backToProposal = false;
  const std::string l(1, letter);
  if (letter == 'A' || letter == 'B') {
    Black(screen, kTitleRow, kDiskettesColumn, "Preparazione dischetti");
    // A missing drive B is refused without a message; the caller just edits the field again.
    if (letter == 'B' && HasDriveB(lib) == 0) {
      again = true;
      return {};
    }
    if (DriveReady(lib, l) == 0) return std::string("Unità "_cp) + l + ": dischetto non inserito";
    // A diskette holding the second archive is refused as disk 1, since phase 23 would format it.
    if (PathCheck(lib, l + ":KEVULDP2.ARJ") != 0) return "*E' inserito il disco programmi 2";
    return {};
  }
  // C and anything that is not a letter from D to Z are turned down silently.
  if (letter < 'D' || letter > 'Z') {
    again = true;
    return {};
  }
  const std::string& record = s.ParameterRecord;
  // Only a lower-case letter marks the stick used before: an 'e' in column 9 matches a typed E,
  // and that drive must then be both inserted and writable. Other letters skip these two checks.
  if (record.size() >= kStickColumn && text::IsLower(record[kStickColumn - 1]) &&
      text::Upper(record[kStickColumn - 1]) == letter) {
    if (DriveReady(lib, l) == 0) {
      backToProposal = true;
      return "*Memoria USB non inserita";
    }
    if (DriveReady(lib, l + ":\\~.TMP") == 0) {
      backToProposal = true;
      return "*Memoria USB protetta da scrittura";
    }
  }
  if (!StickSuitable(lib, letter)) {
    backToProposal = true;
    return "*Memoria USB non idonea per i programmi KEVUL";
  }
  // A drive that passes this check counts as a stick, and its number replaces the -1 set by the
  // caller: E gives 5. For other drives the -1 stays and means a CD.
  if (PathCheck(lib, "@" + l + ":") != 0) {
    e.DecodeRequest = ClampInt16(letter - 'A' + 1);
    screen.SetColor(0, 7);
    screen.PrintAt(kTitleRow, kTitleColumn, "─────Preparazione memoria USB KEVUL────"_cp);
  } else {
    screen.SetColor(0, 7);
    screen.PrintAt(kTitleRow, kTitleColumn, "─────────Preparazione CD KEVUL─────────"_cp);
  }
  screen.SetColor(7, 0);
  return {};
}

// Gives the failure code that fits the medium, so that the copy loop of phase 24 can serve all
// three.
std::int16_t MediaFailure(const Library& lib) {
  switch (MediumOf(lib)) {
    case Medium::Diskettes: return result::kDiskettePreparationFailed;
    case Medium::Stick: return result::kUsbPreparationFailed;
    case Medium::Cd: return result::kCdPreparationFailed;
  }
  return result::kDiskettePreparationFailed;
}

}  // namespace

// Cuts or pads the installed record to its fixed length, then overwrites only the block of
// settings that a new installation starts with. The other columns, the version among them, are
// kept from the installed record. The block's first column counts from 1, hence the - 1.
std::string SetParameterRecord(std::string_view installed) {
  std::string r(installed.substr(0, std::min(installed.size(), kParameterRecordLength)));
  r.resize(kParameterRecordLength, ' ');
  r.replace(kNewInstallationFirstColumn - 1, kNewInstallationColumns.size(), kNewInstallationColumns);
  return r;
}

// Builds the version as shown on the panel: a record with 21 at offset 1 and 03 at offset 3 gives
// " 21.03". Padding the record first lets a short or empty one be cut at fixed offsets without
// running past its end.
std::string PreparedVersionText(std::string_view record) {
  const std::string padded = text::LeftIn(record, kParameterRecordLength + 3);
  const int major = text::TwoDigitValue(padded, 1);
  std::string out = (major < 10 ? " " : "") + std::to_string(major);
  out = " " + out.substr(out.size() > 2 ? out.size() - 2 : 0);
  out += "." + padded.substr(3, 2);
  if (out.size() > 1 && out[1] == '0') out[1] = ' ';
  // Up to three characters behind the record are a suffix: an A there gives " 21.03.A". The cast
  // keeps characters above 127 from counting as negative, and so as less than a blank.
  if (static_cast<unsigned char>(padded[kParameterRecordLength]) > ' ')
    out += "." + std::string(text::TrimRight(padded.substr(kParameterRecordLength, 3)));
  return out;
}

void Phase20CheckPreparation(Library& lib) {
  SharedBlock& s = lib.shared;
  // Phase 7, reused for the second diskette, tells a preparation from an installation by this
  // value.
  lib.editor.EditOption = runmode::kPrepareMedia;
  s.StatusCode = 0;
  static_cast<void>(lib.platform.files.ChDir("\\KEVUL"));
  // Each check overwrites the code of the one before, so the last failure is the one reported:
  // with both ARJ.EXE and the parameter file missing, the user is told of the parameter file.
  std::int16_t code = 0;
  if (PathCheck(lib, "ARJ.EXE") == 0) code = result::kNoArchiver;
  if (PathCheck(lib, "KEDROPIA.EXE") == 0) code = result::kNoCopyTool;
  if (PathCheck(lib, kParameterFile) == 0) code = result::kParameterFileMissing;
  if (PathCheck(lib, std::string(kMediaMarker) + ".") != 0) code = result::kPreviousUpdateFailed;
  s.StatusCode = code;
  if (code != 0) return;
  // The run lock is written only once all checks have passed, so a refused preparation does not
  // leave one.
  std::int16_t mode = 1;
  std::string text = RunLockText(lib);
  static_cast<void>(RecordFile(lib, mode, kRunLock, text));
  s.StatusCode = 0;
}

void Phase21ChooseMedia(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  TextScreen& screen = lib.platform.screen;
  // Only a letter from D on is offered again; an empty buffer, or a diskette drive or C, becomes a
  // blank field.
  if (e.MapLineBuffer < "D") e.MapLineBuffer = " ";
  ShowPanel(lib, panel::kMediaTarget);
  std::string shown = e.MapLineBuffer.substr(0, 1);
  e.SpoolPath = "N";
  char taken = 0;
  while (taken == 0) {
    screen.SetColor(15, 0);
    screen.PrintAt(kDriveRow, kDriveColumn, shown);
    screen.SetColor(7, 0);
    // A refusal from the previous round is still in MessageText and is shown in place of the
    // prompt.
    if (s.MessageText.empty())
      s.MessageText = shown < "D" ? "Inserire il dischetto e Invio" : "Inserire il CD o la memoria USB e Invio";
    s.StatusCode = 0;
    s.LastMessageCode = 0;
    ShowMessage(lib);
    // EditField takes its position, length and colors from the shared block, so they are set again
    // for each round.
    s.FieldRow = kDriveRow;
    s.FieldColumn = kDriveColumn;
    s.FieldLength = 1;
    s.FieldColors = kEditColors;
    s.FieldAttributes = kDriveAttributes;
    s.CursorColumn = 0;
    s.KeyCode = 0;
    e.FieldMask.clear();
    e.FieldBlank.clear();
    e.IncrementBase.clear();
    EditField(lib);
    const int key = s.KeyCode;
    if (key == keycode::kEsc || key == keycode::kF5) {
      s.StatusCode = result::kPreparationInterrupted;
      return;
    }
    // A key other than Enter and Down edits again; a field that ended by
    // being filled (no key) shows a new value back.
    if (key > 0 && key != keycode::kDown) continue;
    const char letter = text::Upper(e.FieldText.empty() ? ' ' : e.FieldText[0]);
    // A changed letter is first shown back and has to be confirmed: typing E redraws the field
    // with E, and only a further Enter or Down on the same letter goes on to the checks.
    if (std::string(1, letter) != shown) {
      shown = std::string(1, letter);
      continue;
    }
    if (key != keycode::kEnter && key != keycode::kDown) continue;
    // A first guess, needed before the checks: CheckMediaDrive only replaces it when the drive
    // turns out to be a stick.
    e.DecodeRequest = letter > 'C' ? -1 : 0;
    bool again = false, backToProposal = false;
    const std::string refusal = CheckMediaDrive(lib, letter, again, backToProposal);
    if (again) continue;
    if (!refusal.empty()) {
      s.MessageText = refusal;
      // Puts the letter offered at the start back in the field, so the user does not confirm the
      // refused drive by pressing Enter again.
      if (backToProposal) shown = e.MapLineBuffer.substr(0, 1);
      continue;
    }
    taken = letter;
  }
  // Diskettes are written directly. A CD and a stick both get the folder on disk as target, and
  // the stick's letter survives only in DecodeRequest.
  e.MapLineBuffer = MediumOf(lib) == Medium::Diskettes ? std::string(1, taken) + ":\\" : std::string(kInstallCdFolder);
  e.SpoolPath = "N";
  e.UpdateFlag = 1;
  // The set's parameter file: the installed version, a new installation's
  // settings.
  ReadParamRecord(lib, kParameterFile);
  // One copy serves both the set's parameter file and the version text below.
  const std::string installed = e.PrintText;
  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (files.Open(number, kSetParameterFile, {FileMode::Binary, Access::ReadWrite, Share::DenyNone, 1}) == DosError::None) {
    static_cast<void>(files.WriteBytes(number, 1, SetParameterRecord(installed)));
    files.Close(number);
  }
  // The edit loop cleared IncrementBase in each round, so the version can only be stored after it.
  e.IncrementBase = PreparedVersionText(installed);
  Black(screen, kTitleRow, kVersionColumn, e.IncrementBase);
  screen.Locate(kCommandRow, 1);
  s.StatusCode = 0;
}

void Phase22CompressPrograms(Library& lib) {
  SharedBlock& s = lib.shared;
  Say(lib, "Compressione files in corso...");
  s.StatusCode = 0;
  // Old archives may be read-only and could not be deleted or replaced; phase 28 protects the
  // programs again.
  Phase9ClearAttributes(lib);
  if (s.StatusCode != 0) return;
  // KEVULDP*.AR* covers the .ARJ archives and their .ARS copies alike, so RecoverArchives finds no
  // saved copy after this.
  for (const char* old : {"KEVULDPE.*", "KEVULDP*.AR*", "KEVUL16B.*", "KEVULNEW.*", "KEVULARJ.EXE"})
    if (PathCheck(lib, old) != 0) DeleteFiles(lib, old);
  WaitSeconds(lib, 1);
  // Each line of the list is one ARJ run, and the first failure ends the packing.
  for (const std::string_view line : kArchiveList) {
    RunArjCommand(lib, ArchiveCommand(line));
    if (s.StatusCode != 0) break;
  }
  // Kept aside because the marker and the deletions below work through StatusCode too. The marker
  // is recorded whether the packing succeeded or not.
  const std::int16_t code = s.StatusCode;
  std::int16_t mode = 1;
  std::string text = PreparationMarkerText(lib);
  static_cast<void>(RecordFile(lib, mode, kPreparationMarker, text));
  // A partial set is of no use, so its archives go before the ARJ failure is reported.
  if (code != 0) {
    DeleteFiles(lib, "KEVULDP*.ARJ");
    if (PathCheck(lib, "KEVULARJ.EXE") != 0) DeleteFiles(lib, "KEVULARJ.EXE");
    s.StatusCode = code;
    return;
  }
  if (WindowsVersion(lib) == "98") RunCommand(lib.platform, "RENAME kevuldp1.arj KEVULDP1.ARJ");
  s.StatusCode = 0;
}

// A diskette is formatted and the status of that is passed on. For a CD or stick the folder on
// disk is created or emptied instead, so that no file of an earlier set stays among the new ones.
void Phase23FormatDisk1(Library& lib) {
  if (MediumOf(lib) == Medium::Diskettes) {
    lib.shared.MessageText = "Disco programmi 1: formattazione in corso...    ";
    PrepareTargetDisk(lib, lib.editor.MapLineBuffer);
    return;
  }
  if (PathCheck(lib, std::string(kInstallCdFolder) + "*.*") == 0) {
    MakeDir(lib, "KEVUL_CD");
  } else {
    DeleteFiles(lib, std::string(kInstallCdFolder) + "*.*");
  }
  // Clears what MakeDir or DeleteFiles may have left, so the folder step does not stop the
  // preparation by itself.
  lib.shared.StatusCode = 0;
}

void Phase24WriteDisk1(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const Medium medium = MediumOf(lib);
  std::vector<std::string> names{"KEDROPIA.EXE", "KEVULARJ.EXE", "KEVULDP1.ARJ"};
  // Only the diskettes split the set; the second archive then waits for phase 27.
  if (medium != Medium::Diskettes) names.push_back("KEVULDP2.ARJ");
  for (const std::string& name : names) {
    switch (medium) {
      case Medium::Stick: Say(lib, "Preparazione memoria USB in corso..."); break;
      case Medium::Cd:
        // The last character, the closing backslash of the folder, is dropped for the message.
        Say(lib, "Cartella " + e.MapLineBuffer.substr(0, e.MapLineBuffer.size() - 1) + " preparazione in corso...");
        break;
      case Medium::Diskettes: Say(lib, "Disco programmi 1: preparazione in corso..."); break;
    }
    s.StatusCode = 0;
    if (PathCheck(lib, name) == 0) {
      s.StatusCode = MediaFailure(lib);
      return;
    }
    CopyWithCheck(lib, name + (medium == Medium::Diskettes ? "/V" : ""), e.MapLineBuffer);
    if (s.StatusCode != 0) {
      s.StatusCode = MediaFailure(lib);
      return;
    }
  }
  // KEVULARJ.EXE was needed here only as a source for the copy. After a failed copy this point is
  // not reached and the file stays until the next phase 22 deletes it.
  if (PathCheck(lib, "KEVULARJ.EXE") != 0) DeleteFiles(lib, "KEVULARJ.EXE");
}

// Phase 7 accepts any diskette without KEDROPIA.EXE here, and phase 24 has just put that file on
// disk 1, so leaving disk 1 in the drive is noticed.
void Phase25AskDisk2(Library& lib) {
  if (MediumOf(lib) == Medium::Diskettes) Phase7AskProgramDisk2(lib);
}

void Phase26FormatDisk2(Library& lib) {
  if (MediumOf(lib) != Medium::Diskettes) return;
  lib.shared.MessageText = "Disco programmi 2: formattazione in corso...    ";
  PrepareTargetDisk(lib, lib.editor.MapLineBuffer);
}

void Phase27WriteDisk2(Library& lib) {
  SharedBlock& s = lib.shared;
  if (MediumOf(lib) != Medium::Diskettes) return;
  Say(lib, "Disco programmi 2: preparazione in corso...");
  s.StatusCode = 0;
  CopyWithCheck(lib, "KEVULDP2.ARJ/V", lib.editor.MapLineBuffer);
  if (s.StatusCode != 0) s.StatusCode = result::kDiskettePreparationFailed;
}

void Phase28FinishMedia(Library& lib) {
  SharedBlock& s = lib.shared;
  // Restores the read-only attribute that phase 22 cleared before packing.
  Phase13ProtectPrograms(lib);
  if (PathCheck(lib, std::string(kPreparationMarker) + ".") != 0) DeleteFiles(lib, std::string(kPreparationMarker) + ".*");
  ShowCommandLine(lib, "");
  s.StatusCode = 0;
  const Medium medium = MediumOf(lib);
  if (medium == Medium::Cd) ShowPanel(lib, panel::kCdToWrite);
  if (medium == Medium::Stick) {
    Say(lib, "Copia programmi su memoria USB in corso...");
    // Turns the drive number back into a letter: 5 gives 'A' + 4, which is E.
    const std::string root = std::string(1, static_cast<char>('A' + lib.editor.DecodeRequest - 1)) + ":\\";
    const std::string folder = root + "KEVUL_CD";
    if (PathCheck(lib, folder + "\\*.*") != 0) {
      // StatusCode is an input here, telling KillFiles not to retry. It is cleared afterwards so
      // that neither this value nor a failed deletion counts as a failed copy.
      s.StatusCode = kKillNoRetry;
      KillFiles(lib, folder + "\\*.*");
      s.StatusCode = 0;
    } else {
      MakeDir(lib, folder);
    }
    CopyWithCheck(lib, std::string(kInstallCdFolder) + "*.*", folder);
    // The start program goes to the root only after the whole folder has been copied; either
    // failure gives the same result.
    if (s.StatusCode == 0) CopyWithCheck(lib, "INSTALLA.EXE", root);
    if (s.StatusCode != 0) {
      s.StatusCode = result::kUsbPreparationFailed;
      return;
    }
  }
  s.StatusCode = result::kPreparationDone;
  if (PathCheck(lib, std::string(kPreparationMarker) + ".*") != 0) DeleteFiles(lib, std::string(kPreparationMarker) + ".*");
  // Set again because DeleteFiles may have changed StatusCode; a marker that cannot be deleted
  // does not turn a finished set into a failure.
  s.StatusCode = result::kPreparationDone;
}

}  // namespace kevul::install
