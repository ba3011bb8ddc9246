// Italian province codes and the provinces of postal codes (CAP).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/base/blocks.h"

namespace kevul {

// 0 when the two letters are a known province, 99 when not.
std::int16_t ProvinceCodeStatus(std::string_view code);
// The province of a five-digit postal code; two blanks when it has none.
std::string ProvinceOfCap(std::string_view cap);

// FieldText of two characters: StatusCode 0 (known province) or 99; of five
// characters: FieldDisplay = its province (StatusCode unchanged); blanks:
// StatusCode 2; any other length changes nothing.
void CheckProvinceCap(SharedBlock& shared, EditorBlock& editor);

}  // namespace kevul
