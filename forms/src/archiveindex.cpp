/*
 * Turns the directory at the front of an archive into the table bases and list positions by which
 * records are found. ReadArchiveIndex adds up the row counts of the directory's groups, and
 * UseArchiveIndex puts the result into the shared block, where TableBase and ArchiveRecordNumber
 * take it up.
 */
#include "forms/archiveindex.h"

#include "common/base/blocks.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "forms/archive.h"

namespace kevul {

namespace {

constexpr int kGroupsFrom = 14, kGroupLength = 5, kLastGroupColumn = 74;
constexpr int kFirstCompanyTable = 10;
constexpr int kBlockSizeByte = 198;
constexpr int kListOffsetBack = 8;

// Low byte first, the order in which TableBase reads it.
void PutBase(std::string& bases, int at, std::int32_t value) {
  const auto v = static_cast<std::uint16_t>(WrapInt16(value));
  bases[static_cast<std::size_t>(at)] = static_cast<char>(v & 0xFF);
  bases[static_cast<std::size_t>(at + 1)] = static_cast<char>(v >> 8);
}

}  // namespace

bool ReadArchiveIndex(std::string_view archive, ArchiveIndex& out) {
  out = {};
  std::int32_t count = 0, blockSize = 0;
  int listRows = 0;
  bool directory = false;
  for (std::size_t at = 0; at + kArchiveRecordLength <= archive.size(); at += kArchiveRecordLength) {
    const std::string_view r = archive.substr(at, kArchiveRecordLength);
    const int table = text::TwoDigitValue(r, 8);
    // The index ends at the first record without "X" or with a table number outside 0 to 9, so the
    // company blocks are not read.
    if (r[0] != 'X' || table < 0 || table > 9) break;
    if (table == 0) {
      directory = true;
      for (int column = kGroupsFrom; column <= kLastGroupColumn; column += kGroupLength) {
        const std::string group = text::FieldOf(r, column, kGroupLength);
        if (group[0] == ' ') break;
        const int t = text::TwoDigitValue(group);
        const auto n = static_cast<std::int32_t>(ReadDecimal(group.substr(2)));
        count += n;
        // The count so far is the base of the next table, t + 1. With 3 rows in group 0 and 1 in
        // group 1, table 1 gets base 3 and table 2 base 4. Table 99 is left out because its place,
        // byte 198, holds the block size.
        if (t >= 0 && t < 99) PutBase(out.quadroBases, 2 * t, count);
        if (t >= kFirstCompanyTable) blockSize += n;
      }
    } else if (table >= 2) {
      ++listRows;
    }
  }
  PutBase(out.quadroBases, kBlockSizeByte, blockSize);
  std::int32_t listBase = 0, markerBase = 0;
  TableBase(out.quadroBases, 2, listBase);
  TableBase(out.quadroBases, 1, markerBase);
  out.blockSize = WrapInt16(blockSize);
  out.listOffset = ClampInt16(listBase - kListOffsetBack);
  out.companyCount = ClampInt16(listRows);
  // Equal bases mean that table 1 has no row, and the record is then 0.
  out.listRecord = ClampInt16(listBase > markerBase ? markerBase + 1 : 0);
  return directory;
}

void UseArchiveIndex(SharedBlock& shared, const ArchiveIndex& index) {
  shared.QuadroBases = index.quadroBases;
  shared.CompanyBlockSize = index.blockSize;
  shared.CompanyListOffset = index.listOffset;
  shared.CompanyCount = index.companyCount;
  shared.ListRecord = index.listRecord;
}

}  // namespace kevul
