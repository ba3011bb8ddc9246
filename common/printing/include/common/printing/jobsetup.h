// The set-up of a printer at the start of a job, which every program that
// prints through the driver makes alike.
#pragma once

#include <string_view>

namespace kevul {

// The marker record that sets the plain-text filter to mode 27 (page breaks
// kept as they are) for a print written to a text file.
inline constexpr std::string_view kPlainTextMarker27 = "\x87\x87\x0c\x1b\x87\x87";

struct Library;

// Sends the set-up of a job through PrintLine:
//   1. port 1-3 (when above 0): selects and tests the printer; the DOS
//      device of the port takes lines of any width;
//   2. the print kind: the PCL kind (-5) with ESC and the character of the
//      laser sub-kind + 27; any other kind switched without printing;
//   3. for the dot-matrix kinds (above -6): condensed off, page length,
//      line spacing 1/6 inch, no skip over the perforation, emphasized off;
//      pageLength 66-255 replaces the standard 66 lines (0: the standard).
// False at the first step the printer did not answer (StatusCode above
// 101), the later steps not sent.
bool SetUpPrinterForJob(Library& lib, int port, int kind, int laserSubKind, int pageLength);

}  // namespace kevul
