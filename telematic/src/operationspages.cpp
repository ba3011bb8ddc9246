/*
 * Supplies the page routines that title the filer pages, place the cursor, switch fields on and
 * off, and act on the keys pressed there. They work on the shared form state and form text:
 * EditedFilerRecord holds the filer's data, and leaving a filer page writes it back to the
 * register. A field's word tells by its sign whether the field is on and by its magnitude whether
 * it is filled. EvaluateSectionList stands apart and judges one of five fixed lists of numbers.
 */
#include "telematic/operationspages.h"

#include <cstdlib>
#include <span>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "forms/formstatus.h"
#include "forms/registers.h"
#include "telematic/linkoperation.h"
#include "telematic/operations.h"
#include "telematic/operationsprogram.h"
#include "telematic/places.h"

namespace kevul {

namespace {

constexpr std::int16_t kReadErrorBlock = 9999;
constexpr int kRegisterFile = 3;
constexpr int kVatReturn = 2, kEntCommunication = 1;

// The filer record's columns.
constexpr int kFilerDataFirst = 4, kFilerDataLength = 300;
constexpr int kF24KindColumn = 21;
constexpr int kLastVatFileColumn = 340, kLastF24FileColumn = 564;
constexpr char kNoFileBuilt = '_';
constexpr int kVatChoicePart = 11;

// The filer pages' texts and where they stand.
constexpr int kTitleRow = 1, kTitleColumn = 21, kTitleFg = 14, kTitleBg = 3;
constexpr int kEntBlankRows[] = {17, 18};
constexpr int kEntBlankColumn = 9, kEntBlankLength = 68;
constexpr int kEntFields = 3;
constexpr int kNewFileField = 4, kLastFileField = 2;
constexpr std::int16_t kF24MessageFg = 13;
constexpr int kFilerDataField = 3;
const char* const kContinueF24 = "Invio per proseguire con il mod.F24 telematico";
const char* const kContinueFile = "Invio per proseguire la creazione del file telematico";
const char* const kFilerHelp = "09CKEVULMSG@@320";
const char* const kPrintsRefused = "*Stampe non ancora attivate";
constexpr int kCodeTableFile = 5;

// The F24 filer page's two sets of rows: a filer of kind "04" fills the
// first, one of kind "14" the second.
constexpr int kFirstSetFirst = 6, kFirstSetLast = 15, kSecondSetFirst = 16, kSecondSetLast = 24;
constexpr int kSkippedFirst = 3, kSkippedLast = 5;
constexpr int kValueMark = 100, kWordColumns = 1000;

constexpr std::int16_t kLeaveKey = keycode::kF5, kEscKey = keycode::kEsc, kEnterKey = keycode::kEnter;

// The operations program's lists of the section check.
constexpr std::int32_t kAnnualReturn[] = {-2009241, -2001471, -2005141, -2001581, 9,        -2004221, -2004611,
                                          -2004141, -2004202, -2080141, -2080701, -2081141, -2081621, -5,
                                          -2003791, -2082141, -2082701, -2083141, -2083621, -2007161, 0};
constexpr std::int32_t kRefundRequest[] = {-20516211, -2001471, -2002141, -2001581, 5,       -2004221,
                                           -2004611,  -2004141, -2004202, -1,       -2003791, -2007161,
                                           2101765,   2102361,  -2102801, 0};
constexpr std::int32_t kCommunication[] = {-2001471, -2005141, -2001581, -2007161, -2301771,
                                           -2301141, -2302141, -2303141, -2303251, 0};
constexpr std::int32_t kF24[] = {-2001471, -2002141, 104,      -6001591, -2004202, -6008481,
                                 -6009481, -2006531, -2006791, -2006221, 0};
constexpr std::int32_t kF23[] = {-6104531, -6103141, -6104221, -6104461, 102,
                                 -6104141, -6103772, -6108141, -6108181, -61084810, 0};
constexpr int kF24List = 5;

// The span covers the whole array, closing 0 included. Number 3 and anything outside 1 to 6 give
// an empty span, which EvaluateSectionList takes as nothing to judge.
std::span<const std::int32_t> OperationsSectionList(int list) {
  switch (list) {
    case 1: return kAnnualReturn;
    case 2: return kRefundRequest;
    case 4: return kCommunication;
    case kF24List: return kF24;
    case 6: return kF23;
    default: return {};
  }
}

void Show(Library& lib, const std::string& text) {
  lib.shared.MessageText = text;
  ShowMessage(lib);
}

// Only the sign changes, so a field switched off and on again keeps its magnitude, and a word of 0
// stays 0 either way. The magnitude is worked out as int because -32768 has no positive 16-bit
// counterpart.
void Switch(FormState& s, int first, int last, bool on) {
  for (int f = first; f <= last; ++f) {
    const int magnitude = std::abs(static_cast<int>(s[FieldWord(f)]));
    s[FieldWord(f)] = ClampInt16(on ? magnitude : -magnitude);
  }
}

// Looks at the last three digits, whatever the sign: 1105 leaves 105 and counts as filled, 1042
// leaves 42 and does not.
bool HoldsValue(std::int16_t word) { return std::abs(static_cast<int>(word)) % kWordColumns >= kValueMark; }

// Runs a procedure of another concern, or says that it is not available.
void RunProcedure(Library& lib, Procedure procedure, FormState& s, FormText& t) {
  // FindProcedure gives nullptr for a procedure without a slot. The caller carries on after the
  // message, so it has to check for itself whether the work was done.
  if (const OperationFunction run = FindProcedure(procedure)) return run(lib, s, t);
  s[LinkResultCode] = linkresult::kNotAvailable;
  Show(lib, std::string(LinkResultText(linkresult::kNotAvailable)));
}

// After the filer pages are left: the filer record back into record 1 of
// its register, opened again as file 3.
void WriteFilerRecord(Library& lib, FormState& s, FormText& t, bool f24) {
  if (f24)
    RunProcedure(lib, Procedure::kOpenF24Register, s, t);
  else
    OpenUseRegister(lib, s, t);
  FileTable& files = lib.platform.files;
  if (!files.IsOpen(kRegisterFile)) return;
  // The record is assigned to the form text, so it reaches the file only if file 3 uses that very
  // string as its buffer. With another buffer nothing is written, and the file is just closed.
  if (files.RecordBuffer(kRegisterFile) == &t[FileBuffers(kRegisterFile)]) {
    t[FileBuffers(kRegisterFile)] = t[EditedFilerRecord];
    files.Put(kRegisterFile, 1);
  }
  files.Close(kRegisterFile);
}

void HandleFilerPages(OperationsProgram& p, FormState& s, FormText& t, bool f24) {
  Library& lib = p.lib;
  // Esc becomes the leave key but returns before the write below, so the edited filer record is
  // not stored.
  if (s[FieldKey] == kEscKey) {
    s[FieldKey] = kLeaveKey;
    return;
  }
  const int map = s[MapNumber];
  if (map == (f24 ? kF24FilerMap : kVatFilerMap)) {
    RunOperationRoutine(lib, f24 ? operation::kF24Telematic : operation::kVatTelematic, s, t);
  } else if (map == (f24 ? kF24FileChoiceMap : kVatFileChoiceMap)) {
    RunProcedure(lib, f24 ? Procedure::kPrepareF24TelematicFile : Procedure::kPrepareVatTelematicFile, s, t);
  }
  // The key is tested after the routine has run, so a leave key set by the routine also stores the
  // filer record.
  if (s[FieldKey] == kLeaveKey) WriteFilerRecord(lib, s, t, f24);
}

}  // namespace

void ReadQuadroRecord(OperationsProgram& p, FormState& s, FormText& t) {
  ReadTableRowOf(p.lib, s, t, TableRowRead{true});
}

// Writes RecordText back to the archive record it came from, unless FieldError reports 9999 or
// more. The number is kept in two words, thousands and rest: high 2 and low 345 mean record 2345.
void WriteRecordBack(OperationsProgram& p, FormState& s, FormText& t) {
  if (s[FieldError] >= kReadErrorBlock) return;
  Library& lib = p.lib;
  FileTable& files = lib.platform.files;
  const int file = s[RecordFileNo];
  const std::int64_t record = static_cast<std::int64_t>(s[RecordHigh]) * 1000 + s[RecordLow];
  // Dividing the file's length by the record length gives the number of whole records, so a write
  // can replace a record but never lengthen the file.
  if (!files.IsOpen(file) || record < 1 || record > files.Lof(file) / kArchiveRecordLength) return;
  lib.shared.ArchiveRecord = text::LeftIn(t[RecordText], kArchiveRecordLength);
  files.Put(file, record);
}

// Does its work once a page, at item field 1; for the other fields it only reports result 1.
void ShowFormTitle(OperationsProgram& p, FormState& s, FormText& t) {
  s[RoutineResult] = 1;
  if (s[ItemFieldNo] != 1) return;
  // EnableF24TelematicRows takes the filer's kind from RecordText, so the edited record has to be
  // copied there whatever the variant.
  t[RecordText] = t[EditedFilerRecord];
  TextScreen& screen = p.lib.platform.screen;
  if (s[OperationVariant] == kVatReturn) {
    screen.SetColor(kTitleFg, kTitleBg);
    screen.PrintAt(kTitleRow, kTitleColumn, "del modello IVA/11");
  } else if (s[MapNumber] == kVatFilerMap) {
    screen.SetColor(0, 1);
    for (const int row : kEntBlankRows) screen.PrintAt(row, kEntBlankColumn, std::string(kEntBlankLength, ' '));
    // Leaves the page with three fields, matching the two rows just blanked. PrepareTelematicPage
    // sets the same count again for the communication.
    s[FieldCount] = kEntFields;
    s[FieldWord(kEntFields + 1)] = 0;
  }
}

// Acts only on entering the page, when there is no previous field, so that later moves of the
// cursor are left alone.
void StartFileChoicePage(OperationsProgram&, FormState& s, FormText& t) {
  if (s[PreviousField] != 0) return;
  s[CurrentField] = kNewFileField;
  const int column = s[PartNumber] == kVatChoicePart ? kLastVatFileColumn : kLastF24FileColumn;
  const std::string& filer = t[EditedFilerRecord];
  // Columns count from 1, so column 340 is index 339. A '_' there switches off the field for the
  // last file; a record too short to reach the column leaves the field as it is.
  if (column <= static_cast<int>(filer.size()) && filer[static_cast<std::size_t>(column - 1)] == kNoFileBuilt)
    s[FieldWord(kLastFileField)] = ClampInt16(-std::abs(static_cast<int>(s[FieldWord(kLastFileField)])));
}

// On entry, kind "04" leaves fields 6 to 15 on and 16 to 24 off, kind "14" the reverse, and any
// other kind leaves both sets on. The cursor then goes to the first field still to be filled.
void EnableF24TelematicRows(OperationsProgram& p, FormState& s, FormText& t) {
  if (s[PreviousField] != 0) return;
  const std::string kind = text::FieldOf(t[RecordText], kF24KindColumn, 2);
  int lastOn = kSecondSetLast;
  bool firstOn = true, secondOn = true;
  if (kind == "04") {
    secondOn = false;
    lastOn = kFirstSetLast;
  } else if (kind == "14") {
    firstOn = false;
  }
  Switch(s, kFirstSetFirst, kFirstSetLast, firstOn);
  Switch(s, kSecondSetFirst, kSecondSetLast, secondOn);
  const auto off = [&](int f) {
    return (f >= kFirstSetFirst && f <= kFirstSetLast && !firstOn) ||
           (f >= kSecondSetFirst && f <= kSecondSetLast && !secondOn);
  };
  // Fields of the set switched off must be passed over: with kind "14" the search would otherwise
  // stop at field 6, whose word Switch has just made negative. It runs one past FieldCount, so a
  // word of 0 or less there sends the cursor to lastOn once the fields before it are filled.
  for (int f = 1; f <= s[FieldCount] + 1; ++f) {
    if ((f >= kSkippedFirst && f <= kSkippedLast) || off(f)) continue;
    if (s[FieldWord(f)] <= 0) {
      s[CurrentField] = static_cast<std::int16_t>(lastOn);
      break;
    }
    if (!HoldsValue(s[FieldWord(f)])) {
      s[CurrentField] = static_cast<std::int16_t>(f);
      break;
    }
  }
  // The cursor can also rest on lastOn because that field is still empty, hence the second test
  // before inviting the user to go on.
  if (s[CurrentField] == lastOn && HoldsValue(s[FieldWord(lastOn)])) {
    p.lib.editor.MessageForeground = kF24MessageFg;
    Show(p.lib, kContinueF24);
  }
}

void PrepareTelematicPage(OperationsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  // A message left pending by an earlier step is shown on any map, so this comes before the map
  // test.
  if (!sh.MessageText.empty() || sh.MessageWidth != 0) ShowMessage(lib);
  if (s[MapNumber] != kVatFilerMap) return;
  if (s[OperationVariant] == kEntCommunication) {
    s[FieldCount] = kEntFields;
    s[FieldWord(kEntFields + 1)] = kEntFields;
  }
  // Columns 4 to 303 hold the filer's data. If they are blank on entry, the page's mark is
  // cleared.
  if (s[PreviousField] == 0 &&
      text::FieldOf(t[EditedFilerRecord], kFilerDataFirst, kFilerDataLength).find_first_not_of(' ') == std::string::npos)
    s[FilerPageMark] = 0;
  // FieldCount must already be set for the variant. With three fields the last one is also the
  // filer data field, so this message can be followed at once by the help below.
  if (s[CurrentField] == s[FieldCount] && sh.MessageWidth <= 0) Show(lib, kContinueFile);
  if (s[CurrentField] == kFilerDataField) {
    Show(lib, kFilerHelp);
    s[FilerPageMark] = 0;
  }
}

void HandleVatTelematicForms(OperationsProgram& p, FormState& s, FormText& t) { HandleFilerPages(p, s, t, false); }

void HandleF24TelematicForms(OperationsProgram& p, FormState& s, FormText& t) { HandleFilerPages(p, s, t, true); }

// Enter is answered with the refusal and then cleared, so it does not count as a key any more. F5
// and Esc keep their value, and file 5 is closed on the way out.
void RefuseReportPrint(OperationsProgram& p, FormState& s, FormText&) {
  if (s[FieldKey] == kEnterKey) {
    Show(p.lib, kPrintsRefused);
    s[FieldKey] = 0;
  } else if (s[FieldKey] == kLeaveKey || s[FieldKey] == kEscKey) {
    p.lib.platform.files.Close(kCodeTableFile);
  }
}

void EvaluateSectionList(Library& lib, FormState& s, FormText& t) {
  const int list = s[SectionList];
  const std::span<const std::int32_t> items = OperationsSectionList(list);
  if (items.empty()) {
    s[SectionResult] = 0;
    return;
  }
  FieldServices services(lib);
  // Only the F24 list is judged with an end test; the others run without one.
  JudgeSectionList(services, s, t, items, list == kF24List ? SectionEndTest{true, false} : kNoEndTest);
}

}  // namespace kevul
