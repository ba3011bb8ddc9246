// The routines of the pages the operations program edits: the archive records, the telematic filer pages, and the three that do nothing.
#pragma once

#include "routines/routinegroup.h"

namespace kevul::oproutines {

inline constexpr Group<0> kOperationsPages{};

}  // namespace kevul::oproutines
