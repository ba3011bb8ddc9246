// The telematic registers: one a kind of telematic file, in the current
// folder, "KEVULIVA.USE" for the VAT return (kind letter "A", chosen when
// RegisterKind is 2) and "KEVULENT.USE" for the ENT communication ("C", any
// other kind). Random files of 352-byte records, open as file 3 with its
// record buffer in FormText(63).
//
// Record 1, the filer record:
//   1-3      " 10" in a new register
//   1-305    the filer's fields (the filer pages)
//   306-321  the filer's tax identifier
//   322-332  blank
//   333-340  name of the last file built ("________" none); 341 "X" = build
//            it again
//   342-349  name proposed for a new file; 350 "X" = build a new one
//   351-352  CR LF
// File names: "IV" + the kind letter + yy + "_" + two digits, yy the last
// two digits of TaxYear + 1.
// Records 2 on: the log, 11 lines of 32 bytes a record: the file's name in
// columns 1-8, its date day/month/year from column 10 ("/" in columns 12
// and 15, the two-digit year in 16-17), time, counts, CR LF. The log ends at
// the first line without "/" in its column 15.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

inline constexpr int kRegisterFile = 3;
inline constexpr int kRegisterRecordLength = 352;
inline constexpr int kRegisterLogLine = 32;
inline constexpr std::int16_t kVatReturnRegister = 2;
inline constexpr std::int16_t kCommunicationRegister = 1;
inline constexpr std::string_view kVatReturnRegisterFile = "KEVULIVA.USE";
inline constexpr std::string_view kCommunicationRegisterFile = "KEVULENT.USE";

// Opens the register of RegisterKind as file 3 and leaves record 1 in
// FormText(63) (callers write it back themselves): a missing register is
// made, a short one has its record 1 completed, names of another year are
// forgotten, and a log that belongs to another year is started afresh
// (record 1 kept). StatusCode tells a failed open.
void OpenUseRegister(Library& lib, FormState& state, FormText& text);

// OpenUseRegister of the register `kind`, whatever RegisterKind holds (the
// print range may have left a 2 there); RegisterKind is put back.
void OpenRegisterOfKind(Library& lib, FormState& state, FormText& text, std::int16_t kind);

}  // namespace kevul
