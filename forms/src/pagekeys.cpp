// The end keys of a form page and the leaving of a form.
#include "forms/pagekeys.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/formengine.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "forms/archive.h"
#include "forms/calclists.h"
#include "forms/companylist.h"
#include "forms/formstatus.h"
#include "forms/parameterrecord.h"
#include "forms/places.h"
#include "forms/printrequest.h"
#include "forms/programplaces.h"
#include "forms/programstart.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr int kCtrlF2 = 37, kLastPageKey = 26;
constexpr int kF2 = 2, kF3 = 3, kF4 = 4, kF6 = 6, kF7 = 7, kF8 = 8;
constexpr int kLastLabelledKey = 10, kLastFunctionKey = 11;
constexpr int kKeyLabelWidth = 8;
constexpr int kFirstSecondaryQuadro = 20;   // parts above it: the first activity only
constexpr int kReturnForm = 20, kLastFirstActivityMap = 2021;
constexpr int kLastPageOffset = 99;
constexpr int kFirstListPage = 1;
constexpr int kRedrawList = 4;
constexpr int kEnterPage = 1;
// The second part of the list continues the numbering of the forms, hence the offset added in
// RequestPrint.
constexpr int kSecondListPartMap = 102, kSecondPartOffset = 28;
constexpr int kFirstFormField = 3;          // list field of form entry 1, less one
constexpr int kOpenStatusFirst = 60, kOpenStatusLast = 63;  // status columns left before a print
constexpr int kSearchReturn = kSearchMap;   // RequestCode on return from the search
constexpr int kKeyBarRoutine = 15;          // shows the key bar of a pop-up
constexpr int kWindowMaps[] = {302, 303, 315, 341};  // windows F10 opens again
constexpr std::int16_t kKeepMessage = -2;
constexpr std::int16_t kPrintPendingBlanks = 4;
constexpr int kMarkColumn = 62, kMarkFields = 30, kMarkValueColumn = 14;

// Looks at the second character of the key's 8-column slot: index 1 for F1, 73 for F10. The cast
// keeps CP437 characters above 127 from comparing as negative, and a bar that is too short counts
// as unlabelled.
bool KeyLabelled(const FormText& t, int key) {
  const std::string& bar = t[KeyBar];
  const std::size_t at = static_cast<std::size_t>((key - 1) * kKeyLabelWidth + 1);
  return at < bar.size() && static_cast<unsigned char>(bar[at]) > ' ';
}

void Show(FormsProgram& p, std::string message) {
  p.lib.shared.MessageText = std::move(message);
  ShowMessage(p.lib);
}

// The key bar of a pop-up, by the routine that shows it (when the program
// has it).
void ShowKeyBar(FormsProgram& p, FormState& s, FormText& t) {
  s[KeyBarShown] = 0;
  if (p.engine != nullptr) p.engine->routines.Run(kKeyBarRoutine, s, t);
}

// Refused: the quadri after the 20th belong to the first activity only.
void FirstActivityOnly(FormsProgram& p, FormState& s) {
  // The key is cleared along with the error, so the refused page change is not carried out
  // afterwards.
  s[FieldError] = kKeepMessage;
  s[FieldKey] = 0;
  Show(p, std::string("*Quadri successivi solo su Attività 1"_cp));
}

// Inside a pop-up opened from a form page or from the list.
void PopupKeys(FormsProgram& p, FormState& s, FormText& t) {
  // At least 1, because rows is a divisor below.
  const int rows = std::max<int>(s[PopupListRows], 1), entries = s[PopupListEntries];
  // OpenedFormMap is set when a form page opens and cleared by LeaveForm, so it tells whether the
  // pop-up belongs to a form or to the list.
  const int back = s[OpenedFormMap] > 2000 ? kFormRequestMap : kListRequestMap;
  int key = s[FieldKey];
  if (key == keycode::kEsc || key == keycode::kF5) p.lib.platform.files.Close(kOptionsListFileNumber);
  switch (key) {
    case keycode::kF1: s[FieldKey] = keycode::kPgUp; break;
    case kF2: s[FieldKey] = keycode::kPgDn; break;
    case kF3:
    case kF4: {
      // First entry of the last page: 25 entries in rows of 10 give 25 - 4 = 21, and 20 give 20 -
      // 9 = 11, not an empty page. No entries can give 0, which the test below rejects.
      const int first = key == kF3 ? kFirstListPage : entries - (entries - 1) % rows;
      if (first >= 1 && s[FirstEntry] != first) {
        s[FirstEntry] = ClampInt16(first);
        s[NextStep] = kRedrawList;
      }
      s[FieldKey] = 0;
      break;
    }
    case keycode::kF5:
      if (s[PopupKey] != keycode::kF5) s[PopupKey] = popupkey::kAfterField;
      break;
    case keycode::kF9:
      if (s[MapNumber] != back && s[MapNumber] != kInstructionsMap) {
        s[PopupMap] = ClampInt16(back);
        // F9 is turned into F5 in both places, which also makes them equal and so brings up the
        // key bar at the end.
        s[FieldKey] = s[PopupKey] = keycode::kF5;
      }
      break;
    case keycode::kF10:
      if (s[MapNumber] != kInstructionsMap) {
        s[PopupMap] = kInstructionsMap;
        s[PopupKey] = keycode::kF5;
        s[PopupState] = popupstate::kThroughMapChange;
      }
      break;
    default: break;
  }
  if (s[PopupKey] < -1 || s[PopupKey] == s[FieldKey] || key == keycode::kEsc) ShowKeyBar(p, s, t);
}

// The print request from a form page (F9).
void RequestPrint(FormsProgram& p, FormState& s, FormText& t) {
  if (!p.lib.shared.MessageText.empty()) ShowMessage(p.lib);
  // A form already printed or beyond makes no request; a waiting message has been shown by then.
  if (s[FormStatusCode] >= kPrintedStatusCode) return;
  const int column = s[FormStatusColumn];
  // The status letter is written to the archive before the print is requested; false keeps the
  // company and activity current.
  if (column >= kOpenStatusFirst && column <= kOpenStatusLast) LeaveForm(p, s, t, false);
  s.Copy(GotoTarget, {SavedListPosition + 2, SavedListPosition + 6});
  // Stored as a negative number, so OpenFormPage, which takes only positive positions, does not
  // use it as a starting field.
  s[SavedListPosition] = ClampInt16(-s[CurrentField]);
  s[SavedListPosition + 1] = s[MapNumber];
  s[PopupMap] = kFormRequestMap;
  s[PopupKey] = keycode::kF5;
  // Entry 1 stands in list field 4, so field 5 gives 2, or 30 on the second part of the list (5 -
  // 3 + 28).
  s[CellFormIndex] = ClampInt16(s[SavedListPosition + 6] - kFirstFormField +
                                (s[SavedListPosition + 2] == kSecondListPartMap ? kSecondPartOffset : 0));
}

}  // namespace

// Writes the form's new status letter into its archive record and releases the form; with toList
// it then also prepares the return to the list. Without a valid record or status column the first
// part is skipped, but the return still takes place.
void LeaveForm(FormsProgram& p, FormState& s, FormText& t, bool toList) {
  SharedBlock& sh = p.lib.shared;
  const std::int32_t listRecord = RecordNumberCode{s[ListRecordHigh], s[ListRecordLow]}.Code();
  const int column = s[FormStatusColumn];
  if (listRecord >= 1 && column >= 1 && column <= kArchiveRecordLength) {
    RecordNumberCode::Decode(listRecord).Into(s);
    s[RecordFileNo] = kArchiveFile;
    // The record is read afresh, so that only the status letter differs from what the archive
    // holds when it is written back.
    R1001(p.lib, s, t);
    std::string record = text::LeftIn(t[RecordText], kArchiveRecordLength);
    char& letter = record[static_cast<std::size_t>(column - 1)];
    if (letter == 'H' || (letter == 'I' && s[ChangedPage] > 0)) letter = static_cast<char>(s[ChangedPage] + ' ');
    else if (letter >= 'A' && letter <= 'Z') letter = text::Lower(letter);
    // These two statuses override the letter worked out above. Without them an old q or r no
    // longer holds and becomes i.
    if (s[FormStatusCode] == kRecalcStatus) letter = 'q';
    else if (s[FormStatusCode] == kAccountingDataStatus) letter = 'r';
    else if (letter == 'q' || letter == 'r') letter = 'i';
    t[RecordText] = record;
    s[DescMap] = 0;
    s[OpenedFormMap] = 0;
    t[EntryText].clear();
    PropagateFormStatus(p.fields, s, t);
    R2001(p.lib, s, t, p.fields.bookkeeping);
    // Released only after the record is written, so the form stays locked during the update.
    UnlockOpenForm(p, listRecord);
  }
  if (!toList) return;
  s[TargetMap] = s[SavedListPosition + 2];
  s[PopupMap] = 0;
  s[CurrentActivity] = s[ActivityCount] = 0;
  sh.CurrentCompany = 0;
  s[SavedListPosition] = ClampInt16(-s[CurrentField]);
  s[SavedListPosition + 1] = s[MapNumber];
  s.Copy(GotoTarget, {SavedListPosition + 2, SavedListPosition + 6});
  CloseCalcLists(p.lists, p.lib, s);
  // On the way to the print program the print entries and the stored list position must stay as
  // they are.
  if (sh.NextProgram != program::kPrint) {
    if (s[LastPrintEntry] == s[FirstPrintEntry]) s[LastPrintEntry] = 0;
    SaveListPosition(s, sh);
  }
}

// Turns the key that ended a page into the next step: another page, a pop-up, the search, a print
// or the list. The checks run from general to special, and an early return means that the key has
// been dealt with or refused.
void R9901(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  // Of the codes above the page keys only Ctrl-F2 has a meaning; the rest are dropped.
  if (s[FieldKey] > kLastPageKey) {
    if (s[FieldKey] == kCtrlF2) return ForcedEnd(p);
    s[FieldKey] = 0;
  }
  const bool leaving = sh.NextProgram == program::kInstaller || sh.NextProgram == program::kStart;
  // A pending print acts like F5, so the form is left in the regular way. RequestCode is cleared
  // because a search return would turn the key into F6 below.
  if (sh.NextProgram == program::kPrint) {
    s[FieldKey] = keycode::kF5;
    s[RequestCode] = 0;
  }
  if (!leaving) {
    const bool nextPage = s[FieldKey] == kF2 || s[FieldKey] == keycode::kPgDn;
    // Tested before the pop-up branches, so F2 and PgDn are refused there too when there are
    // several activities and the part is beyond 20.
    if (nextPage && s[ActivityCount] > 1 && s[PartNumber] > kFirstSecondaryQuadro) return FirstActivityOnly(p, s);
    if (s[PopupMode] == popupmode::kReturning && s[FieldKey] == keycode::kF5 && s[PopupKey] == popupkey::kAfterField) {
      std::int16_t top = 0, left = 0, bottom = 0, right = 0;
      SaveRestoreRegion(p.lib, top, left, bottom, right);
      s[NextStep] = kEnterPage;
      s[PopupMode] = s[PopupKey] = 0;
      return;
    }
    if (s[PopupMode] == popupmode::kInside) {
      PopupKeys(p, s, t);
    } else {
      // While the regime is undetermined, whatever key was pressed leaves the form.
      if (s[VatRegime] == kVatRegimeUndetermined) s[FieldKey] = keycode::kF5;
      if (s[FormStatusCode] == kRecalcStatus || s[FormStatusCode] == kAccountingDataStatus) {
        CheckRecalcPaging(p, s, t);
        if (s[FieldError] == status::kErrorShown) return;  // the shortcut was refused
      }
      int key = s[FieldKey];
      // A function key works only if the key bar shows a label for it.
      if (key >= 1 && key <= kLastLabelledKey && !KeyLabelled(t, key)) {
        s[FieldKey] = 0;  // stays on the field
        return;
      }
      // Only the local key changes: the F6 branch runs after a search while FieldKey keeps its
      // value.
      if (s[RequestCode] == kSearchReturn) key = kF6;
      const bool returning = s[PopupMode] == popupmode::kReturning;
      // Keys such as the paging keys need no action here and go on in FieldKey unchanged. No key
      // at all counts as Right, unless the field was ended by Esc.
      if (key > kLastFunctionKey) {
        key = 0;
      } else if (key == 0 && s[LastEditKey] != keycode::kEsc) {
        s[FieldKey] = keycode::kRight;
      }
      switch (key) {
        case keycode::kF1: s[FieldKey] = keycode::kPgUp; break;
        case kF2: s[FieldKey] = keycode::kPgDn; break;
        // Page maps are numbered form times 100 plus page: for form 21, F3 aims at 2100 and F4 at
        // 2199.
        case kF3: s[TargetMap] = ClampInt16(s[FormNumber] * 100); break;
        case kF4: s[TargetMap] = ClampInt16(s[FormNumber] * 100 + kLastPageOffset); break;
        case keycode::kF5: LeaveForm(p, s, t, true); break;
        case kF6:
          R8016(p, s, t);
          // The search could lead past the last map allowed for a further activity, so its target
          // is checked afterwards and withdrawn.
          if (s[FormNumber] == kReturnForm && s[ActivityCount] > 1 && s[TargetMap] > kLastFirstActivityMap) {
            s[TargetMap] = 0;
            FirstActivityOnly(p, s);
          }
          break;
        case kF7:
        case kF8: break;
        case keycode::kF9: RequestPrint(p, s, t); break;
        case keycode::kF10:
          // On return from one of these windows F10 opens the same window again; otherwise it
          // opens the instructions.
          if (returning && std::find(std::begin(kWindowMaps), std::end(kWindowMaps), s[PopupWindowMap]) != std::end(kWindowMaps)) {
            s[PopupMap] = s[PopupWindowMap];
            s[PopupKey] = keycode::kF5;
          } else {
            s[PopupMap] = kInstructionsMap;
            s[PopupKey] = keycode::kF5;
            s[PopupState] = popupstate::kThroughMapChange;
          }
          break;
        case keycode::kEsc:
          // The target is first this same map. LeaveForm then replaces it with the list's map,
          // except on return from a pop-up, where the page stays.
          if (s[CurrentField] == 0) {
            s[TargetMapPos] = s[MapPos];
            s[TargetMap] = s[MapNumber];
            if (!returning) LeaveForm(p, s, t, true);
          }
          break;
        default: break;
      }
    }
  }
  if (sh.NextProgram == program::kPrint)
    SetParameterColumns(sh, parameter::kSavedPosition, std::string(kPrintPendingBlanks, ' '));
}

void R9004(FormsProgram& p, FormState& s, FormText& t) {
  // The marks must be written before R9901 runs, since LeaveForm reads the record again and would
  // replace RecordText. Columns 62 and 63 get a star for a value other than 0 and a blank
  // otherwise, so old marks are cleared too.
  if (s[CurrentField] < kMarkFields && s[ItemPosition] == kMarkValueColumn) {
    std::string marks = "  ";
    if (s[PopupListRows] != 0) marks[0] = '*';
    if (s[PopupListEntries] != 0) marks[1] = '*';
    std::string record = text::LeftIn(t[RecordText], kArchiveRecordLength);
    record.replace(kMarkColumn - 1, marks.size(), marks);
    t[RecordText] = record;
    R2001(p.lib, s, t, p.fields.bookkeeping);
  }
  R9901(p, s, t);
}

}  // namespace kevul
