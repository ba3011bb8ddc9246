// The totals of a company's activities: the page calculation runs R8901
// twice; the first call adds the source amounts of every activity and
// makes the first activity current, the calculation goes on there, and the
// second call writes three more fields and makes the activity current
// again.
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/quadrorules.h"

namespace kevul {

namespace {

constexpr int kTable = 20;
constexpr int kRows = 4, kColumns = 2;
constexpr int kMostActivities = 9;
constexpr int kActivityColumn = 31, kBlockColumn = 14;
constexpr std::int16_t kBlankZero = -1;
// Sources and destinations by row and column; row 3 has no source.
constexpr std::array<std::array<double, kColumns>, kRows> kSources{{
    {PlaceRef(kTable, 75, 36), PlaceRef(kTable, 75, 47)},
    {PlaceRef(kTable, 18, 47), PlaceRef(kTable, 18, 58)},
    {0, 0},
    {PlaceRef(kTable, 23, 36), PlaceRef(kTable, 25, 25)},
}};
// Rows as they stand after FirstCall has rearranged the sums: row 2 takes the amounts read for row
// 3, and row 3 the difference. With 300 from 18/47 and 1000 from 23/36, row 155 gets 1000, row 156
// gets 300 and row 157 gets 700.
constexpr std::array<std::array<double, kColumns>, kRows> kDestinations{{
    {PlaceRef(kTable, 76, 36), PlaceRef(kTable, 76, 47)},
    {PlaceRef(kTable, 156, 36), PlaceRef(kTable, 156, 47)},
    {PlaceRef(kTable, 155, 36), PlaceRef(kTable, 155, 47)},
    {PlaceRef(kTable, 157, 36), PlaceRef(kTable, 157, 47)},
}};

// Adds to the sums without clearing them, so that FirstCall can run it once per activity after
// setting CurrentCompany.
void AddSources(FormsProgram& program, ActivityTotalsState& totals) {
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j < kColumns; ++j)
      if (kSources[i][j] != 0) totals.sums[i][j] += ArchiveValue(program, kSources[i][j]);
}

void FirstCall(FormsProgram& program, FormState& s, FormText& t, ActivityTotalsState& totals) {
  Library& lib = program.lib;
  // The saved number is also the mark by which R8901 knows that the first call has run, so it has
  // to be non-zero.
  totals.savedActivity = s[CurrentActivity];
  totals.sums = {};
  if (s[ActivityCount] == 0) {
    AddSources(program, totals);
  } else {
    const std::int16_t file = s[RecordFileNo];
    s[RecordFileNo] = kArchiveFile;
    int first = 0;
    for (int k = 1; k <= kMostActivities; ++k) {
      // ActivityCount steps back from the current list row to the one before activity 1. With list
      // record 12 and a count of 2, k = 1 reads record 11 and k = 2 record 12.
      const int record = s[ListRecordHigh] * 1000 + s[ListRecordLow] - s[ActivityCount] + k;
      RecordNumberCode::Decode(record).Into(s);
      R1001(lib, s, t);
      const std::string& list = t[RecordText];
      // The activities must be numbered 1, 2, 3 without a gap in column 31. The first record that
      // is short, lies in a table above 09 or has another mark ends the list.
      if (list.size() < kArchiveRecordLength || text::FieldOf(list, 9, 2) > "09" ||
          text::FieldOf(list, kActivityColumn, 1)[0] != static_cast<char>('0' + k))
        break;
      // The block number stands low byte first: bytes 5 and 1 give 5 + 256 = 261.
      const int block = static_cast<unsigned char>(list[kBlockColumn - 1]) |
                        static_cast<unsigned char>(list[kBlockColumn]) << 8;
      if (first == 0) first = block;
      lib.shared.CurrentCompany = ClampInt16(block);
      AddSources(program, totals);
    }
    s[RecordFileNo] = file;
    // With no activity row found, the current company stays as it was and the sums written are
    // zero.
    if (first != 0) {
      lib.shared.CurrentCompany = ClampInt16(first);
      s[CurrentActivity] = ClampInt16(first);
    }
  }
  for (int j = 0; j < kColumns; ++j) {
    // Row 3 must be copied before the next line overwrites it with the difference.
    totals.sums[2][j] = totals.sums[3][j];
    totals.sums[3][j] = totals.sums[2][j] - totals.sums[1][j];
  }
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j < kColumns; ++j) WriteArchiveNumber(program, s, t, kDestinations[i][j], totals.sums[i][j], kBlankZero);
}

void SecondCall(FormsProgram& program, FormState& s, FormText& t, ActivityTotalsState& totals) {
  // The fields are written while the first activity is still current; the return to the saved one
  // comes after them.
  if (s[StoreFlag] != 0) {
    WriteArchiveNumber(program, s, t, PlaceRef(kTable, 51, 14), ArchiveValue(program, PlaceRef(kTable, 51, 50)));
    WriteArchiveText(program, s, t, PlaceRef(kTable, 51, 62), "");
    const double due = ArchiveValue(program, PlaceRef(kTable, 51, 25));
    WriteArchiveNumber(program, s, t, PlaceRef(kTable, 78, 47), due);
    // An amount of zero or less leaves nothing due, so the two fields that go with it are emptied.
    if (due <= 0) {
      WriteArchiveText(program, s, t, PlaceRef(kTable, 51, 36), "");
      WriteArchiveText(program, s, t, PlaceRef(kTable, 51, 73, 8), "");
    }
  }
  program.lib.shared.CurrentCompany = ClampInt16(totals.savedActivity);
  s[CurrentActivity] = ClampInt16(totals.savedActivity);
  // Back to zero, so that the next R8901 counts as a first call again.
  totals.savedActivity = 0;
}

}  // namespace

void R8901(FormsProgram& program, FormState& s, FormText& t) {
  ActivityTotalsState& totals = program.lib.ProgramModule<ActivityTotalsState>();
  if (totals.savedActivity == 0)
    FirstCall(program, s, t, totals);
  else
    SecondCall(program, s, t, totals);
}

}  // namespace kevul
