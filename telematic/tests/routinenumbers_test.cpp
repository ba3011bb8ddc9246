/*
 * Guards the list of routine numbers by its order, its uniqueness and its count per thousand, so
 * that an added or lost number shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "telematic/places.h"
#include "telematic/routinenumbers.h"

namespace kevul {
namespace {

TEST(RoutineNumbers, TheOperationsProgramList) {
  std::array<int, 10> perPhase{};
  // Number 8709 counts in place 8; a number of 10000 or more would fall outside the array.
  for (int n : kOperationsProgramRoutineNumbers) ++perPhase[static_cast<std::size_t>(n / 1000)];
  EXPECT_TRUE(std::is_sorted(kOperationsProgramRoutineNumbers.begin(), kOperationsProgramRoutineNumbers.end()));
  // Equal numbers are neighbours only in a sorted list, so this rests on the check before it.
  EXPECT_EQ(std::adjacent_find(kOperationsProgramRoutineNumbers.begin(), kOperationsProgramRoutineNumbers.end()),
            kOperationsProgramRoutineNumbers.end());
  EXPECT_EQ(perPhase, (std::array<int, 10>{3, 2, 1, 3, 0, 3, 4, 2, 17, 2}));
  static_assert(LinkResultCode == FieldError, "the operations program's result shares the field error's place");
}

}  // namespace
}  // namespace kevul
