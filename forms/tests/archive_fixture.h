// A headless forms program over a small forms archive built record by
// record: file 2 open on C:\KEVULARC with ArchiveRecord bound to it.
//
// Layout: record 1 directory, table 02 (company list) rows 1-3 at records
// 2-4, then one company block of 323 records: table 20 rows 1-160, table 21
// rows 1-105, table 23 rows 1-3, table 60 rows 1-45, table 61 rows 1-10.
// Two company blocks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/archive.h"
#include "headless_forms.h"

namespace kevul::testsupport {

struct TableSpan {
  int table;
  int base;
  int rows;
};

inline constexpr TableSpan kFixtureTables[] = {{2, 1, 3},      {20, 4, 160},  {21, 164, 105},
                                               {23, 269, 3},   {60, 272, 45}, {61, 317, 10}};
inline constexpr int kFixtureBlockSize = 323;
inline constexpr int kFixtureBlocks = 2;
inline constexpr int kFixtureRecords = 4 + kFixtureBlockSize * kFixtureBlocks;

// Two digits of a small number, as keys write them.
inline std::string Two(int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }
inline std::string Three(int n) { return static_cast<char>('0' + n / 100 % 10) + Two(n % 100); }

// An 80-character record: the index mark, its key, and data from column 14.
inline std::string ArchiveRow(int table, int row, std::string_view data = {}, bool indexed = false) {
  std::string r(80, ' ');
  if (indexed) r[0] = 'X';
  r.replace(8, 5, Two(table) + Three(row));
  r.replace(13, std::min<std::size_t>(data.size(), 67), data.substr(0, 67));
  return r;
}

inline std::string QuadroBasesOf(int blockSize) {
  std::string q(200, '\0');
  for (const TableSpan& t : kFixtureTables) {
    q[static_cast<std::size_t>(2 * t.table - 2)] = static_cast<char>(t.base & 0xFF);
    q[static_cast<std::size_t>(2 * t.table - 1)] = static_cast<char>(t.base >> 8);
  }
  q[198] = static_cast<char>(blockSize & 0xFF);
  q[199] = static_cast<char>(blockSize >> 8);
  return q;
}

// The record number of a row of a fixture table in company block 1.
inline int FixtureRecord(int table, int row) {
  for (const TableSpan& t : kFixtureTables)
    if (t.table == table) return t.base + row;
  return 0;
}

struct ArchiveFixture : HeadlessFormsFixture {
  ArchiveFixture() {
    records.push_back(ArchiveRow(0, 1, "02003200160211052605005", true));
    for (int block = 1; block <= kFixtureBlocks; ++block)
      for (const TableSpan& t : kFixtureTables) {
        if (t.table < 10 && block > 1) continue;
        for (int r = 1; r <= t.rows; ++r) records.push_back(ArchiveRow(t.table, r, {}, t.table < 10));
      }
    shared.QuadroBases = QuadroBasesOf(kFixtureBlockSize);
    shared.CompanyBlockSize = kFixtureBlockSize;
    shared.CurrentCompany = 1;
  }
  // Record number n (from 1) of the archive before it is written out.
  std::string& Record(int n) { return records[static_cast<std::size_t>(n - 1)]; }
  // Puts data at a column of a record.
  void Put(int n, int column, std::string_view data) { Record(n).replace(static_cast<std::size_t>(column - 1), data.size(), data); }

  // Writes the archive (cut to `bytes` when given) and opens it as file 2.
  void Open(std::size_t bytes = std::string::npos) {
    std::string all;
    for (const std::string& r : records) all += r;
    folder.Write("KEVULARC", all.substr(0, bytes));
    OpenSpec spec;
    spec.mode = FileMode::Random;
    spec.recordLength = kArchiveRecordLength;
    ASSERT_EQ(platform->files.Open(kArchiveFile, "C:\\KEVULARC", spec), DosError::None);
    ASSERT_EQ(platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord), DosError::None);
  }
  // Record n as the file holds it now.
  std::string FileRecord(int n) {
    return folder.Read("KEVULARC").substr(static_cast<std::size_t>(n - 1) * 80, 80);
  }
  std::string FileText() { return folder.Read("KEVULARC"); }

  std::vector<std::string> records;
};

}  // namespace kevul::testsupport
