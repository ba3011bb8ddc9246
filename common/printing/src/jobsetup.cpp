/*
 * Starts a print job by handing PrintLine the port, the printer kind and, for kinds above plain
 * text, a set-up string, stopping at the first step whose StatusCode passes kPrinting.
 */
#include "common/printing/jobsetup.h"

#include <string>
#include <utility>

#include "common/base/int16.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"

namespace kevul {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kCondensedOff = '\x12';
constexpr int kPageLengthCharacter = 3;  // in the dot-matrix set-up, from 0
constexpr int kStandardPageLength = 66, kLongestPageLength = 255;

bool Send(Library& lib, int command, std::string text) {
  lib.shared.PrintCommand = ClampInt16(command);
  lib.editor.PrintText = std::move(text);
  PrintLine(lib);
  return lib.shared.StatusCode <= printstate::kPrinting;
}

}  // namespace

bool SetUpPrinterForJob(Library& lib, int port, int kind, int laserSubKind, int pageLength) {
  if (port > 0 && !Send(lib, port, {})) return false;
  // The sub-kind picks the job start in ToPclLine's table: 1 gives ESC 28, the start with PJL.
  const bool sent = kind == printcmd::kPcl ? Send(lib, kind, std::string(1, kEsc) + static_cast<char>(laserSubKind + kEsc))
                                           : Send(lib, kind + printcmd::kReturnOnly, {});
  if (!sent) return false;
  if (kind <= printcmd::kPlainText) return true;
  std::string setUp = std::string(1, kCondensedOff) + kEsc + "CB" + kEsc + "2" + kEsc + "O" + kEsc + "F";
  // The length travels as one character, so 72 turns "CB" into "CH"; outside 66 to 255 the "B",
  // which is 66, stays.
  if (pageLength >= kStandardPageLength && pageLength <= kLongestPageLength)
    setUp[kPageLengthCharacter] = static_cast<char>(pageLength);
  return Send(lib, printcmd::kPrint, setUp);
}

}  // namespace kevul
