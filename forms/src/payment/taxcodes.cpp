/*
 * Looks a tax code up through tables and a context that the first call builds and later calls
 * reuse. The tables must be made before the context, which is built from them, and its message
 * callback holds a reference to the library.
 */
#include "payment/taxcodes.h"

#include <memory>

#include "common/files/codetablefiles.h"
#include "common/frame/library.h"
#include "common/screen/message.h"

namespace kevul::payment {

namespace {

struct TaxCodeTables {
  std::unique_ptr<DosCodeTables> files;
  std::unique_ptr<TableCodeContext> context;
};

}  // namespace

TableCodeAnswer FindTaxCode(Library& lib, std::string section, std::string_view code) {
  TaxCodeTables& t = lib.ProgramModule<TaxCodeTables>();
  if (!t.context) {
    t.files = std::make_unique<DosCodeTables>(lib);
    t.context = std::make_unique<TableCodeContext>(
        TableCodeContext{*t.files, lib.platform.tones(), [&lib](SharedBlock&) { ShowMessage(lib); }, {}});
  }
  return FindTableCode(lib.shared, *t.context, section, code);
}

}  // namespace kevul::payment
