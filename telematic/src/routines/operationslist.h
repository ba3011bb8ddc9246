// The routines of the operations list: its file, the code pick list, the row's box and the chosen operation, the list's keys.
#pragma once

#include "routines/routinegroup.h"

namespace kevul::oproutines {

inline constexpr Group<0> kOperationsList{};

}  // namespace kevul::oproutines
