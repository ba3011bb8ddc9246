/*
 * Joins code and name into one label: "123456" and "ALFA  " give "123.456 ALFA". A code of another
 * length is dropped, leaving the name alone.
 */
#include "telematic/companylabel.h"

#include "common/base/textutil.h"

namespace kevul {

namespace {
constexpr std::size_t kCodeLength = 6, kCodeHalf = 3;
}

std::string CompanyLabel(std::string_view code, std::string_view name) {
  std::string label;
  if (code.size() == kCodeLength) {
    label.append(code.substr(0, kCodeHalf)).append(".").append(code.substr(kCodeHalf)).append(" ");
  }
  label.append(text::TrimRight(name));
  return label;
}

}  // namespace kevul
