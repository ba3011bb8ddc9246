// The print request page (maps 202 and 203) and the starting values of the
// options pages (maps 206 and 209).
#include "forms/printrequest.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/companylist.h"
#include "forms/pagekeys.h"
#include "forms/parameterrecord.h"
#include "forms/programplaces.h"
#include "forms/programstart.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr int kFirstListField = 3, kSecondListField = 4, kReservedField = 5, kFormField = 6, kBlankFormField = 7;
constexpr int kBlankFormFirst = 39, kBlankFormLast = 41;  // the forms whose blank print field 7 offers
constexpr int kFirstLaterList = 5;                         // lists from here on take no control-list field
constexpr int kHeaderDashes = 42;
constexpr int kTitleColumn = 36, kTitleLength = 24;
constexpr int kEntryWidth = 3;
constexpr std::int16_t kRefused = 99;
constexpr std::int16_t kKeepMessage = -2;
constexpr int kLeft = 17, kBackspace = 18, kRight = 19, kEsc = 11, kEnter = -1;
constexpr int kFieldKeysLast = 18;
constexpr int kLastList = 8, kLastPlainList = 4;
constexpr int kRedrawFromEntry = 5;
constexpr int kClosedByKey = 5;
constexpr int kAfterOneField = -2;
constexpr std::int16_t kEntered = -1;  // PopupCalled: the page was entered once
constexpr int kPopupStateCaller = 15;   // the caller goes on at the end of its field
constexpr int kMessage29 = 29;
constexpr std::int16_t kControlListJob = -1, kFormJob = -2;
constexpr std::int16_t kDescriptionOffMark = -5;
constexpr std::int16_t kControlListRoutine = 7081, kFormRoutine = 7082;
constexpr std::int16_t kFormsListFile = 3;
constexpr int kFormsListRecord = 82;
constexpr const char* kFormsList = "KEVULMOD";
constexpr const char* kControlLists = "LISTE CONTROLLO";
constexpr int kLinesFirst = 66, kLinesLast = 84;
constexpr int kPrinterFirst = 1, kPrinterLast = 3;
constexpr int kDefaultKind = 5;   // "L", the laser printer
constexpr int kLaserKind = -5;
constexpr int kManyCopiesFirst = 8, kManyCopiesLast = 10;
constexpr int kTitleOffset = 6;
constexpr int kTitleRoom = 25;
// One byte of code page 437, so a string of it is as long as the columns it fills.
constexpr char kHorizontalLine = "─"_cp[0];

const char* Monochrome(const FormState& s, const char* colour, const char* mono) { return s[MonoFlag] != 0 ? mono : colour; }

int WindowTopLine(const FormState& s) { return std::max<int>(s[WindowTop], 1); }

// Writes an entry number at a field's place: three characters padded with
// "_", on the map line and the screen.
void PutEntry(Library& lib, FormState& s, FormText& t, int field, int entry) {
  const int word = std::abs(static_cast<int>(s[FieldWord(field)]));
  const int line = word / 1000, col = word % 100;
  std::string shown = std::to_string(entry);
  // 7 is shown as "7__", which covers the digits of a longer number printed there before.
  shown.resize(kEntryWidth, '_');
  std::string& l = t[MapLines(line)];
  // A short map line is lengthened first, because replace throws when it starts past the end.
  if (l.size() < static_cast<std::size_t>(col - 1 + kEntryWidth)) l.resize(static_cast<std::size_t>(col - 1 + kEntryWidth), ' ');
  l.replace(static_cast<std::size_t>(col - 1), kEntryWidth, shown);
  // The line being edited has a second copy, which must change with it.
  if (line == s[InputRow]) t[CurrentMapLine] = l;
  lib.platform.screen.PrintAt(line, col, shown);
}

// The options page confirmed: the job of that kind is left for the print
// program, and the list leaves through key 5.
void ConfirmJob(FormsProgram& p, FormState& s, std::int16_t kind) {
  p.lib.platform.files.Close(kFormsListFile);
  s[FieldError] = 0;
  s[FieldKey] = kClosedByKey;
  s[PopupState] = kPopupStateCaller;
  s[PopupWindowSaved] = 0;
  s[JobKind] = kind;
  // LeaveCompanyList tests for this program before it writes the handover file, so without this
  // line the job would not be handed over.
  p.lib.shared.NextProgram = program::kPrint;
}

}  // namespace

void R5902(FormsProgram&, FormState& s, FormText&) {
  const int list = s[PrintList];
  for (int f : {kFirstListField, kSecondListField}) {
    const int w = std::abs(static_cast<int>(s[FieldWord(f)]));
    // The sign switches the field: positive for lists below 5, negative from 5 on. Taking abs
    // first lets the routine run again after a change of list without flipping an earlier sign.
    s[FieldWord(f)] = ClampInt16(list < kFirstLaterList ? w : -w);
  }
  s[FieldWord(kReservedField)] = ClampInt16(-std::abs(static_cast<int>(s[FieldWord(kReservedField)])));
  // Field 7 serves 39 to 41; when another number is chosen, a cursor still on it goes back to
  // field 6.
  if ((list < kBlankFormFirst || list > kBlankFormLast) && s[CurrentField] == kBlankFormField) s[CurrentField] = kFormField;
}

void R6002(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  TextScreen& screen = p.lib.platform.screen;
  // With no range yet, the whole company list is taken. R7005 later marks PopupCalled, so a redraw
  // after that keeps the range as typed.
  if (s[PopupCalled] == 0 && s[FirstPrintEntry] == 0) {
    s[FirstPrintEntry] = 1;
    s[LastPrintEntry] = sh.CompanyCount;
  }
  const int top = WindowTopLine(s);
  std::string& header = t[MapLines(top)];
  // `al` counts from 0: the text after "al " begins at index al + 3, which is screen column al +
  // 4. A header without "al " is left as it is.
  const std::size_t al = header.find("al ");
  if (al != std::string::npos) {
    // The dashes wipe 42 columns, so a short title written over them leaves nothing of a longer
    // one.
    const std::string dashes = std::string(kHeaderDashes, kHorizontalLine);
    if (header.size() < al + 3 + dashes.size()) header.resize(al + 3 + dashes.size(), ' ');
    header.replace(al + 3, dashes.size(), dashes);
  }
  R0005(p, s, t);
  if (s[MapNumber] == kListRequestMap) {
    // With the cursor on field 7 the two numbers change places on the page; the stored range is
    // not touched.
    const bool swapped = s[CurrentField] == kBlankFormField;
    PutEntry(p.lib, s, t, 1, swapped ? s[LastPrintEntry] : s[FirstPrintEntry]);
    PutEntry(p.lib, s, t, 2, swapped ? s[FirstPrintEntry] : s[LastPrintEntry]);
  } else if (s[MapNumber] == kFormRequestMap) {
    // The form page prints the one company whose form is open, so both ends of the range take its
    // entry.
    s[FirstPrintEntry] = s[LastPrintEntry] = s[OpenFormEntry];
    PutEntry(p.lib, s, t, 1, s[OpenFormEntry]);
    PutEntry(p.lib, s, t, 2, s[OpenFormEntry]);
    // The form's title after "al ", the company left out.
    std::string title = sh.MessageText;
    // What stands before "Mod." is dropped: "0012 Mod.X" gives "Mod.X". Without "Mod." the title
    // is empty and the dashes stay.
    const std::size_t mod = title.find("Mod.");
    title = mod == std::string::npos ? std::string() : title.substr(mod);
    if (al != std::string::npos && !title.empty()) {
      // The title is cut where the header ends, so the line keeps its length.
      const std::size_t room = std::min<std::size_t>(title.size(), header.size() - (al + 3));
      header.replace(al + 3, room, title.substr(0, room));
      const std::uint8_t kept = screen.Attribute();
      screen.SetColor(s[MonoFlag] != 0 ? 0 : 14, s[MonoFlag] != 0 ? 7 : 1);
      screen.PrintAt(top, static_cast<int>(al) + 4, title.substr(0, room));
      screen.SetAttribute(kept);
    }
    // The text has served as the title; left in place, R7005 or R7080 would show it as a message.
    sh.MessageText.clear();
    if (s[CurrentField] == kBlankFormField) {
      sh.MessageText = std::string(Monochrome(s, "09C", "09M")) + "KEVULMSG@@" + std::to_string(kMessage29);
      ShowMessage(p.lib);
    }
  }
}

// Esc is dealt with before the fields, so leaving needs no valid entry. Fields 1 and 2 then end in
// the range branch, and on the other fields a confirming key starts the print while Left,
// Backspace and Right change the list.
void R7005(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  const int field = s[CurrentField];
  // Right is 19 and is dropped on field 6, where Left and Backspace still step through the lists.
  if (field == kFormField && s[FieldKey] > kFieldKeysLast) s[FieldKey] = 0;
  if (((field == kReservedField && s[MapNumber] == kListRequestMap) || field == kBlankFormField) &&
      !sh.MessageText.empty())
    ShowMessage(p.lib);
  if (s[FieldKey] == kEsc) {
    s[TargetMapPos] = s[MapPos];
    s[TargetMap] = s[MapNumber];
    s[FieldKey] = kClosedByKey;
    return;
  }
  if (s[PopupCalled] == 0) {
    s[PopupCalled] = kEntered;
    s[PopupState] = popupstate::kThroughMapChange;
  }
  if (field <= 2) {
    if (s[MapNumber] == kFormRequestMap) return;
    const int v = static_cast<int>(ReadDecimal(t[EntryText]));
    // The last entry may not lie below the first. The first is not held against the last here,
    // because the last is moved up further down.
    const bool ok = v >= 1 && v <= sh.CompanyCount && (field == 1 || v >= s[FirstPrintEntry]);
    if (!ok) {
      s[FieldError] = kRefused;
      p.lib.platform.screen.PrintAt(s[InputRow], s[InputCol], text::LeftIn(t[PreviousValue], kEntryWidth));
      return;
    }
    s[field == 1 ? FirstPrintEntry : LastPrintEntry] = ClampInt16(v);
    if (s[FieldChanged] != 0 && s[FieldKey] == 0) s[FieldKey] = kEnter;
    // A range of 3 to 10 with 12 typed as its first entry becomes 12 to 12, on the page as well.
    if (s[FirstPrintEntry] > s[LastPrintEntry]) {
      s[LastPrintEntry] = s[FirstPrintEntry];
      PutEntry(p.lib, s, t, 2, s[LastPrintEntry]);
    }
    return;
  }
  const int key = s[FieldKey];
  if (key <= kEnter) {
    // The test comes before the dispatch, so the control-list fields are refused too while no form
    // is set.
    if (s[PrintForm] == 0) {
      s[FieldError] = kRefused;
      return;
    }
    s[RecordFileNo] = kArchiveFile;
    R7080(p, s, t);
    // On a request page R7081 and R7082 leave kClosedByKey in PopupKey to ask for the options
    // page; that request must not be overwritten here.
    if (s[FieldError] < 3 && s[PopupKey] != kClosedByKey) s[PopupKey] = kAfterOneField;
    // A message that has to stand cancels the options page: its map and key are cleared and the
    // field is refused.
    if (s[FieldError] == kKeepMessage) {
      s[FieldError] = kRefused;
      s[PopupMap] = s[PopupKey] = 0;
    }
  } else if (key == kLeft || key == kBackspace || key == kRight) {
    const int old = s[PrintList];
    int list = old;
    // Right goes from 4 to 8 and the other keys from 8 to 4, passing over 5 to 7. A step to 0 or 9
    // fails the range test below and the old list stays.
    if (key == kRight) list = list == kLastPlainList ? kLastList : list + 1;
    else list = list == kLastList ? kLastPlainList : list - 1;
    s[PrintList] = ClampInt16(list >= 1 && list <= kLastList ? list : old);
    s[FieldKey] = 0;
    s[NextStep] = kRedrawFromEntry;
  }
}

// Fields other than these four start nothing, but a message that is waiting is still shown.
void R7080(FormsProgram& p, FormState& s, FormText& t) {
  const int field = s[CurrentField];
  if (field == kFirstListField || field == kSecondListField) R7081(p, s, t);
  if (field == kFormField || field == kBlankFormField) R7082(p, s, t);
  if (!p.lib.shared.MessageText.empty()) ShowMessage(p.lib);
}

// Runs twice for one print. On a request page it asks for the options page and puts its own number
// in PrintRoutine; RunPrintRoutine then calls it from the options page, where it confirms the job.
// R7082 does the same for forms.
void R7081(FormsProgram& p, FormState& s, FormText& t) {
  if (s[MapNumber] == kListOptionsMap) {
    return ConfirmJob(p, s, kControlListJob);
  }
  p.lib.editor.FieldAuxText = kControlLists;
  s[PopupMap] = -kListOptionsMap;
  s[PopupKey] = kClosedByKey;
  s[PrintRoutine] = kControlListRoutine;
  s[OptionsListFile] = 0;
  s[DescriptionOff] = kDescriptionOffMark;
  s[RequestFromForm] = ClampInt16(s[MapNumber] == kFormRequestMap ? -1 : 0);
  s[RequestField] = s[CurrentField];
  t[OptionsTitle] = kControlLists;
}

void R7082(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  FileTable& files = p.lib.platform.files;
  if (s[MapNumber] == kFormOptionsMap) {
    s[FileRecordLength(kFormsListFile)] = 0;
    s[SavedListPosition] = s[SavedListPosition + 1] = s[RequestedMap] = 0;
    return ConfirmJob(p, s, kFormJob);
  }
  // Number 3 is opened anew below, so a file still open under it is closed first.
  files.Close(kFormsListFile);
  std::string name = sh.ProgramDir + kFormsList;
  std::int16_t mode = OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::RandomShared, AfterOpen::Nothing}.Code();
  std::int16_t number = kFormsListFile, length = kFormsListRecord;
  // Success is read from IsOpen, so the earlier StatusCode is put back and a failed open leaves no
  // error in it.
  const std::int16_t kept = sh.StatusCode;
  OpenWithRetry(p.lib, name, mode, number, length);
  sh.StatusCode = kept;
  if (files.IsOpen(kFormsListFile)) {
    files.BindRecord(kFormsListFile, &t[FileBuffers(kFormsListFile)]);
    s[FileRecordLength(kFormsListFile)] = kFormsListRecord;
  }
  s[PopupMap] = -kFormOptionsMap;
  s[PopupKey] = kClosedByKey;
  s[CloseFileAfter] = 0;
  s[PrintRoutine] = kFormRoutine;
  s[OptionsListFile] = kFormsListFile;
  s[DescriptionOff] = kDescriptionOffMark;
  s[RequestFromForm] = ClampInt16(s[MapNumber] == kFormRequestMap ? -1 : 0);
  // The title is taken while the request page's header is still in the map lines; R3007 prints it
  // on the options page.
  t[OptionsTitle] = text::FieldOf(t[MapLines(WindowTopLine(s))], kTitleColumn, kTitleLength);
}

// One call prepares the field in ItemFieldNo. The fields build on each other in order: field 2
// reads the period that field 1 may have replaced, and field 6 reads the PrintKind set by field 5.
void R3007(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  TextScreen& screen = p.lib.platform.screen;
  s[RoutineResult] = 3;
  const bool formPage = s[MapNumber] == kFormOptionsMap;
  std::string shown;
  const auto number = [&](int column, int n) { return static_cast<int>(ReadDecimal(ParameterColumns(sh, column, n))); };
  switch (s[ItemFieldNo]) {
    case 1:
      // A record year of 23 with tax year 24 turns the period into "AC24"; the same or a later
      // year is kept.
      if (number(parameter::kPeriodYear, 2) < s[TaxYear])
        SetParameterColumns(sh, parameter::kPeriod, "AC" + text::TwoDigits(s[TaxYear]));
      shown = std::string(text::TrimLeft(ParameterColumns(sh, parameter::kPeriod, 2)));
      break;
    case 2:
      shown = std::string(text::TrimLeft(ParameterColumns(sh, parameter::kPeriodYear, 2)));
      break;
    case 3:
      if (formPage) {
        const int list = s[PrintList];
        if (list >= kManyCopiesFirst && list <= kManyCopiesLast) {
          s[PrintCopies] = -1;
        } else {
          // Lists outside 8 to 10 offer no choice of copies: the place is set to 0 and the row is
          // recoloured across the inside of the window.
          s[PrintCopies] = 0;
          s[ItemDisplayMode] = 5;
          s[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kForeground)] = 0;
          s[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kBackground)] = 7;
          RecolorText(screen, s[InputRow], s[WindowLeft] + 1, s[WindowWidth] - 2, 8, 7);
        }
        // An input length of 1 shows "1" and a longer one "-1"; a length of 0 still gives one
        // character.
        shown = std::string(text::Right("-1", static_cast<std::size_t>(std::max<int>(s[ItemInputLength], 1))));
      } else {
        int lines = number(parameter::kLinesPerPage, 2);
        // A value outside 66 to 84 falls back to the lowest: 60 becomes 66.
        if (lines < kLinesFirst || lines > kLinesLast) lines = kLinesFirst;
        s[PrintLines] = ClampInt16(lines);
        shown = std::to_string(lines);
      }
      break;
    case 4: {
      int printer = number(parameter::kPrinter, 1);
      if (printer < kPrinterFirst || printer > kPrinterLast) printer = kPrinterFirst;
      s[PrintPrinter] = ClampInt16(printer);
      shown = std::to_string(printer);
      break;
    }
    case 5: {
      int v = std::abs(number(parameter::kPrinterKind, 2));
      // Kinds 4 to 8, 11 and 12 pass and the rest become 5; the form page turns 6 and 7 into 5 as
      // well.
      if (v < 4 || v > 12 || v == 9 || v == 10) v = kDefaultKind;
      if (formPage && (v == 6 || v == 7)) v = kDefaultKind;
      if (!formPage) {
        const std::string letter = ParameterColumns(sh, parameter::kOutputLetter, 1);
        const std::size_t at = std::string_view("EFPVW").find(letter[0]);
        // An output letter wins over the stored kind: E gives 13 and W gives 17, the number that
        // field 5 also uses for W.
        if (letter[0] != ' ' && at != std::string_view::npos) v = 13 + static_cast<int>(at);
      }
      s[PrintKind] = ClampInt16(-v);
      shown = std::string(1, parameter::kPrinterKinds[static_cast<std::size_t>(v - 1)]);
      break;
    }
    default:
      s[RoutineResult] = 0;
      s[PrintFormRow] = ClampInt16(number(parameter::kFormRow, 1));
      // The laser printer starts on row 1 whatever row the record holds.
      if (s[PrintKind] == kLaserKind) s[PrintFormRow] = 1;
      return;
  }
  t[EntryDisplay] = shown;
  t[EntryText] = shown;
  // The title is cleared once printed, so it is drawn with the first field prepared and not again
  // for the next.
  if (!text::Trim(t[OptionsTitle]).empty()) {
    const std::string title = t[OptionsTitle];
    // The 25 are the 6 columns before the text, the 18 of "OPZIONI DI STAMPA " and 1 at the end: a
    // window 60 wide with a title of 15 gets 20 dashes. A title too long for the window gets none.
    const int dashes = std::max(0, s[WindowWidth] - static_cast<int>(title.size()) - kTitleRoom);
    int fg = s[ColorSet(MapColorSets, colorset::kPageText, colorset::kForeground)];
    int bg = s[ColorSet(MapColorSets, colorset::kPageText, colorset::kBackground)];
    // 0 on 0 would print the title invisibly.
    if (fg == 0 && bg == 0) fg = 7;
    const std::uint8_t kept = screen.Attribute();
    screen.SetColor(fg, bg);
    screen.PrintAt(WindowTopLine(s), s[WindowLeft] + kTitleOffset,
                   "OPZIONI DI STAMPA " + title + std::string(static_cast<std::size_t>(dashes), kHorizontalLine));
    screen.SetAttribute(kept);
    t[OptionsTitle].clear();
  }
}

}  // namespace kevul
