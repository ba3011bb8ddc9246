// Operation 1: the change of year with the save (or the bringing back) of
// the archive copy, and the deletion of company data.
#include "telematic/yearchange.h"

#include <algorithm>
#include <array>
#include <string>

#include "archiverows.h"
#include "common/base/blocks.h"
#include "common/base/colors.h"
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/fieldvalues.h"
#include "forms/keyboardpoll.h"
#include "forms/parameterrecord.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "archiveopen.h"

namespace kevul {

using namespace kevul::literals;

namespace {

// The box that asks to confirm a deletion: five lines of 49 characters.
constexpr int kConfirmBoxLines = 5;
constexpr int kConfirmBoxWidth = 49;
// The frame and the accented letters are written through _cp so that each character takes one
// place in the string. Confirm lays text over these lines by column number, and the columns hold
// only while every line stays exactly 49 places wide.
constexpr std::array<std::string_view, kConfirmBoxLines> kConfirmBox{
    "┌───────────────────────────────────────────────┐"_cp, "│ Attenzione! verrà effettuata la cancellazione │"_cp,
    "│ dei dati, non anagrafici, su tutte le ditte.  │"_cp, "│ Invio per confermare, ESC per rinunciare      │"_cp,
    "└───────────────────────────────────────────────┘"_cp};
constexpr std::string_view kAlreadyDone = "*Operazione già eseguita."_cp;
constexpr int kFrameFg = 0, kBoxBg = 1, kNoticeFg = 14, kHintFg = 8, kDoneFg = 15;
constexpr int kWorkFg = 4, kMonoWorkFg = 7, kWorkBg = 0;
// The inner text runs from column 3 to 47 (3 + 45 - 1), which leaves the frame and one blank on
// either side in the frame's colour.
constexpr int kBoxTextFrom = 3, kBoxTextLength = 45;
constexpr int kBoxLastColumn = kConfirmBoxWidth - 1;  // the frame's right side stays
constexpr int kWorkRow = 1, kWorkColumn = 33;
constexpr int kCounterRow = 1, kCounterColumn = 77, kCounterWidth = 4;
constexpr std::int16_t kWaitOneKeyColors = 700;
constexpr std::int16_t kYearChangeMessage = 439;
constexpr std::int16_t kSignNegativeAsZero = 1;
constexpr int kStatusColumn = 32;
constexpr std::string_view kAllCompanies = "[T";
constexpr int kAllCompaniesColumn = 54;
constexpr int kListRow = 38;
constexpr int kListTable = 2;
constexpr int kPeriodColumn = 117;
constexpr int kSavedMarkLength = 28;  // columns 81-108

// The fields the change of year carries: the credit carried (or the one
// of the return), and three totals that take the year before's place.
constexpr double kCarriedCredit = 207814, kReturnCredit = 205150, kCreditIn = 204969;
constexpr double kPaidBefore = 201914, kPaidNow = 202458;
// Operation1 copies the second number of each pair into the first, so kAdvanceNow must be read
// before it receives its own new value.
constexpr double kAdvanceBefore = 210237, kAdvanceNow = 210248;

bool Esc(int key) { return key == keycode::kEsc; }

// Writes a number into a field of the current company.
void PutNumber(Library& lib, FormState& state, FormText& text, double ref, double value) {
  // The field is addressed by shared.CurrentCompany together with ref, so the caller must have set
  // the current company. The value goes over as a number; the text is emptied first so that
  // nothing from an earlier field lies beside it.
  FieldServices services(lib);
  state[FieldSelector] = 0;
  lib.shared.FieldRef = ref;
  lib.shared.FieldValue = value;
  text[FieldValueText].clear();
  state[SignMode] = kSignNegativeAsZero;
  PutFieldValue(services, state, text);
}

// The box; true when Enter confirmed it.
bool Confirm(Library& lib, FormState& state, std::int16_t subKind, int entry, bool done) {
  SharedBlock& shared = lib.shared;
  TextScreen& screen = lib.platform.screen;
  // The box has to fit whole on the screen. On a screen of 25 rows the last possible start is row
  // 21 (25 - 4), so a message row of 24 becomes 21 and the box fills rows 21 to 25.
  const int row = std::clamp<int>(shared.MessageRow, 1, TextScreen::kRows - (kConfirmBoxLines - 1));
  const int col = std::clamp<int>(shared.MessageColumn, 1, TextScreen::kCols - (kConfirmBoxWidth - 1));
  std::int16_t top = static_cast<std::int16_t>(row), left = static_cast<std::int16_t>(col);
  std::int16_t bottom = static_cast<std::int16_t>(row + kConfirmBoxLines - 1);
  std::int16_t right = static_cast<std::int16_t>(col + kConfirmBoxWidth - 1);
  // Called with a real top row before the box is drawn, and again with top at 0 once a key has
  // been chosen, to put the screen back. Nothing may be printed into the box ahead of this call.
  SaveRestoreRegion(lib, top, left, bottom, right);

  std::array<std::string, kConfirmBoxLines> lines;
  for (int i = 0; i < kConfirmBoxLines; ++i)
    lines[static_cast<std::size_t>(i)] = std::string(kConfirmBox[static_cast<std::size_t>(i)]);
  const std::string number = std::to_string(entry);
  // Entry 0 stands for all companies and leaves the text as it is. For entry 7 the words after
  // "su" in columns 29-30 become "lla ditta n.7", and the three blanks wipe the end of "tutte le
  // ditte." up to column 46. A number of four digits would reach column 49, which the limit of 48
  // prevents.
  if (entry > 0) text::Overlay(lines[2], 31, "lla ditta n." + number + "   ", kBoxLastColumn);
  if (subKind == yearop::kDeleteCompany) {
    // The new words start at column 21, behind "verrà ", and their blanks run to column 48 to
    // cover the longer old text. "eliminata la ditta n." has 21 characters, which puts the number
    // at column 42.
    text::Overlay(lines[1], 21, "eliminata la ditta n.       ", kBoxLastColumn);
    text::Overlay(lines[1], 42, number + " !", kBoxLastColumn);
    text::Overlay(lines[2], 3, std::string(26, ' '), kBoxLastColumn);
  }
  for (int i = 0; i < kConfirmBoxLines; ++i) {
    screen.SetColor(kFrameFg, kBoxBg);
    // The whole line goes out in the frame's colours first; the inner 45 columns of the three
    // middle lines are then printed over it in the text colours. The top and bottom lines have no
    // inner text and are left after the first print.
    screen.PrintAt(row + i, col, lines[static_cast<std::size_t>(i)]);
    if (i == 0 || i == kConfirmBoxLines - 1) continue;
    screen.SetColor(i == 3 ? kHintFg : kNoticeFg, kBoxBg);
    screen.PrintAt(row + i, col + kBoxTextFrom - 1,
                   lines[static_cast<std::size_t>(i)].substr(kBoxTextFrom - 1, kBoxTextLength));
  }
  if (done) {
    screen.SetColor(kDoneFg, kBoxBg);
    screen.PrintAt(row, col + 2, kAlreadyDone);
  }
  MessageTone(lib.platform.tones());
  int key = 0;
  // A field of length 0 has no room for typing, so the editor serves here to fetch a key. A key
  // outside the list below starts the wait again.
  for (;;) {
    shared.FieldRow = static_cast<std::int16_t>(row);
    shared.FieldColumn = static_cast<std::int16_t>(col);
    shared.FieldLength = 0;
    shared.FieldColors = kWaitOneKeyColors;
    shared.KeyCode = 0;
    EditField(lib);
    key = shared.KeyCode;
    if (key == keycode::kEnter || key == keycode::kF5 || Esc(key) || key == keycode::kUp || key == keycode::kPgUp ||
        key == keycode::kDown || key == keycode::kPgDn)
      break;
  }
  top = 0;
  SaveRestoreRegion(lib, top, left, bottom, right);
  // The three ways out differ in what the caller finds. Enter changes no result, F5 clears
  // FieldError, and the other keys go into FieldKey while FieldError keeps the kInterrupted that
  // Operation1 set at its start.
  if (key == keycode::kEnter) return true;
  if (key == keycode::kF5)
    state[FieldError] = 0;
  else
    state[FieldKey] = static_cast<std::int16_t>(key);
  return false;
}

// The label of the company being worked on: its accounting code as
// "ddd.ddd", or the first 7 characters of its name, or "N." + the entry.
std::string WorkLabel(const FormText& text, int entry, std::int16_t subKind) {
  // Relies on the directory texts that CompanyDirectory filled for this entry. A code "000101"
  // gives "000.101"; a code of another length is passed over for the name, and a blank name for
  // the entry number.
  const std::string& code = text[DirectoryCode];
  std::string label;
  if (code.size() == 6)
    label = code.substr(0, 3) + "." + code.substr(3);
  else if (!text::AllBlank(text[DirectoryName]))
    label = text::LeftIn(text::TrimLeft(text[DirectoryName]), 7);
  else
    label = "N." + std::to_string(entry);
  return label + "\xff " + (subKind == yearop::kChangeOfYear ? "Ripristino" : "Cancellazione") +
         " archivio in corso...";
}

// Saves the archive as the copy, or brings it back from a copy of its own
// length. False (with the message in MessageText) when the copy failed.
bool SaveOrRestore(Library& lib, const std::string& archive, const std::string& copy, const std::string& yy,
                   bool copyExists, bool restore) {
  // A caller that passes restore as true has already decided. Otherwise a copy of the same length
  // as the archive is brought back, so a repeated change of year starts from the saved data and
  // not from rows already moved. With a different length the archive is saved over the copy. A
  // negative length counts as no match, so two failed readings do not pass for equal files.
  if (copyExists && !restore) {
    const std::int64_t a = FileLength(lib, archive), c = FileLength(lib, copy);
    restore = a >= 0 && a == c;
  }
  lib.shared.MessageText = (restore ? "Recupero archivio " : "Salvataggio archivio ") + yy + " in corso...";
  ShowMessage(lib);
  // The same two names serve both directions, with source and target exchanged; a result other
  // than 0 is put into the message and stops the operation before any data is blanked.
  const std::int16_t result =
      restore ? CopyFile(lib, copy, archive + " >NUL") : CopyFile(lib, archive, copy + " >NUL");
  if (result == 0) return true;
  lib.shared.MessageText = (restore ? "*Recupero archivio " : "*Salvataggio archivio ") + yy +
                           " non riuscito (err." + std::to_string(result) + "): nessun dato cancellato";
  return false;
}

}  // namespace

// The copy is named after the year before the tax year. Adding 99 steps back one year within two
// digits without going negative: 5 gives 104 and the ending 04, 0 gives 99.
std::string YearCopyName(const Library& lib, const FormState& state) {
  return lib.shared.DataDir + "KEVULARC." + text::TwoDigits(state[TaxYear] + 99);
}

// Runs in stages: choose the entries, ask, test the archive, save or restore it, take it for
// exclusive use, work through the companies, then record the outcome in the parameters. The result
// is left in FieldError. Up to the exclusive opening a refusal returns at once; after it, control
// must reach the shared reopening near the end.
void Operation1(Library& lib, FormState& state, FormText& text) {
  SharedBlock& shared = lib.shared;
  const std::int16_t subKind = state[OperationVariant];
  // Set ahead of the questions because Confirm leaves FieldError alone on Esc and the arrow keys,
  // and the operation then ends as interrupted.
  state[FieldError] = linkresult::kInterrupted;
  const std::string yy = text::TwoDigits(state[TaxYear] + 99);
  const std::string archive = shared.DataDir + "KEVULARC";
  const std::string copy = YearCopyName(lib, state);
  const bool copyExists = PathCheck(lib, copy) != 0;

  // The change of year takes the whole list whatever the operation line says. A deletion does so
  // when columns 54-55 hold "[T"; otherwise the range is found from the chosen list entry.
  int first = 1, last = shared.CompanyCount;
  const bool all = subKind == yearop::kChangeOfYear ||
                   text::FieldOf(text[OperationLineText], kAllCompaniesColumn, 2) == kAllCompanies;
  if (!all) {
    state[EntryRangeFrom] = static_cast<std::int16_t>(state[KeptListFirstEntry] + state[KeptListOffset]);
    FindCompanyEntryRange(lib, state, text);
    first = state[EntryRangeFirst];
    last = state[EntryRangeLast];
    if (first < 1 || last > shared.CompanyCount) {
      state[FieldError] = linkresult::kNoConditions;
      return;
    }
  }

  // Deletions ask in all cases. The change of year asks when a copy exists and the parameter is
  // not "N", and the box then carries the notice that it was already done.
  const bool pending = ParameterColumns(shared, parameter::kYearChange, 1) == "N";
  if (subKind != yearop::kChangeOfYear || (!pending && copyExists))
    if (!Confirm(lib, state, subKind, all ? 0 : first, subKind == yearop::kChangeOfYear)) return;

  // An archive that is missing or damaged is never saved over the copy: the
  // change of year brings it back from a sound copy, everything else stops.
  const ArchiveShape shape = ArchiveShapeOf(lib, archive);
  // Past this test an archive that is not sound can mean just one thing: a change of year with a
  // sound copy at hand. The call of SaveOrRestore below depends on that when it forces the
  // restore.
  if (shape != ArchiveShape::Sound &&
      (subKind != yearop::kChangeOfYear || !copyExists || ArchiveShapeOf(lib, copy) != ArchiveShape::Sound)) {
    state[FieldError] = linkresult::kOwnMessage;
    shared.MessageText = std::string(shape == ArchiveShape::Missing ? "*Archivio KEVULARC mancante"
                                                                    : "*Archivio KEVULARC danneggiato") +
                         ": operazione non eseguita";
    return;
  }
  // From here success is assumed and later steps overwrite it. The program's own handle is closed
  // first, since the test for exclusive use would otherwise meet it. A missing archive has nothing
  // to test.
  state[RecordFileNo] = kArchiveFile;
  state[FieldError] = linkresult::kDone;
  lib.platform.files.Close(kArchiveFile);
  if (shape != ArchiveShape::Missing && !TestArchiveAlone(lib)) {
    state[FieldError] = linkresult::kUsersConnected;
    ReopenArchiveShared(lib);
    return;
  }
  if (subKind == yearop::kChangeOfYear) {
    shared.MessageText = "09CKEVULMSG@@" + std::to_string(kYearChangeMessage);
    ShowMessage(lib);
    // Last point at which the operator can leave the change of year with neither file touched.
    if (shared.KeyCode == keycode::kF5 || Esc(shared.KeyCode)) {
      state[FieldError] = linkresult::kInterrupted;
      ReopenArchiveShared(lib);
      return;
    }
    if (!SaveOrRestore(lib, archive, copy, yy, copyExists, shape != ArchiveShape::Sound)) {
      state[FieldError] = linkresult::kOwnMessage;
      ReopenArchiveShared(lib);
      return;
    }
  }
  // Comes after the copying, which needs the archive closed. From here the archive is held alone
  // until ReopenArchiveShared.
  if (!OpenArchiveAlone(lib)) {
    state[FieldError] = linkresult::kUsersConnected;
    ReopenArchiveShared(lib);
    return;
  }

  TextScreen& screen = lib.platform.screen;
  int unread = 0;
  bool stopped = false;
  for (int entry = first; entry <= last && !stopped; ++entry) {
    screen.SetColor(shared.MonoDisplay != 0 ? kMonoWorkFg : kWorkFg, kWorkBg);
    // The entry number goes in through DescColumn and the company's block comes back in
    // FieldSelector, so FieldSelector has to be read before another call reuses it.
    state[FieldSelector] = directory::kEntry;
    state[DescColumn] = static_cast<std::int16_t>(entry);
    CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, state, text);
    const std::int16_t block = state[FieldSelector];
    screen.PrintAt(kWorkRow, kWorkColumn, WorkLabel(text, entry, subKind));
    text[CompanyAccountingCode] = text[DirectoryCode];
    state[CurrentActivity] = block;
    shared.CurrentCompany = block;
    // An entry without a block has no data to work on. The jump also passes over the Esc test at
    // the loop's end.
    if (block < 1) continue;

    double carry = 0;
    if (subKind == yearop::kChangeOfYear) {
      // Read before BlankCompanyData runs and held in carry until afterwards. If the first field
      // gives 0 or less, the second one supplies the amount.
      carry = ReadArchiveNumber(lib, kCarriedCredit);
      if (carry <= 0) carry = ReadArchiveNumber(lib, kReturnCredit);
    }
    // A negative result ends the loop at once; otherwise it is the number of fields that could not
    // be read, added up over the companies.
    const int errors = BlankCompanyData(lib, state, text, subKind);
    if (errors < 0) {
      state[FieldError] = linkresult::kOwnMessage;
      break;
    }
    unread += errors;
    if (subKind == yearop::kChangeOfYear) {
      // The order of these four writes matters. With a carry of 500 and an advance of 300, the
      // credit becomes 500, the earlier advance takes 300, and then the present advance takes the
      // 500 from the credit field. Exchanging the last two would put 500 in both.
      if (carry > 0) PutNumber(lib, state, text, kCreditIn, carry);
      PutNumber(lib, state, text, kPaidBefore, ReadArchiveNumber(lib, kPaidNow));
      PutNumber(lib, state, text, kAdvanceBefore, ReadArchiveNumber(lib, kAdvanceNow));
      PutNumber(lib, state, text, kAdvanceNow, ReadArchiveNumber(lib, kCreditIn));
      CarryOverCompanyYear(lib, state, text);
      // CarryOverCompanyYear leaves -1 when a moved row held an amount other than zero. The
      // company's row in the list then gets "q" in column 32, with its other columns kept.
      if (state[CarriedRowAmount] == -1 && ReadOperationRow(lib, state, text, kListTable, entry)) {
        text::Overlay(text[RecordText], kStatusColumn, "q");
        WriteOperationRow(lib, state, text);
      }
    }
    // Asked after a company is complete, so Esc never leaves one half changed; those already
    // treated stay changed.
    if (EscPressed(lib)) stopped = true;
  }
  if (stopped) state[FieldError] = linkresult::kInterrupted;
  // Unread fields turn a finished run into one with its own message, but do not hide an
  // interruption or an earlier error. Such a run does not count as done below, so the change of
  // year is not marked as made.
  if (unread > 0 && state[FieldError] == linkresult::kDone) {
    state[FieldError] = linkresult::kOwnMessage;
    shared.MessageText = "*Archivio danneggiato: " + std::to_string(unread) + " campi non letti lasciati come erano";
  }
  screen.SetColor(kMonoWorkFg, kWorkBg);
  screen.PrintAt(kCounterRow, kCounterColumn, std::string(kCounterWidth, ' '));
  const bool done = state[FieldError] == linkresult::kDone;
  if (subKind == yearop::kChangeOfYear && done) SetParameterColumns(shared, parameter::kYearChange, "*");
  if (subKind == yearop::kDeleteCompany && state[FieldError] != linkresult::kInterrupted) {
    state[FieldSelector] = directory::kEmptyLast;
    state[DescColumn] = static_cast<std::int16_t>(first);
    // The rows from the company's first to the list's end, so that the
    // emptied row goes behind all the others.
    state[DescWidth] = static_cast<std::int16_t>(std::max(shared.CompanyCount - first + 1, 1));
    CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, state, text);
    // After a finished deletion the result stays kDone whatever the directory call put into
    // FieldError.
    state[FieldError] = done ? linkresult::kDone : state[FieldError];
  }
  state[FieldSelector] = directory::kRelease;
  CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, state, text);
  ReopenArchiveShared(lib);
  shared.LastMessageCode = 0;
  if (!done) return;
  SetParameterColumns(shared, parameter::kArchiveChanged, "U");
  // Just a blank mark becomes "U"; an "N" or a "*" already there is kept.
  if (subKind == yearop::kDeleteCompany && ParameterColumns(shared, parameter::kYearChange, 1) == " ")
    SetParameterColumns(shared, parameter::kYearChange, "U");
  if (subKind == yearop::kChangeOfYear) {
    SetParameterColumns(shared, kListRow, "2");
    SetParameterColumns(shared, parameter::kListSaved, text::LeftIn("*", kSavedMarkLength));
    const std::string today = lib.platform.clock().DateText();
    // The period is written when the clock's year equals the tax year: in 2005 with tax year 5 the
    // columns receive "AC05".
    if (text::Right(today, 2) == text::TwoDigits(state[TaxYear]))
      SetParameterColumns(shared, kPeriodColumn, "AC" + text::TwoDigits(state[TaxYear]));
  }
}

}  // namespace kevul
