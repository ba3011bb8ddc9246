// The DOS printer output service: text for PRN without a file number, as
// DOS gave every program its standard printer handle.
#include "platform/files.h"

#include "files_internal.h"

namespace kevul {

using namespace files_internal;

DosError FileTable::PrinterOutput(std::string_view text) {
  if (!standardPrinter_) {
    auto f = std::make_unique<OpenFile>();
    f->dosName = std::string(DeviceName(DosDevice::Prn));
    if (const DosError e = OpenDevice(*f, DosDevice::Prn, OpenSpec{FileMode::Output}); e != DosError::None) {
      CloseFile(*f);
      return e;
    }
    standardPrinter_ = std::move(f);
  }
  return SinkWrite(*standardPrinter_, text.data(), text.size());
}

}  // namespace kevul
