#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "forms/formsroutines.h"
#include "headless_forms.h"
#include "forms/places.h"
#include "forms/routinenumbers.h"

namespace kevul {
namespace {

template <std::size_t N>
std::array<int, 10> PerPhase(const std::array<std::int16_t, N>& numbers) {
  std::array<int, 10> out{};
  for (int n : numbers) ++out[static_cast<std::size_t>(n / 1000)];
  return out;
}

TEST(RoutineNumbers, TheFormsProgramList) {
  EXPECT_TRUE(std::is_sorted(kFormsProgramRoutineNumbers.begin(), kFormsProgramRoutineNumbers.end()));
  EXPECT_EQ(std::adjacent_find(kFormsProgramRoutineNumbers.begin(), kFormsProgramRoutineNumbers.end()),
            kFormsProgramRoutineNumbers.end());
  EXPECT_EQ(PerPhase(kFormsProgramRoutineNumbers), (std::array<int, 10>{16, 2, 1, 22, 5, 19, 17, 39, 25, 3}));
}

TEST(RoutineNumbers, TheFormsProgramsTableHoldsOnlyItsNumbers) {
  const auto entries = FormsRoutineEntries();
  ASSERT_FALSE(entries.empty());
  for (const auto& e : entries) {
    EXPECT_TRUE(std::binary_search(kFormsProgramRoutineNumbers.begin(), kFormsProgramRoutineNumbers.end(), e.number))
        << e.number;
    EXPECT_NE(e.run, nullptr) << e.number;
  }
  // The record routines, the checks, the page calculator; the company
  // list, the print requests and options, the page keys and the search.
  const std::int16_t expected[] = {1001, 1002, 2001, 7901, 8001, 8004, 1,    2,    3,    4,    5,    6,
                                   7,    3001, 6902, 8017, 9001, 3007, 5902, 6002, 7005, 7080, 7081, 7082,
                                   8016, 8031, 9004, 9901};
  for (std::int16_t n : expected)
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [n](const auto& e) { return e.number == n; })) << n;
}

TEST(ProgramPlaces, APlaceOfOneProgramMayNotTakeASharedOne) {
  static_assert(OwnStatePlacesFit(std::array{PlaceSpan{475, 5}}));
  static_assert(!OwnStatePlacesFit(std::array{PlaceSpan{SavedListPosition.index + 3, 1}}), "inside a shared span");
  static_assert(!OwnStatePlacesFit(std::array{PlaceSpan{FieldError.index, 1}}), "an engine place");
  static_assert(!OwnStatePlacesFit(std::array{PlaceSpan{540, 5}}), "past the last place");
  static_assert(!OwnStatePlacesFit(std::array{PlaceSpan{480, 2}, PlaceSpan{481, 1}}), "two own places overlap");
  static_assert(OwnTextPlacesFit(std::array{PlaceSpan{90, 10}, PlaceSpan{195, 2}}));
  static_assert(!OwnTextPlacesFit(std::array{PlaceSpan{185, 10}}), "runs into the engine's texts");
  static_assert(!OwnTextPlacesFit(std::array{PlaceSpan{SavedEntryTexts.index + 4, 1}}));
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// The request page of the list is shown by both programs and names only
// routines both hold: the forms program runs its own request routines in
// their place there, and nowhere else.
class RequestPageStandIns : public testsupport::HeadlessFormsFixture {};

TEST_F(RequestPageStandIns, TheSharedNumbersRunTheRequestRoutinesOnTheRequestPagesOnly) {
  FormsProgram program(*lib);
  FormsRoutineTable table(program);
  FormState s;
  FormText t;
  s[PrintList] = 1;
  s[FieldWord(5)] = 5005;  // the reserved field, inhibited by R5902
  s[MapNumber] = 202;
  EXPECT_TRUE(table.Run(5901, s, t));
  EXPECT_EQ(s[FieldWord(5)], -5005);
  s[FieldWord(5)] = 5005;
  s[MapNumber] = 2001;
  table.Run(5901, s, t);  // the form pages' own routine of that number, when the program has it
  EXPECT_EQ(s[FieldWord(5)], 5005);
}

}  // namespace
}  // namespace kevul
