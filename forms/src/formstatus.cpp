/*
 * Keeps the record of how far each form is filled in, in two separate ways. PropagateFormStatus
 * judges a whole form by reading the fields of a coded list and puts a status letter in the form's
 * column of the company-list record. UpdateFormStatus works after the edit of one field: it
 * changes the field's fill digit, looks whether the form still holds data and sets or clears the
 * form's marks. Both pass their arguments and results through places in state and text, so the
 * order of reads, saves and restores matters.
 */
#include "forms/formstatus.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/base/blocks.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/numtext.h"
#include "forms/places.h"

namespace kevul {

namespace {

// A list mixes field references (absolute value 110 or more) with control numbers, and 0 ends it.
// From 1 to 100 the number opens an optional run: the 6 here means that, if -2004221 is empty, it
// and the five references after it are left out and judging goes on at the 2. A number from 101 to
// 109 opens a group of n - 100 references, and -1 to -9 jumps over that many items. Adding or
// removing a reference inside a run or group means changing its number too.
constexpr std::int32_t kAnnualReturn[] = {-2009241, -2001471, -2001581, 6,        -2004221,
                                          -2004611, -2004141, -2004202, -2069141, -2069491,
                                          2,        -2070141, -2003791, -2007221, 0};
// Positive references are joined with the one after them, so these three texts are judged as one
// field: a single one of them with text can make the whole count as filled.
constexpr std::int32_t kForm27[] = {2101765, 2102361, -2102801, 0};
constexpr std::int32_t kCommunication[] = {-2001471, -2005141, -2001581, -2007221, -2301771,
                                           -2301141, -2302141, -2303141, -2303251, 0};
constexpr std::int32_t kF24[] = {-2001471, -2002141, 104,      -6001591, -2004202, -6008481,
                                 -6009481, -2006531, -2006791, -2006221, -2018741, 0};
constexpr std::int32_t kF23[] = {-6104531, -6103141, -6104221, -6104461, 102,
                                 -6104141, -6103772, -6108141, -6108181, -61084810, 0};

constexpr int kF24List = 5;
constexpr std::int32_t kF24Balance = 60414611;
constexpr std::int32_t kF24PaymentDate = 60413808;
constexpr std::array<std::int32_t, 10> kF24Amounts{60042611, 60052611, 60186210, 60242610, 60252610,
                                                   60292610, 60302610, 60342610, 60352610, 60382610};
constexpr std::int32_t kFirstReference = 110;
// Form columns of the company-list record and the list that judges each.
constexpr std::string_view kListOfColumn = "12 4   56";  // from column 32
constexpr int kFirstFormColumn = 32;
constexpr int kAnnualReturnColumn = 32;
constexpr int kForm27Column = 33;
constexpr int kPopupFormOpen = 203;
constexpr char kComplete = 'c';
constexpr char kStarted = 'i';
// From this letter on (recalculation, accounting data, printed,
// transmitted) the letter is kept.
constexpr char kFirstKeptLetter = 'q';

// The text of an archive field, read through the field services.
std::string FieldTextOf(FieldServices& services, FormState& state, FormText& text, std::int32_t ref) {
  // The reference is passed on as a negative number whatever its sign in the list; that sign
  // matters only to the joining in JudgeSectionList.
  services.lib.shared.FieldRef = -std::abs(static_cast<double>(ref));
  state[FieldSelector] = 0;
  PutFieldValue(services, state, text);
  std::string value = text[FieldValueText];
  text[FieldValueText].clear();
  return value;
}

// Blank text is empty, and so is a text of more than 7 characters that reads as zero or less. A
// short "0" therefore counts as filled, while a zero padded to 8 characters does not.
bool IsEmpty(std::string_view value) {
  if (value.find_first_not_of(' ') == std::string_view::npos) return true;
  return value.size() > 7 && ReadDecimal(value) <= 0;
}

}  // namespace

// A number without a list gives an empty span, which JudgeSectionList answers with 0, the result
// for nothing filled.
std::span<const std::int32_t> SectionFieldList(int list) {
  switch (list) {
    case 1: return kAnnualReturn;
    case 2: return kForm27;
    case 4: return kCommunication;
    case 5: return kF24;
    case 6: return kF23;
    default: return {};
  }
}

void CheckSectionFilled(FieldServices& services, FormState& state, FormText& text) {
  const int list = state[SectionList];
  JudgeSectionList(services, state, text, SectionFieldList(list), list == kF24List ? kF24EndTest : kNoEndTest);
}

// Works out SectionResult from two flags: any (something is filled) and all (nothing required is
// missing). As soon as something is filled and something else is missing, the result can only be
// 1, so the loop stops and spares the remaining field reads.
void JudgeSectionList(FieldServices& services, FormState& state, FormText& text, std::span<const std::int32_t> items,
                      SectionEndTest endTest) {
  bool any = false, all = true;
  bool earlyStop = false;
  int skipIfEmpty = 0;     // items to skip when the next reference is empty
  int groupLeft = 0;       // fields of the open group still to judge
  bool groupJustOpened = false;
  bool groupFirstEmpty = false;
  std::string joined;      // texts of positive references, judged with the next one
  for (std::size_t i = 0; i < items.size() && items[i] != 0; ++i) {
    const std::int32_t n = items[i];
    if (std::abs(n) >= kFirstReference) {
      joined += FieldTextOf(services, state, text, n);
      // A positive reference waits for the next item, unless the list ends there; then the texts
      // joined so far are judged at once.
      if (n > 0 && i + 1 < items.size() && items[i + 1] != 0) continue;
      const bool empty = IsEmpty(joined);
      joined.clear();
      // An empty opener changes neither flag, so a part left out does not make the form
      // incomplete. The skip is one less than the number because the loop's own ++i passes the
      // opener.
      if (skipIfEmpty > 0) {
        // A reference that opens an optional run: empty, the run is left out.
        if (empty)
          i += static_cast<std::size_t>(skipIfEmpty - 1);
        else
          any = true;
        skipIfEmpty = 0;
        if (any && !all) {
          earlyStop = true;
          break;
        }
        continue;
      }
      // A group must be filled as a whole or left empty as a whole, and its first field sets
      // which. After 104, four empty fields leave the flags alone; an empty first field with a
      // filled third one clears all, as does a filled first field with an empty second.
      const bool inGroup = groupLeft > 0;
      if (empty) {
        if (groupJustOpened)
          groupFirstEmpty = true;
        else if (!(inGroup && groupFirstEmpty))
          all = false;
      } else {
        any = true;
        if (inGroup && !groupJustOpened && groupFirstEmpty) all = false;
      }
      groupJustOpened = false;
      if (inGroup && --groupLeft == 0) groupFirstEmpty = false;
      if (any && !all) {
        earlyStop = true;
        break;
      }
    } else if (n >= 1 && n <= 100) {
      skipIfEmpty = n;
    } else if (n >= 101 && n <= 109) {
      groupLeft = n - 100;
      groupJustOpened = true;
      groupFirstEmpty = false;
    } else if (n <= -1 && n >= -9) {
      i += static_cast<std::size_t>(-n);
    }
  }
  // After an early stop the result is settled at 1, so the amounts are not read and the missing
  // payment date is not reported either.
  if (endTest.amounts && !earlyStop) {
    SharedBlock& shared = services.lib.shared;
    if (endTest.paymentDateWarning && ReadDecimal(FieldTextOf(services, state, text, kF24Balance)) > 0 &&
        ReadDecimal(FieldTextOf(services, state, text, kF24PaymentDate)) == 0) {
      shared.MessageText = "-Attenzione: manca data di versamento" + std::string(16, ' ');
      state[FieldError] = -2;
    }
    // Without an amount above zero the form cannot be complete. A negative amount met before the
    // first positive one still counts as something filled, so the result is then 1 and not 0.
    bool positive = false;
    for (std::int32_t ref : kF24Amounts) {
      const double v = ReadDecimal(FieldTextOf(services, state, text, ref));
      if (v < 0) any = true;
      if (v > 0) {
        positive = true;
        break;
      }
    }
    if (!positive) all = false;
  }
  state[SectionResult] = ClampInt16(!any ? 0 : all ? 2 : 1);
}

void PropagateFormStatus(FieldServices& services, FormState& state, FormText& text) {
  const int column = state[FormStatusColumn];
  const int at = column - kFirstFormColumn;
  if (at < 0 || at >= static_cast<int>(kListOfColumn.size()) || kListOfColumn[static_cast<std::size_t>(at)] == ' ')
    return;
  const int list = kListOfColumn[static_cast<std::size_t>(at)] - '0';

  // Judging the fields goes through the same record places, so the company-list record is set
  // aside first and put back afterwards with its record number. Otherwise the letter would land in
  // whatever record was read last.
  const std::string listRecord = text[RecordText];
  state[SectionList] = ClampInt16(list);
  CheckSectionFilled(services, state, text);
  const int result = state[SectionResult];
  text[RecordText] = listRecord;
  state[RecordHigh] = state[ListRecordHigh];
  state[RecordLow] = state[ListRecordLow];

  std::string& record = text[RecordText];
  if (record.size() < static_cast<std::size_t>(column)) record.resize(static_cast<std::size_t>(column), ' ');
  char& cell = record[static_cast<std::size_t>(column - 1)];
  // What the letter there means: an upper-case letter only marks the form
  // as open, so a confirmed "C" stays complete and a "Q" to "T" keep the
  // recalculation, the accounting data, the print and the transmission.
  const unsigned char now = text::Code(text::Lower(cell));
  // The rules below override one another in order: the result picks the letter, the annual return
  // and form 27 may fall back to started, and the upper case comes last.
  char letter = result == 2 ? kComplete : result == 1 ? kStarted : ' ';
  // The annual return and form 27 are complete only once the operator
  // confirmed them.
  if ((column == kAnnualReturnColumn || column == kForm27Column) &&
      ((result == 2 && now < kComplete) || text[EntryText] == std::string(1, kStarted)))
    letter = kStarted;
  // Last: the letter of an open form is upper case, whichever rule chose it.
  if (state[PopupMap] == kPopupFormOpen) letter = text::Upper(letter);
  if (now < kFirstKeptLetter) cell = letter;
  // Tests the cell and not the letter: a kept letter does not start the carry-over, nor does the
  // upper-case "C" of an open form.
  if (column == kAnnualReturnColumn && cell == kComplete) RunProgramHook(services.lib, services.carryToF24, "riporto F24", state, text);
}

}  // namespace kevul

namespace kevul {

namespace {

constexpr std::int16_t kKeepTextsOff = -9;
constexpr int kLastFieldOfFirstColumnRun = 67;
constexpr int kMarkColumn = 40;
constexpr int kDataFrom = 14;
constexpr int kDataTo = 79;

// Reads row `row` of table `table` with the record routine; false on a read
// error (shown by it).
bool ReadRow(Library& lib, FormState& state, FormText& text, int table, int row) {
  state[RecordTypeArg] = ClampInt16(table);
  state[RecordNoArg] = ClampInt16(row);
  state[RoutineResult] = 0;
  state[RecordFileNo] = kArchiveFile;
  return ReadTableRow(lib, state, text);
}

// The digit holds two bits, because one column serves two fields. A "*" reads as 1; other
// characters outside 1 to 3 read as 0.
int FillDigit(char c) {
  if (c == '*') return 1;
  if (c >= '1' && c <= '3') return c - '0';
  return 0;
}

}  // namespace

void UpdateFormStatus(FieldServices& services, FormState& state, FormText& text) {
  Library& lib = services.lib;
  const int map = state[MapNumber];
  // The page's list is loaded once and kept until the map changes. It is cleared first, so without
  // a loading service s[0] stays 0 and a page with a non-zero map number is left alone.
  if (map != services.statusListMap) {
    services.statusList = {};
    if (services.loadStatusList)
      services.loadStatusList(state, text, services.statusList);
    else
      ReportMissingService(lib, "lista stato");
    services.statusListMap = map;
  }
  const std::array<std::int32_t, 9>& s = services.statusList;
  if (s[0] != map) return;  // no bookkeeping for this page
  if (state[ItemInputLength] == 1 && text[CurrentMapLine].starts_with("COMPILATI")) return;

  const std::int16_t field = state[CurrentField];
  const std::int16_t perEntry = state[RecordsPerEntry];
  const std::int16_t result = state[RoutineResult];
  const std::int16_t file = state[RecordFileNo];
  const bool keepTexts = state[LastEditKey] != kKeepTextsOff;
  bool filled = state[LastEditError] != status::kEmpty;
  state[MapNumber] = 0;
  state[RecordsPerEntry] = 0;
  if (keepTexts)
    for (int i = 0; i < 5; ++i) text[SavedEntryTexts + i] = text[EntryText + i];

  // A lambda, so that a failed read can leave the work early and still reach the code below that
  // puts the saved places back.
  const auto work = [&]() {
    // The field's fill digit.
    if (field >= 1 && field <= 99) {
      if (!ReadRow(lib, state, text, s[1], s[2])) return;
      // Fields 1 to 67 use columns 14 to 80 with bit 1, fields 68 to 99 share columns 31 to 62
      // with bit 2. Fields 20 and 70 both fall on column 33: with both filled it holds "3", and
      // emptying field 20 leaves "2".
      const bool high = field > kLastFieldOfFirstColumnRun;
      const int column = high ? field - 50 + 13 : field + 13;
      const int value = high ? 2 : 1;
      std::string& rec = text[RecordText];
      rec.resize(kArchiveRecordLength, ' ');
      char& cell = rec[static_cast<std::size_t>(column - 1)];
      int digit = FillDigit(cell);
      digit = filled ? (digit | value) : (digit & ~value);
      cell = digit == 0 ? ' ' : static_cast<char>('0' + digit);
      R2001(lib, state, text, services.bookkeeping);
    }
    const bool emptied = !filled;
    // Emptying one field does not yet empty the form, so its rows are searched for data that
    // remains. s[3] holds this row's position in tens and the number of rows in units: with s[2] =
    // 12 and s[3] = 23 this is the second of three rows, and rows 11 to 13 are read.
    if (emptied) {
      const int count = s[3] % 10;
      const int first = count == 0 ? s[2] : s[2] - s[3] / 10 + 1;
      for (int k = 0; k < (count == 0 ? 1 : count) && !filled; ++k) {
        if (!ReadRow(lib, state, text, s[1], first + k)) return;
        const std::string data = text[RecordText].size() > kDataFrom - 1
                                     ? text[RecordText].substr(kDataFrom - 1, kDataTo - kDataFrom + 1)
                                     : std::string();
        if (data.find_first_not_of(std::string_view(" \0", 2)) != std::string::npos) filled = true;
      }
    }
    // The form's marks.
    if (!ReadRow(lib, state, text, s[4], s[5])) return;
    std::string& rec = text[RecordText];
    rec.resize(kArchiveRecordLength, ' ');
    // Without the "*" in column 40 the mark area is not yet set up, so columns 14 to 40 are
    // blanked and the "*" is placed.
    if (rec[kMarkColumn - 1] != '*') rec.replace(kDataFrom - 1, kMarkColumn - kDataFrom + 1, std::string(26, ' ') + "*");
    // After an emptied field only the first mark is handled. A positive mark is column times 100
    // plus letter number: 1503 puts "C" in column 15, or a blank when the form is empty. A
    // negative one copies the entry text to its column, cut at the record's end.
    for (std::size_t m = 6; m < (emptied ? 7U : 9U) && s[m] != 0; ++m) {
      const std::int32_t v = s[m];
      if (v > 0) {
        const int column = v / 100;
        if (column >= 1 && column <= kArchiveRecordLength)
          rec[static_cast<std::size_t>(column - 1)] = filled ? static_cast<char>(64 + v % 100) : ' ';
      } else {
        const std::int32_t a = -v;
        const int column = a / 100;
        if (column >= 1 && column <= kArchiveRecordLength) {
          const std::string& entry = text[EntryText];
          rec.replace(static_cast<std::size_t>(column - 1),
                      std::min<std::size_t>(entry.size(), static_cast<std::size_t>(kArchiveRecordLength - column + 1)),
                      entry.substr(0, static_cast<std::size_t>(kArchiveRecordLength - column + 1)));
        }
        state[MarkEmptied] = ClampInt16(filled ? 0 : -1);
        state[MarkItem] = ClampInt16(a);
      }
    }
    R2001(lib, state, text, services.bookkeeping);
  };
  work();

  // The caller gets its own RoutineResult back, so a read that failed during this bookkeeping does
  // not show there.
  state[RecordsPerEntry] = perEntry;
  state[RoutineResult] = result;
  state[RecordFileNo] = file;
  state[CurrentField] = field;
  if (keepTexts)
    for (int i = 0; i < 5; ++i) text[EntryText + i] = text[SavedEntryTexts + i];
  state[MapNumber] = ClampInt16(map);
}

}  // namespace kevul
