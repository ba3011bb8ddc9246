// KEVUL7, the archive transfer program: runs the accounting product's
// transfer batch "\VIVIR\KEDROTRA.BAT" on the current drive, which writes
// Vendomar's import file d:\QARN-PLT\yyyy\IVA-yyyy\IMPOR*.TXT, waits until
// that file is there and not empty, and chains back to KEVUL with the result
// in the shared block:
//
//   ReturnStatus     in: -101 (transfer asked for; anything else ends the
//                    program at once). Out: -101 done, -102 the batch is
//                    missing or did not finish (no "Fin" at row 2).
//   TransferYear     the year of the system date, four digits
//   ParameterRecord  column 81 set to "*"
//   NextProgram 0, CurrentProgram 7, chain to "KEVUL" in the current folder.
//
// The program draws its few status lines itself and uses no module of the
// common library.
#pragma once

#include <string>
#include <string_view>

#include "common/base/blocks.h"
#include "common/frame/program.h"
#include "platform/platform.h"

namespace kevul {

inline constexpr std::int16_t kTransferRequested = -101;
inline constexpr std::int16_t kTransferFailed = -102;

// The batch and its import file, as DOS paths on a drive ("C:").
std::string TransferBatchPath(std::string_view drive);
std::string TransferBatchCommand(std::string_view drive);
std::string ImportFilePattern(std::string_view drive, std::string_view year);

ProgramOutcome TransferProgram(Platform& platform, SharedBlock& shared);

}  // namespace kevul
