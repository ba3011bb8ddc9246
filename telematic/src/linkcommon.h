// What the two operations of the accounting link share: the company range
// of an operation line, the forms archive held alone, the list entry of a
// company and the text of a company on the message line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

namespace linkcommon {

inline constexpr std::int16_t kLeaveList = 5;

// Whether the operation line's box reads "[T]" (all companies).
bool AllCompanies(const FormText& text);

// The list entry that the forms program saved (its first entry and offset).
int SavedEntry(const FormState& state);

// The forms archive opened again as file 2: alone (false when others hold
// it) or shared.
bool ReopenArchiveAlone(Library& lib);
void ReopenArchiveShared(Library& lib);

// "ddd.ddd" of a six-digit accounting code.
std::string ShownCode(std::string_view code);

// Writes text into the company-list record of the entry last read from the
// company directory (DescTable, DescRecord) at a column.
bool PutListColumns(Library& lib, FormState& state, FormText& text, int table, int row, int column,
                    std::string_view value);

}  // namespace linkcommon
}  // namespace kevul
