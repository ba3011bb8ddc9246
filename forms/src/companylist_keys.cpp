// The company list before and after input, and its keys: the help of a
// field, the kind and status letters the operator may type, the function
// keys, and the opening of a form.
#include <algorithm>
#include <cstdlib>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/companylist.h"
#include "forms/fieldvalues.h"
#include "forms/formstatus.h"
#include "forms/pagekeys.h"
#include "forms/parameterrecord.h"
#include "forms/programplaces.h"
#include "forms/twobyteint.h"
#include "forms/programstart.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr std::int16_t kTakeFieldAtOnce = -4;  // KeyCode: EditField takes the field as it is
constexpr std::int16_t kKeepMessage = -2;
constexpr std::int16_t kRefused = 99;
// Keys above 26 are outside the list's range: R9001 acts on 37 and drops the others.
constexpr int kCtrlF2 = 37, kLastListKey = 26;
constexpr int kF1 = 1, kF2 = 2, kF3 = 3, kF4 = 4, kF5 = 5, kF6 = 6, kF7 = 7, kF9 = 9, kF10 = 10;
constexpr int kHome = 13, kPgUp = 15, kRight = 19, kDown = 22, kPgDn = 23;
constexpr int kRedrawFields = 4;
constexpr int kOperationsMap = 205;
constexpr std::int16_t kClosedByKey = 5;
constexpr int kReplayedArguments = 19, kTakenArguments = 10, kDoneArgument = 300, kDoneStep = 100;
constexpr int kTransferDone = -101, kTransferFailed = -102, kLastReturn = -100;
constexpr int kMessageEnd = 81;
constexpr int kHeadingRow = 6;
constexpr int kColumnsGroupSecond = 11, kColumnsGroupThird = 19;
constexpr int kFreeRowsStep = 15;
constexpr char kPartner = 'S';
constexpr int kFormKeyLetter = 'h';
constexpr int kFirstOwnMapForm = 2101;  // forms from here on: a letter below "c" opens as "i"
constexpr int kRecalcSplitMap = 2200;
constexpr double kRecalcFieldLow = 201141440, kRecalcFieldHigh = 20522440;
constexpr int kRecalcTable = 29;
constexpr int kRecalcRowsLow = 10, kRecalcFirstHigh = 11, kRecalcLastHigh = 32;
constexpr int kDataColumn = 14, kDataLength = 67;
constexpr std::int16_t kEuro = -2;
constexpr std::int16_t kNoCompanyType = 9;

void Show(FormsProgram& p, std::string text) {
  p.lib.shared.MessageText = std::move(text);
  ShowMessage(p.lib);
}

std::int32_t RowRecord(const FormState& s) { return RecordNumberCode::Of(s).Code(); }


// Reads a list record into ArchiveRecord; "" when it cannot.
std::string ReadListRecord(FormsProgram& p, std::int32_t record) {
  // The read goes through the shared ArchiveRecord, so a caller must already hold its own copy of
  // a record it still needs. An empty result means failure, because a successful read comes back
  // at the fixed record length.
  if (p.lib.platform.files.Get(kArchiveFile, record) != DosError::None) return {};
  return text::LeftIn(p.lib.shared.ArchiveRecord, kArchiveRecordLength);
}

// The number is split to fit two 16-bit words: record 12345 becomes 12 and 345. The two words are
// set to this record, so a caller that needs another record's number must keep it elsewhere.
void WriteRecordText(FormsProgram& p, FormState& s, FormText& t, std::int32_t record, const std::string& text) {
  s[RecordHigh] = ClampInt16(record / 1000);
  s[RecordLow] = ClampInt16(record % 1000);
  t[RecordText] = text;
  R2001(p.lib, s, t, p.fields.bookkeeping);
}

// The screen colours of the letter of a form cell: the column's colour,
// brighter for a complete form, blinking reversed for an open one.
void LetterColours(const FormState& s, char letter, int& fg, int& bg) {
  // The colour is the hundreds digit of the field's word, sign ignored: -1234 gives 2. Letter c
  // turns that into 10, the bright shade; a capital moves it to the background behind foreground
  // 16.
  const int attribute = std::abs(static_cast<int>(s[FieldWord(s[CurrentField])])) / 100 % 10;
  fg = attribute;
  bg = 0;
  if (letter == 'c') fg += 8;
  if (letter >= 'A' && letter <= 'Z') {
    fg = 16;
    bg = attribute;
  }
}

// The help of a field of the list (R6902 step 3).
std::string FieldHelp(FormsProgram& p, FormState& s, FormText& t) {
  // The text is returned, not shown, so that R6902 can put DefaultStatusText in place of an empty
  // answer. Kinds and form letters are read back from the screen, so the row must already be
  // drawn.
  SharedBlock& sh = p.lib.shared;
  TextScreen& screen = p.lib.platform.screen;
  const int field = s[CurrentField];
  const std::string& line = t[CurrentMapLine];
  if (field <= kDescriptionField) {
    const char first = text::FieldOf(line, 5, 1)[0];
    // '_' marks an unnamed row and its code lies above blanks, digits and capitals, so a
    // description beginning with one of those gets no help here.
    if (static_cast<unsigned char>(first) < '_') return {};
    p.lib.editor.MessageForeground = 7;
    return s[AccountingLinkOn] != 0 ? "Descrizione ditta, preceduta dal codice se ditta KEDRO"
                                    : "Inserire descrizione della ditta";
  }
  if (field == kKindField) {
    const char kind = static_cast<char>(screen.At(s[InputRow], s[InputCol]).ch);
    if (kind == kPartner) return "Socio della ditta che precede";
    if (kind >= '1' && kind <= '7') return std::string("Attività "_cp) + kind;
    std::swap(s[CurrentFieldForeground], s[CurrentFieldBackground]);
    return "Indicare 1,2,3... per attivita' diverse";
  }
  // For a form column the help is whatever MessageText holds after R0005; the steps below recolour
  // the letter and choose the message colours.
  R0005(p, s, t);
  const char letter = static_cast<char>(screen.At(s[InputRow], s[InputCol]).ch);
  int fg = 0, bg = 0;
  LetterColours(s, letter, fg, bg);
  const std::uint8_t kept = screen.Attribute();
  screen.SetColor(fg, bg);
  // A capital is shown as 'a' whichever letter it is, since the colours already tell that the form
  // is open.
  screen.PrintAt(s[InputRow], s[InputCol], std::string(1, letter >= 'A' && letter <= 'Z' ? 'a' : letter));
  screen.SetAttribute(kept);
  if (static_cast<unsigned char>(screen.At(kHeadingRow, s[InputCol]).ch) > 'z') {
    int hfg = 0, hbg = 0;
    GetCellColors(screen, kHeadingRow, s[InputCol], hfg, hbg);
    p.lib.editor.MessageForeground = ClampInt16(-hfg);
    p.lib.editor.MessageBackground = ClampInt16(hbg);
  }
  return sh.MessageText;
}

}  // namespace

void ForcedEnd(FormsProgram& p) {
  TextScreen& screen = p.lib.platform.screen;
  screen.SetColor(7, 0);
  screen.Clear();
  screen.PrintAt(1, 1, "Interruzione forzata del programma KEVUL");
  // The notice must be presented before the program ends, or the operator might not see it.
  p.lib.platform.Present();
  EndWithoutChain(p);
}

// Runs before a field is edited: it settles the message line and decides whether the field is
// edited or taken at once. A waiting change to the print or operations program comes first,
// because the field is then only passed through on the way to R9001, which turns the change into a
// key.
void R6902(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  if (sh.NextProgram == program::kPrint || sh.NextProgram == program::kOperations) {
    sh.KeyCode = kTakeFieldAtOnce;
    return;
  }
  if (sh.ReturnStatus == kTransferDone) sh.MessageText = "Trasferimento eseguito";
  if (sh.ReturnStatus == kTransferFailed) sh.MessageText = "*Trasferimento non riuscito";
  // The two transfer results lie below -100. The status is cleared so that the result is told
  // once, and the width runs to the screen edge: from column 1 it is 80.
  if (sh.ReturnStatus < kLastReturn) {
    sh.ReturnStatus = 0;
    sh.MessageWidth = ClampInt16(kMessageEnd - sh.MessageColumn);
  }
  const bool popup = s[PopupMode] != popupmode::kNone;
  // A waiting message takes precedence over the help, except while a popup is active, when the
  // help replaces it.
  if (popup || sh.MessageText.empty()) {
    std::string help = FieldHelp(p, s, t);
    sh.MessageText = help.empty() ? sh.DefaultStatusText : help;
  }
  if (!popup && s[PopupMap] == kOperationsMap) SwitchToOperations(p, s, t);
  // R8017 sets -2 after showing its warning about an incomplete form; showing the help now would
  // wipe that warning out.
  if (s[FieldError] != kKeepMessage) {
    if (sh.MessageText.rfind("Er", 0) == 0) p.lib.editor.MessageForeground = 15;
    if (sh.MessageText.rfind("<", 0) == 0) p.lib.editor.MessageForeground = 7;
    ShowMessage(p.lib);
  }
  // With a saved position the form opens without the operator: key -1 in a form column is what
  // takes R9001 through to OpenForm.
  if (s[SavedListPosition] >= 1 && s[CurrentField] >= kFirstFormField) {
    s[FieldKey] = -1;
    s[EngineStep] = 15;
    R9001(p, s, t);
  }
  const int argument = sh.ProgramArgument;
  if (argument == program::kOperations) s[TargetMap] = s[MapNumber];
  // Arguments 1 to 10 need no typing, so the field is taken at once; 11 to 19 are also kept, but
  // wait until the field is left.
  if (s[RequestedMap] != 0 || (argument >= 1 && argument <= kTakenArguments)) sh.KeyCode = kTakeFieldAtOnce;
  // Only whole hundreds from 300 report the end of an operation: 300 and 400 do, 350 does not.
  if (argument >= kDoneArgument && argument % kDoneStep == 0) Show(p, "Operazione terminata");
  // The arguments that the list replays as its field's key stay for R8017.
  if (argument < 1 || argument > kReplayedArguments) sh.ProgramArgument = 0;
}

// Runs after a field is edited. A changed kind or form letter is tested against its neighbours or
// its old value, then written to the archive at once; a refused one is put back on the screen.
// Finally an argument kept by R6902 is replayed as the key, and the field's colours follow its
// letter.
void R8017(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  TextScreen& screen = p.lib.platform.screen;
  const int field = s[CurrentField];
  if (field == kKindField) std::swap(s[CurrentFieldForeground], s[CurrentFieldBackground]);
  if (field >= kKindField && s[FieldChanged] != 0) {
    std::string typed = text::LeftIn(t[EntryText], 1);
    const std::string old = text::LeftIn(t[PreviousValue], 1);
    bool accepted = false;
    // The whole record is fetched first because one letter of it is replaced and the whole is
    // written back.
    R1002(p.lib, s, t);
    std::string record = text::LeftIn(t[RecordText], kArchiveRecordLength);
    const std::int32_t rowRecord = RowRecord(s);
    if (field == kKindField) {
      const char k = text::Upper(typed[0]);
      const std::string allowed = " 1234567S";
      if (allowed.find(k) != std::string::npos) {
        // A blank is judged by the row below, other kinds by the row above. Clearing a kind must
        // not cut off an activity that follows, while a new one must continue what precedes.
        const bool next = k == ' ';
        const int offset = s[ListOffset];
        const bool hasNeighbour = offset > 0 && offset < s[EntryCount] - 1;
        char neighbourKind = ' ';
        std::string neighbourName;
        if (hasNeighbour) {
          const std::string n = ReadListRecord(p, rowRecord + (next ? 1 : -1));
          neighbourKind = text::FieldOf(n, kKindColumn, 1)[0];
          neighbourName = text::FieldOf(n, kDescriptionColumn, kDescriptionLength);
        }
        // On the first row only blank or 1 passes. Elsewhere 3 needs 2 just above it, 1 may not
        // follow another 1, and S needs a blank or another S above. Without a neighbour the kind
        // counts as blank, so on the last row 2 to 7 are refused.
        const bool neighbourActivity = neighbourKind >= '1' && neighbourKind <= '9';
        if (!hasNeighbour && offset == 0) accepted = k == ' ' || k == '1';
        else if (k == ' ') accepted = !neighbourActivity;
        else if (k == kPartner) accepted = neighbourKind == ' ' || neighbourKind == kPartner;
        else if (k == '1') accepted = neighbourKind != '1';
        else accepted = neighbourKind + 1 == k;
        if (accepted && k != kPartner) {
          s[FieldKey] = kDown;
          const std::string name = text::FieldOf(record, kDescriptionColumn, kDescriptionLength);
          // A 1 starts a numbered series under the row's own name; a higher number takes the name
          // of the row above if it differs. Both start with the six bytes after the kind blank,
          // and the replacement has the length of what it replaces, so later columns keep their
          // places.
          if (k == '1' || (k >= '2' && neighbourName != name)) {
            const std::string description = k == '1' ? name : neighbourName;
            record.replace(kDescriptionColumn - 1, kDescriptionLength + 7, description + k + std::string(6, ' '));
            std::string shown = std::string(text::TrimRight(description));
            shown.resize(kDescriptionLength, '_');
            shown += k;
            shown += " · · · · · ·"_cp;
            const std::uint8_t kept = screen.Attribute();
            screen.SetColor(15, 0);
            screen.PrintAt(s[InputRow], 5, shown);
            screen.SetAttribute(kept);
            // The stored map line gets the same text as the screen, from column 5, which is index
            // 4; otherwise a redraw from it would bring the old row back.
            std::string& line = t[MapLines(s[InputRow])];
            if (line.size() < 4 + shown.size()) line.resize(4 + shown.size(), ' ');
            line.replace(4, shown.size(), shown);
            t[CurrentMapLine] = line;
            s[NextStep] = kRedrawFields;
          }
        }
        if (accepted) {
          record[kKindColumn - 1] = k;
          WriteRecordText(p, s, t, rowRecord, record);
        }
      }
    } else if (field >= kFirstFormField) {
      const char k = text::Lower(typed[0]);
      const int column = s[ItemPosition];
      const char was = text::Lower(old[0]);
      // These two columns depend on the first two form columns: exactly one of those must hold a
      // letter, and it must be c, h, i or s. With 'c' and blank, typing i passes; with 'c' and 'i'
      // it is refused. A capital, meaning an open form, is refused too.
      if (field == 8 || field == 10) {
        if (k == ' ') {
          accepted = true;
          t[EntryDisplay] = std::string(1, kEmptyLetter);
        } else {
          int letters = 0;
          char letter = ' ';
          for (int c : {kFirstFormColumn, kFirstFormColumn + 1}) {
            char v = record[static_cast<std::size_t>(c - 1)];
            // Codes from '!' to '@' carry a page number in OpenForm, so here they count as an
            // incomplete form.
            if (v > ' ' && static_cast<unsigned char>(v) < 'A') v = 'i';
            if (v != ' ') {
              ++letters;
              letter = v;
            }
          }
          accepted = letters == 1 && std::string("chis").find(letter) != std::string::npos && (k == 'c' || k == 'i');
        }
      } else {
        // Elsewhere typing can only mark an existing form complete or take a complete one back to
        // incomplete; a blank column gets its first letter by opening the form.
        accepted = (k == 'c' && (was == 'i' || was == 's' || was == 't')) || (k == 'i' && was == 'c');
      }
      if (accepted) {
        sh.CurrentCompany = s[CurrentActivity] = Int16At(record, kListBlockColumn);
        s[ListRecordHigh] = s[RecordHigh];
        s[ListRecordLow] = s[RecordLow];
        s[FormStatusColumn] = ClampInt16(column);
        record[static_cast<std::size_t>(column - 1)] = k;
        t[RecordText] = record;
        // The propagation works on RecordText and may turn the c just typed back to i, so the new
        // letter has to be in that text beforehand.
        if (field < 11 && k != ' ') {
          t[EntryText] = std::string(1, k);
          PropagateFormStatus(p.fields, s, t);
          if (k == 'c' && text::FieldOf(t[RecordText], column, 1)[0] == 'i') {
            s[FieldError] = kKeepMessage;
            Show(p, "-Attenzione! modello incompleto");
          }
        }
        // Written only now, so that the changes made by the propagation are saved too; rowRecord
        // names the row again whatever the record words hold by then.
        WriteRecordText(p, s, t, rowRecord, text::LeftIn(t[RecordText], kArchiveRecordLength));
      }
    }
    if (!accepted) {
      s[FieldError] = kRefused;
      const std::uint8_t kept = screen.Attribute();
      screen.PrintAt(s[InputRow], s[InputCol], text::LeftIn(t[PreviousValue], 1));
      screen.SetAttribute(kept);
      MessageTone(p.lib.platform.tones());
    }
  }
  const int argument = sh.ProgramArgument;
  // An argument stands for the key that leaves the field, and an earlier refusal is cleared so
  // that it cannot hold the cursor here.
  if (argument >= 1 && argument <= kReplayedArguments) {
    s[FieldError] = 0;
    s[FieldKey] = ClampInt16(argument);
    sh.ProgramArgument = 0;
  }
  const char shown = text::Lower(text::LeftIn(t[EntryText], 1)[0]);
  if (field >= kFirstFormField && (shown == 'c' || shown == 's' || shown == 't')) {
    s[CurrentFieldForeground] = shown == 'c' ? 11 : shown == 's' ? 12 : 14;
    s[CurrentFieldBackground] = 0;
  }
}

// Searches from the row after the current one and asks the engine to go to what it finds. The
// search stops at a blank description, before an unreadable record, or at the last row whose
// successor no longer has the list's 'X' and a number up to 4.
void FindFirstFreeCompany(FormsProgram& p, FormState& s, FormText&) {
  SharedBlock& sh = p.lib.shared;
  int n = s[FirstEntry] + s[ListOffset] + 1;
  for (;; ++n) {
    const std::string record = ReadListRecord(p, ListEntryRecord(sh, n));
    if (record.empty()) {
      --n;
      break;
    }
    if (text::FieldOf(record, kDescriptionColumn, 1)[0] == ' ') break;
    const std::string next = ReadListRecord(p, ListEntryRecord(sh, n + 1));
    if (next.empty() || text::TwoDigitValue(next, 8) > 4 || next[0] != 'X') break;
  }
  // Pages hold 15 rows. Entry 31 gives offset 0 on the page starting at 31; entry 30 gives
  // remainder 0, so offset -1 becomes 14, on the page starting at 16.
  int offset = n % kFreeRowsStep - 1;
  if (offset == -1) offset = kFreeRowsStep - 1;
  s[GotoMap] = s[MapNumber];
  s[GotoGroup] = 1;
  s[GotoFirstEntry] = ClampInt16(kFreeRowsStep * ((n - 1) / kFreeRowsStep) + 1);
  s[GotoListOffset] = ClampInt16(offset);
  s[GotoField] = kDescriptionField;
  s[NextStep] = 1;
}

// The engine moves to TargetField once the field is left.
void CycleListColumns(FormsProgram&, FormState& s, FormText&) {
  // From field 5 the next stop is 11, from 11 it is 19, and from 19 on it is the first form field
  // again.
  const int f = s[CurrentField];
  s[TargetField] = ClampInt16(f < kColumnsGroupSecond ? kColumnsGroupSecond : f < kColumnsGroupThird ? kColumnsGroupThird
                                                                                                         : kFirstFormField);
}

// Turns the key that left the field into an action. Function keys are served first and end here;
// after them come the moves that follow a changed field, and a negative key in a form column opens
// that form.
void R9001(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  int key = s[FieldKey];
  if (key > kLastListKey) {
    if (key == kCtrlF2) {
      std::vector<DirEntry> found;
      if (p.lib.platform.files.FindFiles("KEVULUPD", 0, found) == DosError::None && !found.empty())
        p.lib.platform.files.Kill("KEVULUPD.*");
      ForcedEnd(p);
    }
    s[FieldKey] = 0;
    return;
  }
  s[ListRecordHigh] = s[RecordHigh];
  s[ListRecordLow] = s[RecordLow];
  // A pending program change is turned into the key that would ask for it, so it takes the same
  // way out as a typed F5 or F6. The operations program is tested last and therefore wins.
  if (sh.ProgramArgument == program::kOperations) {
    key = kF6;
    sh.ProgramArgument = 0;
  }
  if (sh.NextProgram == program::kPrint || sh.NextProgram == program::kInstaller || sh.NextProgram == program::kStart)
    key = kF5;
  if (sh.NextProgram == program::kOperations) key = kF6;
  // A negative saved position lasts only until a key other than F5 is handled.
  if (s[SavedListPosition] < 0 && key != kF5) s[SavedListPosition] = 0;
  s[FieldKey] = ClampInt16(key);
  switch (key) {
    case kF1: s[FieldKey] = kPgUp; break;
    case kF2: s[FieldKey] = kPgDn; break;
    case kF3:
      // On the first page F3 goes to the top as Home does; from a later page entry 1 must first be
      // brought back by a redraw.
      if (s[FirstEntry] == 1) {
        s[FieldKey] = kHome;
      } else {
        s[FirstEntry] = 1;
        s[PreviousListOffset] = 0;
        s[NextStep] = kRedrawFields;
      }
      break;
    case kF4: FindFirstFreeCompany(p, s, t); break;
    case kF5: LeaveCompanyList(p, s, t); break;
    case kF6: SwitchToOperations(p, s, t); break;
    case kF7: CycleListColumns(p, s, t); break;
    case kF9:
    case kF10:
      s[PopupMap] = key == kF9 ? kListRequestMap : kInstructionsMap;
      s[PopupKey] = kClosedByKey;
      s[CellFormIndex] = ClampInt16(std::max(1, s[CurrentField] - 3));
      break;
    default: break;
  }
  // F8 has no case above and also ends here, its key unchanged.
  if (key >= kF1 && key <= kF10) return;
  if (s[FieldChanged] != 0 && s[CurrentField] == kDescriptionField) s[FieldKey] = kRight;
  // After field 1 or the kind the cursor goes to the description one row down, ready for the next
  // company.
  if (s[FieldChanged] != 0 && (s[CurrentField] == 1 || s[CurrentField] == kKindField)) {
    s[FieldKey] = kDown;
    s[CurrentField] = kDescriptionField;
  }
  if (key > -1 || s[CurrentField] < kFirstFormField) return;
  OpenForm(p, s, t);
  // Codes from 3 up, such as the refusal 99 set by OpenForm, must survive; lower ones give way to
  // the shared status.
  if (s[FieldError] < 3) s[FieldError] = sh.StatusCode;
}

}  // namespace kevul
