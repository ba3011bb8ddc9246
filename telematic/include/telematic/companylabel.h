// How a company is named on the message line and in the telematic files:
// its six-digit accounting code as "ddd.ddd" and a blank, then its name
// without trailing blanks; a company without such a code by its name alone.
#pragma once

#include <string>
#include <string_view>

namespace kevul {

std::string CompanyLabel(std::string_view code, std::string_view name);

}  // namespace kevul
