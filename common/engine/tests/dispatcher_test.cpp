/*
 * Checks how CallRoutine turns the number in RoutineCode into a call from a program's routine
 * table, and what the operator sees when the table has no such number. The routines leave traces
 * in the state and text arrays, which shows that they worked on the engine's own data. A last test
 * checks at compile time that a table matches its list of numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/engine/formengine.h"
#include "library_fixture.h"

using namespace kevul;
using testsupport::HeadlessLibrary;

namespace {

// A program with a few routines that leave their number in the arrays.
struct TestProgram {
  int calls = 0;
};

void Mark(TestProgram& p, FormState& s, FormText& t) {
  ++p.calls;
  // The code is copied back as it stands, phase included, so 12005 returns as 12005 although
  // routine 5 ran.
  s[RoutineResult] = static_cast<std::int16_t>(s[RoutineCode]);
  t[SearchText] = "ran";
}

constexpr RoutineEntry<TestProgram> kTable[] = {{5, Mark}, {1001, Mark}, {7005, Mark}, {9901, Mark}};
static_assert(IsSortedTable(kTable));

// The order of the members matters: routines refers to program, and e to the library and routines,
// so each is built after what it uses.
struct Fixture {
  HeadlessLibrary h;
  TestProgram program;
  ProgramRoutines<TestProgram> routines{program, kTable};
  FormEngine e{*h.lib, routines};
  bool Call(int code, int step = 0) {
    e.state[RoutineCode] = static_cast<std::int16_t>(code);
    e.state[EngineStep] = static_cast<std::int16_t>(step);
    return CallRoutine(e);
  }
};

}  // namespace

TEST(CallRoutine, ANumberReachesItsRoutineWithTheArrays) {
  struct Case {
    int code;
    int runs;  // the routine number that runs
  };
  const Case cases[] = {{5, 5}, {12005, 5} /* phase 12 is phase 0 */, {1001, 1001}, {7005, 7005}, {9901, 9901}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Fixture f;
    ASSERT_TRUE(f.Call(c.code));
    EXPECT_EQ(f.program.calls, 1);
    EXPECT_EQ(RoutineLookupNumber(c.code), c.runs);
    EXPECT_EQ(f.e.state[RoutineResult], static_cast<std::int16_t>(c.code));
    EXPECT_EQ(f.e.text[SearchText], "ran");
    EXPECT_FALSE(f.e.ended);
  }
}

TEST(CallRoutine, ANumberWithoutARoutineStopsTheProgram) {
  struct Case {
    int code, step;
    const char* line;
  };
  // The number is shown in four digits, and -5 appears as 9995, which is 10000 - 5. A negative
  // step puts its sign where the blank stands otherwise.
  const Case cases[] = {
      {7027, 12, "********* Fase 12 : routine R7027 non prevista"},
      {4001, 3, "********* Fase 3 : routine R4001 non prevista"},
      {0, 2, "********* Fase 2 : routine R0000 non prevista"},
      {-5, 2, "********* Fase 2 : routine R9995 non prevista"},
      {1005, -1, "********* Fase-1 : routine R1005 non prevista"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Fixture f;
    // Text away from the message row makes the clearing of the screen visible.
    f.h.screen().PrintAt(10, 1, "page text");
    EXPECT_FALSE(f.Call(c.code, c.step));
    EXPECT_TRUE(f.e.ended);
    EXPECT_EQ(f.program.calls, 0);
    EXPECT_EQ(f.h.Row(1), (c.line + std::string(80, ' ')).substr(0, 80));
    EXPECT_EQ(f.h.Row(10), std::string(80, ' ')) << "the screen is cleared";
    EXPECT_EQ(f.h.Attr(1, 1), MakeAttribute(14, 0));
    // Together with the first cell, the last one shows that the colour covers the screen and not
    // just the message.
    EXPECT_EQ(f.h.Attr(25, 80), MakeAttribute(14, 0));
  }
}

TEST(RoutineNumbers, ATableCoversItsListOnlyWithEveryNumberOnceAndNoOther) {
  // The programs' tables hold lambdas: the check must stay a constant
  // expression with them.
  constexpr auto kRun = [](TestProgram& p, FormState& s, FormText& t) { Mark(p, s, t); };
  constexpr std::array<std::int16_t, 3> kList{9, 10, 12};
  constexpr RoutineEntry<TestProgram> kAll[] = {{9, kRun}, {10, kRun}, {12, kRun}};
  constexpr RoutineEntry<TestProgram> kMissing[] = {{9, kRun}, {12, kRun}};
  constexpr RoutineEntry<TestProgram> kExtra[] = {{9, kRun}, {10, kRun}, {11, kRun}, {12, kRun}};
  // As long as the list, so a comparison of lengths alone would accept it; 13 stands in place of
  // 12.
  constexpr RoutineEntry<TestProgram> kOther[] = {{9, kRun}, {10, kRun}, {13, kRun}};
  constexpr RoutineEntry<TestProgram> kRepeated[] = {{9, kRun}, {10, kRun}, {10, kRun}};
  // Holds exactly the listed numbers and fails by its order alone.
  constexpr RoutineEntry<TestProgram> kUnsorted[] = {{10, kRun}, {9, kRun}, {12, kRun}};
  static_assert(CoversExactly(kAll, kList));
  static_assert(!CoversExactly(kMissing, kList));
  static_assert(!CoversExactly(kExtra, kList));
  static_assert(!CoversExactly(kOther, kList));
  static_assert(!CoversExactly(kRepeated, kList));
  static_assert(!CoversExactly(kUnsorted, kList));
}
