/*
 * Keeps the letter rows' two amounts, the year's amounts beside them and their differences in
 * agreement when R3023 runs on field 1. R3023 fills blank yearly amounts from the flat-rate row,
 * may have SumActivities gather the activities' amounts on the first one, then totals the rows and
 * rewrites them where they disagree. The helpers share RecordText and the record number in state:
 * ReadRow sets both, Put changes the text, and Write stores it under that number, so they must run
 * in this order. R3023 puts the caller's record back at the end.
 */
#include "forms/activitytotals.h"

#include <array>
#include <string>
#include <vector>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/exactdecimal.h"
#include "forms/formsprogram.h"
#include "forms/officeletters.h"
#include "forms/returnplaces.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr int kAmountLength = 11;
constexpr int kFirstAmount = 14, kSecondAmount = 25;  // the letter's amounts
constexpr int kYearFirst = 36, kYearSecond = 47;      // rows 155 to 157: the year's
constexpr int kPairLength = 2 * kAmountLength;
constexpr int kFlatRateTable = 21, kFlatRateRow = 4;
constexpr std::int16_t kAmountFormat = 411;
constexpr int kMaxActivities = 9;
constexpr int kKindColumn = 31, kBlockColumn = 14;
constexpr std::int16_t kRetake = 1;
constexpr std::string_view kActivityHeld = "*Attività in uso da un altro operatore: totali non riportati"_cp;

// Whole cents keep the sums and the comparisons in R3023 exact; AmountText turns them back into
// field text.
std::int64_t Amount(const std::string& record, int column) {
  return exact::Cents(ReadDecimal(text::FieldOf(record, column, kAmountLength)));
}

std::string AmountText(std::int64_t cents) {
  std::int16_t format = kAmountFormat;
  return FixedWidthNumber(exact::FromCents(cents), format);
}

// Row `row` of table `table` of the current activity into RecordText.
bool ReadRow(FormsProgram& program, FormState& state, FormText& text, int table, int row) {
  // ReadTableRow adds RecordsPerEntry times the list position to the row; zero makes it read
  // exactly the row asked for.
  state[RecordsPerEntry] = 0;
  state[RecordFileNo] = kArchiveFile;
  state[RecordTypeArg] = ClampInt16(table);
  state[RecordNoArg] = ClampInt16(row);
  // ReadTableRow refuses to read while this is above 5, so a value left by an earlier routine must
  // not remain.
  state[RoutineResult] = 0;
  return ReadTableRow(program.lib, state, text);
}

// Stores RecordText under the record number now in state, which is that of the last row read
// unless the caller has set another.
void Write(FormsProgram& program, FormState& state, FormText& text) {
  R2001(program.lib, state, text, program.fields.bookkeeping);
}

void Put(FormText& text, int column, std::string_view value) {
  std::string& record = text[RecordText];
  // A failed read leaves the text empty; the padding gives the overlay its full record to work on.
  record.resize(std::max<std::size_t>(record.size(), kArchiveRecordLength), ' ');
  text::Overlay(record, column, value);
}

// The company blocks of the company's activities, first to last, from its
// list row on.
std::vector<std::int16_t> Activities(FormsProgram& program, FormState& state, FormText& text) {
  std::vector<std::int16_t> blocks;
  RecordNumberCode row{state[ListRecordHigh], state[ListRecordLow]};
  for (int n = 1; n <= kMaxActivities; ++n) {
    row.Into(state);
    state[RecordFileNo] = kArchiveFile;
    R1001(program.lib, state, text);
    const std::string& record = text[RecordText];
    if (record.size() < kArchiveRecordLength) break;
    // Column 31 must count 1, 2, 3 from the starting row on. A company without activities fails at
    // the first row and gives an empty list.
    if (text::FieldOf(record, kKindColumn, 1) != std::string(1, static_cast<char>('0' + n))) break;
    if (text::FieldOf(record, 9, 2) > "09") break;
    const auto lo = static_cast<std::uint8_t>(record[kBlockColumn - 1]);
    const auto hi = static_cast<std::uint8_t>(record[kBlockColumn]);
    blocks.push_back(WrapInt16(lo | hi << 8));
    // The number is kept in two parts, so the next record is found by joining them, adding one and
    // splitting again.
    row = RecordNumberCode::Decode(row.Code() + 1);
  }
  return blocks;
}

// Locks the letter rows of every activity; false (none kept) when another
// operator holds one.
bool LockActivities(FormsProgram& program, const std::vector<std::int16_t>& blocks,
                    std::vector<std::pair<std::int32_t, std::int32_t>>& locked) {
  FileTable& files = program.lib.platform.files;
  for (const std::int16_t block : blocks) {
    // The letter rows of one activity follow each other in its block, so first and last record
    // make one range to lock. A row number that cannot be worked out counts as a failure too, and
    // the ranges already locked are released.
    std::int32_t first = 0, last = 0;
    if (ArchiveRecordNumber(program.lib.shared, kLetterRowsTable, kFirstLetterRow, block, first) != 0 ||
        ArchiveRecordNumber(program.lib.shared, kLetterRowsTable, kFirstLetterRow + kLetterRows - 1, block, last) != 0 ||
        files.Lock(kArchiveFile, first, last) != DosError::None) {
      for (const auto& [f, l] : locked) files.Unlock(kArchiveFile, f, l);
      locked.clear();
      return false;
    }
    locked.emplace_back(first, last);
  }
  return true;
}

// The activities' letter amounts summed onto the first activity.
void SumActivities(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  const std::vector<std::int16_t> blocks = Activities(program, state, text);
  // With fewer than two activities there is nothing to bring together.
  if (blocks.size() < 2) return;
  std::vector<std::pair<std::int32_t, std::int32_t>> locked;
  if (!LockActivities(program, blocks, locked)) {
    lib.shared.MessageText = std::string(kActivityHeld);
    ShowMessage(lib);
    return;
  }
  // ReadRow finds its block through CurrentActivity, which the loop changes; it is put back before
  // the locks go.
  const std::int16_t activity = state[CurrentActivity];
  for (int r = kFirstLetterRow; r < kFirstLetterRow + kLetterRows; ++r) {
    std::int64_t first = 0, second = 0;
    bool blanked = false;
    // Runs from the last activity down to the first, so the sum is complete when the first is
    // reached. With 100, 0 and 50 in a row, the third is blanked at 50, the second at the same
    // running sum, and the first gets 150.
    for (std::size_t a = blocks.size(); a-- > 0;) {
      state[CurrentActivity] = blocks[a];
      if (!ReadRow(program, state, text, kLetterRowsTable, r)) continue;
      first += Amount(text[RecordText], kFirstAmount);
      second += Amount(text[RecordText], kSecondAmount);
      if (a > 0) {
        if (first != 0 || second != 0) {
          Put(text, kFirstAmount, std::string(kPairLength, ' '));
          Write(program, state, text);
          blanked = true;
        }
      } else if (blanked) {
        Put(text, kFirstAmount, AmountText(first) + AmountText(second));
        Write(program, state, text);
      }
    }
  }
  state[CurrentActivity] = activity;
  for (const auto& [f, l] : locked) lib.platform.files.Unlock(kArchiveFile, f, l);
}

}  // namespace

void R3023(FormsProgram& program, FormState& state, FormText& text) {
  if (state[CurrentField] != 1) return;
  Library& lib = program.lib;
  state[RoutineResult] = kRetake;
  // The calls below move the record number, the file number and RecordsPerEntry, so the caller's
  // values are kept for the end.
  const RecordNumberCode current = RecordNumberCode::Of(state);
  const std::int16_t perEntry = state[RecordsPerEntry];
  const std::int16_t fileNo = state[RecordFileNo];

  // The year's amounts of the flat-rate row when the record has none.
  if (text::AllBlank(text::FieldOf(text[RecordText], kYearFirst, kPairLength))) {
    if (ReadRow(program, state, text, kFlatRateTable, kFlatRateRow)) {
      const std::string pair = text::FieldOf(text[RecordText], kFirstAmount, kPairLength);
      // ReadRow has replaced both the text and the record number, so the caller's record is read
      // again before the pair is put into it.
      current.Into(state);
      state[RecordFileNo] = kArchiveFile;
      R1001(lib, state, text);
      Put(text, kYearFirst, pair);
      Write(program, state, text);
    }
    current.Into(state);
  }
  // Taken after the filling above, so that the text given back at the end holds the new yearly
  // amounts.
  const std::string saved = text[RecordText];

  const int status = state[FormStatusCode];
  if ((status == formstatus::kRecalculation || status == formstatus::kFromAccounting) && state[ActivityCount] == 1)
    SumActivities(program, state, text);

  // The company's rows: the letters' totals and the year's amounts.
  std::int64_t t1 = 0, t2 = 0;
  // The year's two columns by row: index 0 is the starting amount, 1 the part that the letters
  // share, 2 the remainder, 0 minus 1.
  std::array<std::int64_t, 3> a{}, b{};
  for (int k = 0; k < kLetterRows; ++k) {
    if (!ReadRow(program, state, text, kLetterRowsTable, kFirstLetterRow + k)) break;
    t1 += Amount(text[RecordText], kFirstAmount);
    t2 += Amount(text[RecordText], kSecondAmount);
    if (k < 3) {
      a[static_cast<std::size_t>(k)] = Amount(text[RecordText], kYearFirst);
      b[static_cast<std::size_t>(k)] = Amount(text[RecordText], kYearSecond);
    }
  }
  // A yearly share that is zero takes the letters' total; one that is already set wins over it.
  // With 1000 in a[0], nothing in a[1] and letters of 300, a[1] becomes 300 and a[2] 700.
  if (a[1] == 0 && t1 != 0) a[1] = t1;
  if (b[1] == 0 && t2 != 0) b[1] = t2;
  bool rewrite = false;
  if (a[2] != a[0] - a[1]) {
    a[2] = a[0] - a[1];
    rewrite = true;
  }
  if (b[2] != b[0] - b[1]) {
    b[2] = b[0] - b[1];
    rewrite = true;
  }
  // Still unequal means that the yearly share was set apart from the letters. With 400 there
  // against letters of 300, the 400 goes to one letter's row and the other rows are blanked.
  const bool redistribute = t1 != a[1] || t2 != b[1];

  if (rewrite || redistribute) {
    std::int16_t letter = 0;
    if (redistribute) {
      state[FieldSelector] = 1;
      LookupOfficeLetter(program.accounting.offices, lib, state);
      letter = state[OfficeLetterResult];
      if (letter <= 0) ShowMessage(lib);  // the rows of the letters stay as they are
    }
    for (int k = 1; k <= kLetterRows; ++k) {
      // The yearly amounts stand in the first three rows; later rows change only when a letter was
      // found to take the share.
      if (k > 3 && (!redistribute || letter <= 0)) break;
      if (!ReadRow(program, state, text, kLetterRowsTable, kFirstLetterRow + k - 1)) break;
      if (k <= 3) Put(text, kYearFirst, AmountText(a[static_cast<std::size_t>(k - 1)]) + AmountText(b[static_cast<std::size_t>(k - 1)]));
      // Both amounts go whole to the row of the office's letter. The other rows are blanked, so
      // the letters add up to the yearly share again.
      if (redistribute && letter > 0)
        Put(text, kFirstAmount, k == letter ? AmountText(a[1]) + AmountText(b[1]) : std::string(kPairLength, ' '));
      Write(program, state, text);
    }
  }

  // The caller goes on with its own record, not with the last letter row handled above.
  text[RecordText] = saved;
  current.Into(state);
  state[RecordsPerEntry] = perEntry;
  state[RecordFileNo] = fileNo;
  state[RoutineResult] = kRetake;
}

}  // namespace kevul
