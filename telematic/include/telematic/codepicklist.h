// The code pick list KETAB10.LST (file 4, 32-byte records), built anew at
// every run from the code table KETAB10 (file 5): one record a line of the
// table whose first character is above a blank and whose column 22 is "-".
// A record is the line from its column 22 on, cut or padded to 29
// characters (with "sede " in its columns 9-13, column 12 becomes "i"),
// then the line's first three characters, the code.
#pragma once

#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct OperationsProgram;

inline constexpr int kCodePickFile = 4, kCodeTableFile = 5;
inline constexpr int kCodePickRecordLength = 32;

struct CodePickListState {
  bool built = false;
  int count = 0;
};

// The record of a line of KETAB10, or "" when the line gives none.
std::string CodePickRecord(std::string_view line);

// R0017: the list built at the first map line read of the run (KETAB10
// missing: an empty list and its message); every call sets EntryCount.
void BuildCodePickList(OperationsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
