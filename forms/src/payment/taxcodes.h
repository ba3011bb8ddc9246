// The tax codes of the payment forms, looked up in KETAB10 with the
// program's own look-up state (kept for the run in the library context).
#pragma once

#include <string>
#include <string_view>

#include "common/text/tablecode.h"

namespace kevul {

struct Library;

namespace payment {

// The entry of `code` in section `section` (two digits) of KETAB10.
TableCodeAnswer FindTaxCode(Library& lib, std::string section, std::string_view code);

}  // namespace payment
}  // namespace kevul
