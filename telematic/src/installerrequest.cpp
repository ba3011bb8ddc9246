/*
 * Prepares the start of the installer without running it. RequestInstaller asks for confirmation,
 * then branches on the operation's sub-kind: a drive is asked for, the download folder is readied,
 * or the preparation of media is noted. The answers go into the shared block as source, mode and
 * argument, and NextProgram is set last, once nothing was interrupted or failed. The questions
 * share the fields of the screen editor, so each answer has to be read before the next question is
 * put.
 */
#include "telematic/installerrequest.h"

#include <cctype>
#include <string>
#include <vector>

#include "common/frame/installerstart.h"
#include "common/base/blocks.h"
#include "common/base/status.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "common/screen/wait.h"
#include "forms/parameterrecord.h"
#include "forms/programstart.h"
#include "platform/cp437.h"
#include "telematic/drives.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr std::int16_t kLeaveKey = 5;
constexpr std::int16_t kPromptColors = 1500;
constexpr std::int16_t kPromptAttributes = 331;
constexpr std::int16_t kOneLetter = 1;
constexpr std::int16_t kOneKey = 0;
constexpr int kLetterColumn = 7;          // the drive letter's column in the prompt
// Counted from the top left corner of the question's window, or from the message place when no
// window was opened.
constexpr int kAnswerRowsBelow = 2, kAnswerColumnsRight = 50;
constexpr int kProposedDriveColumn = 9;   // ParameterRecord: the drive programs were last loaded from
constexpr int kNoSavedPositionLength = 28;
constexpr double kNotActiveSeconds = 2;
constexpr std::int16_t kConfirmMessage = 439, kMediaMessage = 506, kCopyMessage = 532;

// What the installer is told: the values of installerstart.h.
constexpr std::int16_t kStartFromOperations = install::startmode::kFromOperations;
constexpr std::int16_t kStartFromDownload = install::startmode::kInternetUpdate;
constexpr std::int16_t kMediaPreparation = install::startmode::kPrepareMedia;
constexpr std::int16_t kUpdateFromDrive = install::installermode::kFromDrive;
constexpr std::int16_t kUpdateFromDownload = install::installermode::kFromDownload;

constexpr const char* kDownloadFolder = "\\ZAZAVE\\";
constexpr const char* kCopyFolder = "..\\ZAZAVE\\";
constexpr const char* kFirstArchive = "KEVULDP1.ARJ";
constexpr const char* kSecondArchive = "KEVULDP2.ARJ";
constexpr const char* kCopiedArchives = "..\\ZAZAVE\\KEVULDP*.ARJ";
// Travels at the end of the destination name given to CopyFile, as a redirection to the DOS null
// device.
constexpr const char* kQuiet = " >NUL";
constexpr const char* kNotActive = "*Opzione non ancora attivata";

bool GivesUp(std::int16_t key) { return key == keycode::kF5 || key == keycode::kEsc; }
bool Diskette(char letter) { return letter == 'A' || letter == 'B'; }
// C belongs neither here nor to the diskettes, so AskForDrive answers it by asking again.
bool CdOrUsb(char letter) { return letter >= 'D' && letter <= 'Z'; }
// The cast matters: toupper is undefined for negative values, which a plain char can give for
// characters above 127.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string Unit(char letter) { return std::string("Unità "_cp) + letter; }
std::string DiskPrompt(char letter) { return Unit(letter) + ": inserire il disco programmi"; }
std::string MediumPrompt(char letter) { return Unit(letter) + ": inserire il CD o la Flash-memory"; }

// A search that ends in an error counts as no files.
bool HasFiles(Library& lib, const std::string& pattern) {
  std::vector<DirEntry> found;
  return lib.platform.files.FindFiles(pattern, 0, found) == DosError::None && !found.empty();
}

// One answer typed into the field at (row, column): a letter in FieldText
// (length 1) or one key in KeyText (length 0). The key that ended it.
std::int16_t Answer(Library& lib, int row, int column, std::int16_t length) {
  SharedBlock& sh = lib.shared;
  sh.FieldRow = static_cast<std::int16_t>(row);
  sh.FieldColumn = static_cast<std::int16_t>(column);
  sh.FieldLength = length;
  sh.FieldColors = kPromptColors;
  sh.FieldAttributes = kPromptAttributes;
  // KeyCode works both ways: it tells the editor how to start and comes back as the key that ended
  // the entry, so it is set again before each call.
  sh.KeyCode = getkey::kFirstTemporary;
  EditField(lib);
  return sh.KeyCode;
}

// The drive typed for an update from a disk, a CD or a USB memory; false
// when the operator gave up.
bool AskForDrive(Library& lib) {
  SharedBlock& sh = lib.shared;
  char shown = Upper(ParameterColumns(sh, kProposedDriveColumn, 1)[0]);
  if (shown == ' ') shown = 'A';
  std::string prompt = DiskPrompt(shown);
  // A letter is accepted in two rounds: the first shows what was found on the drive, the second
  // confirms it. With A shown, typing E on a drive that holds the programs changes the prompt and
  // makes E the shown letter; Enter on the empty field then gives E again, and the function
  // returns true with InstallSource "E".
  for (;;) {
    sh.MessageText = prompt;
    ShowMessage(lib);
    const std::int16_t key = Answer(lib, sh.MessageRow, sh.MessageColumn + kLetterColumn - 1, kOneLetter);
    if (GivesUp(key)) return false;
    // An empty field stands for the letter shown, so a plain Enter confirms it.
    const char letter = lib.editor.FieldText.empty() ? shown : Upper(lib.editor.FieldText[0]);
    std::string pending;
    bool fit = false;
    if (Diskette(letter)) {
      // Without a second diskette drive the question is repeated with the prompt and the shown
      // letter unchanged.
      if (letter == 'B' && HasDriveB(lib) == 0) continue;
      std::string drive(1, letter);
      fit = HasInstallSet(lib, drive) != 0;
      if (!fit) pending = Unit(letter) + ": non inserito il disco programmi n.1";
    } else if (CdOrUsb(letter)) {
      std::string drive(1, letter);
      // The drive's readiness is tested first, so the install set is not looked for on a drive
      // that is not ready.
      fit = DriveReady(lib, drive) != 0 && HasInstallSet(lib, drive) != 0;
      pending = Unit(letter) + (fit ? ": contiene programmi KEVUL. Invio=continua" : ": non contiene i programmi KEVUL");
    } else {
      continue;
    }
    // A new letter, or a key other than Enter, starts another round even when the drive is fit.
    if (letter != shown || key != keycode::kEnter) {
      if (!pending.empty())
        prompt = pending;
      else if (!CdOrUsb(shown) && CdOrUsb(letter))
        prompt = MediumPrompt(letter);
      else if (CdOrUsb(shown) && !CdOrUsb(letter))
        prompt = DiskPrompt(letter);
      shown = letter;
      continue;
    }
    // The same letter confirmed: a drive without the programs is asked for
    // again rather than handed to the installer.
    if (!fit) {
      // The text is never empty here: both kinds of drive fill it when the programs are not found.
      prompt = pending;
      continue;
    }
    if (Diskette(letter)) {
      // The search takes its pattern from FieldText and reports in StatusCode. A diskette removed
      // since the check repeats the prompt as it stands; another error is named in the prompt.
      lib.editor.FieldText = std::string(1, letter) + ":*.*";
      FindFileOnDrive(lib);
      if (sh.StatusCode == static_cast<std::int16_t>(DosError::DiskNotReady)) continue;
      if (sh.StatusCode != status::kOk) {
        prompt = Unit(letter) + " errore di lettura";
        continue;
      }
    }
    sh.InstallSource = std::string(1, letter);
    sh.CurrentProgram = kStartFromOperations;
    sh.ProgramArgument = 0;
    sh.InstallerMode = kUpdateFromDrive;
    return true;
  }
}

// The question whether the archives of the current folder go into the
// download folder: 'S', 'N' (also F5 and Esc) or 'P'.
char AskToCopy(Library& lib) {
  SharedBlock& sh = lib.shared;
  const std::size_t before = lib.regions->levels.size();
  sh.MessageText = "09CKEVULMSG@@" + std::to_string(kCopyMessage);
  ShowMessage(lib);
  int row = sh.MessageRow, column = sh.MessageColumn;
  // A message that opened a window has added a level to the regions, and the answer's place is
  // then counted from that window's corner.
  if (lib.regions->levels.size() > before) {
    row = lib.regions->levels.back().top;
    column = lib.regions->levels.back().left;
  }
  std::int16_t length = kOneKey;
  for (;;) {
    const std::int16_t key = Answer(lib, row + kAnswerRowsBelow, column + kAnswerColumnsRight, length);
    // Giving up is the same as refusing the copy, and ReadyDownloadFolder turns both into an
    // interruption.
    if (GivesUp(key)) return 'N';
    // After a "P" the answer typed stays in the field until Enter takes it.
    if (length == kOneLetter && key != keycode::kEnter) continue;
    const std::string& typed = length == kOneKey ? lib.editor.KeyText : lib.editor.FieldText;
    const char answer = typed.empty() ? ' ' : Upper(typed[0]);
    if (answer == 'P') {
      sh.MessageText = kNotActive;
      ShowMessage(lib);
      PauseForKey(lib, kNotActiveSeconds);
      // The next answer is shown in the field and taken once confirmed.
      length = kOneLetter;
      continue;
    }
    if (answer == 'N' || answer == 'S') return answer;
  }
}

// The archives readied in the download folder; the result code.
std::int16_t ReadyDownloadFolder(Library& lib) {
  SharedBlock& sh = lib.shared;
  const std::string folder = kDownloadFolder;
  // An empty download folder is no error here: the result is 0 and the request goes on without a
  // copy.
  if (!HasFiles(lib, folder + "*.*")) return 0;
  if (HasFiles(lib, folder + kFirstArchive)) {
    // With the first archive already in place nothing is asked; a second one that is missing there
    // is fetched from the current folder if it is found.
    if (!HasFiles(lib, folder + kSecondArchive) && HasFiles(lib, kSecondArchive))
      CopyFile(lib, kSecondArchive, folder + kSecondArchive + kQuiet);
    return 0;
  }
  if (!HasFiles(lib, kFirstArchive)) return 0;
  if (AskToCopy(lib) == 'N') {
    // RequestInstaller tests the key as well as the result, and either of them keeps the installer
    // from being started.
    sh.KeyCode = keycode::kEsc;
    return linkresult::kInterrupted;
  }
  const std::string copy = kCopyFolder;
  // The copy goes to the folder beside the current one, which is the download folder when the
  // current folder lies directly under the root. If the first copy fails the second is not tried,
  // and in both cases the archives are deleted so that no half set remains.
  if (CopyFile(lib, kFirstArchive, copy + kFirstArchive + kQuiet) != 0 ||
      CopyFile(lib, kSecondArchive, copy + kSecondArchive + kQuiet) != 0) {
    lib.platform.files.Kill(kCopiedArchives);
    return linkresult::kReadOrCapacity;
  }
  return 0;
}

}  // namespace

void RequestInstaller(Library& lib, FormState& s, FormText&) {
  SharedBlock& sh = lib.shared;
  const std::string folder = lib.platform.dos.CurrentFolderText();
  // A folder whose name ends in a digit is refused: "\KEVUL24" ends in '4' and stops here,
  // "\KEVUL" goes on. This return and the one after the confirmation leave FieldKey alone, so the
  // list is not left.
  if (!folder.empty() && static_cast<unsigned char>(folder.back()) <= '9') {
    s[LinkResultCode] = linkresult::kYearNotFit;
    return;
  }
  const std::int16_t subKind = s[OperationSubKind];
  s[LinkResultCode] = 0;
  sh.MessageText = "09CKEVULMSG@@" + std::to_string(subKind == installrequest::kPrepareMedia ? kMediaMessage : kConfirmMessage);
  ShowMessage(lib);
  if (GivesUp(sh.KeyCode)) {
    s[LinkResultCode] = linkresult::kInterrupted;
    return;
  }
  if (subKind == installrequest::kFromDrive) {
    if (!AskForDrive(lib)) s[LinkResultCode] = linkresult::kInterrupted;
  } else if (subKind == installrequest::kFromDownload) {
    s[LinkResultCode] = ReadyDownloadFolder(lib);
    if (s[LinkResultCode] == 0) {
      sh.CurrentProgram = kStartFromDownload;
      sh.ProgramArgument = 0;
      sh.InstallerMode = kUpdateFromDownload;
    }
  } else if (subKind == installrequest::kPrepareMedia) {
    sh.CurrentProgram = kStartFromOperations;
    sh.ProgramArgument = kMediaPreparation;
  }
  // Set after the branches, because each of them can still end in an interruption or an error.
  if (sh.KeyCode != keycode::kEsc && s[LinkResultCode] == 0) sh.NextProgram = program::kInstaller;
  // From the confirmation on this runs whatever the result: the saved list position becomes "*"
  // and 27 blanks, 28 columns in all, and the list is left.
  SetParameterColumns(sh, parameter::kListSaved, "*" + std::string(kNoSavedPositionLength - 1, ' '));
  s[FieldKey] = kLeaveKey;
}

}  // namespace kevul
