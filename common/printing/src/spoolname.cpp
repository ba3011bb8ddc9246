#include "spoolname.h"

#include "common/text/numtext.h"
#include "common/text/picture.h"

namespace kevul {

namespace {
// The file number's code of FixedWidthNumber: three digits, zero-filled.
constexpr std::int16_t kFileNumberCode = 103;
}  // namespace

std::string NextSpoolFileName(const std::string& name) {
  const std::size_t n = name.size();
  const std::string number = n >= 3 ? name.substr(n - 3) : name;
  std::int16_t code = kFileNumberCode;
  return name.substr(0, n - number.size()) + FixedWidthNumber(ReadDecimal(number) + 1, code);
}

}  // namespace kevul
