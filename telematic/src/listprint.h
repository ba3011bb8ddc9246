// What the operations program's printed lists share: a line sent to the
// printer, the printer's state after it, and a text laid into a line.
#pragma once

#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/text/dates.h"

namespace kevul::listprint {

inline void Print(Library& lib, std::string text) {
  lib.shared.PrintCommand = printcmd::kPrint;
  lib.editor.PrintText = std::move(text);
  PrintLine(lib);
}

// True when the printer stopped the list (not ready, interrupted, an error).
inline bool PrinterStopped(const Library& lib) { return lib.shared.StatusCode > printstate::kPrinting; }

// The text at a column (1-based), the line lengthened when it does not fit.
inline void Put(std::string& line, int column, std::string_view text) {
  const auto at = static_cast<std::size_t>(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// Today as the lists' headers show it, and the time as hh:mm.
inline std::string TodayShown(Library& lib) {
  const std::string date = lib.platform.clock().DateText();  // MM-DD-YYYY
  return ShowDate(date.substr(3, 2) + date.substr(0, 2) + date.substr(8, 2));
}
inline std::string TimeShown(Library& lib) { return lib.platform.clock().TimeText().substr(0, 5); }

}  // namespace kevul::listprint
