// The index of a forms archive, built from its directory records (table 00:
// groups of five characters from column 14, table and its number of
// records) and its company list, as the start programs hand it to the
// programs in the shared block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

struct SharedBlock;

struct ArchiveIndex {
  std::string quadroBases = std::string(200, '\0');
  std::int16_t blockSize = 0;     // records of one company block
  std::int16_t listOffset = 0;    // list entry n is record listOffset + 8 + n
  std::int16_t companyCount = 0;  // rows of the company list
  std::int16_t listRecord = 0;    // row 1 of table 01: the open-form marker
};

// The index of the archive's bytes (80-byte records): the records read from
// record 1 while column 1 is "X" and the table (columns 9-10) is at most 09.
// Each group adds its number of records to a running count, which becomes
// the base of the next table; the groups of tables above 09 make the block
// size. False when the records hold no directory.
bool ReadArchiveIndex(std::string_view archive, ArchiveIndex& out);

// Puts the index into the shared block.
void UseArchiveIndex(SharedBlock& shared, const ArchiveIndex& index);

}  // namespace kevul
