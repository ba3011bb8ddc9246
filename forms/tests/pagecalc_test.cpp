/*
 * Drives the page calculator from a typed field to the stored result. A test writes a section of
 * list 5, opens the files, shows the page and then leaves a field or sends a calculation request;
 * the calculator decodes the section, runs its items in order over one running sum and stores into
 * the archive records. The decoded items stay in program.calculator between runs, so tests that
 * change the section from case to case must reset it. Results are read back from the archive, the
 * screen, the map lines and the state words.
 */
#include "forms/pagecalc.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "common/engine/formengine.h"
#include "formpage_fixture.h"

namespace kevul {
namespace {

using testsupport::FormPageFixture;

// An amount as a field of eleven characters holds it.
std::string Z(long long v) {
  // The sign takes one of the eleven places: 23 gives 00000000023 and -9 gives -0000000009. A
  // value longer than eleven characters with its sign must not be passed, as the count of zeros
  // would wrap around.
  std::string digits = std::to_string(v < 0 ? -v : v);
  digits.insert(0, 11 - digits.size() - (v < 0 ? 1 : 0), '0');
  return (v < 0 ? "-" : "") + digits;
}
// A blank field is not the same as Z(0): several operations choose between the two.
const std::string kBlank11(11, ' ');

class PageCalcTest : public FormPageFixture {
 protected:
  // Page 2021 with its section of list 5 (the items after its page mark).
  void Section(const std::string& items, const std::string& more = {}) {
    // The items follow the page mark on its line. Further lists go into `more`, each with its own
    // heading and line ends.
    Lists("list 5 pages 2021\n2021 " + items + "\n" + more);
  }
};

TEST_F(PageCalcTest, EveryOperationOfTheList) {
  // Fields missing from `before` keep the value of the original records. `changed` tells whether
  // the field left was altered, which operations 10, 11, 12 and 14 depend on.
  struct Case {
    const char* what;
    const char* items;
    std::map<int, std::string> before;
    const char* typed;  // into field 1
    bool changed;
    std::map<int, std::string> after;
  };
  // An item is its operation times 100 plus its field: 203 is operation 2 on field 3, and 1 is
  // operation 0 on field 1. Operation 5 multiplies: 3 * 2.25 = 6.75, stored as 7. Operation 7 with
  // 022 and 005 gives 1234 * 0.22 + 0.005 = 271.485, cut to 271.48. Operation 13 drops the sum of
  // 123 and goes on with the 7 of field 4, while 15 adds it: 100 + 23 + 7 = 130. A field repeated
  // at once means its next list row, six fields on, so 1 1 reads fields 1 and 7.
  const Case cases[] = {
      {"0 and 2: the sum into its target", "1 2 203", {{2, Z(23)}}, "100", true, {{3, Z(123)}}},
      {"2: 0 into a blank target leaves it blank", "1 2 203", {}, "0", true, {{3, kBlank11}}},
      {"2: 0 into a target that held a value writes zeros", "1 2 203", {{3, Z(5)}}, "0", true, {{3, Z(0)}}},
      {"2: no operand given blanks the target", "1 2 203", {{3, Z(5)}}, "", true, {{3, kBlank11}}},
      {"3: a negative sum is blank", "1 2 303", {{2, Z(-9)}, {3, Z(5)}}, "5", true, {{3, kBlank11}}},
      {"3: a positive sum is stored", "1 2 303", {{2, Z(-9)}}, "15", true, {{3, Z(6)}}},
      {"4: a negative sum is stored as its opposite", "1 2 403", {{2, Z(-9)}}, "5", true, {{3, Z(4)}}},
      {"4: a positive sum is blank", "1 2 403", {{2, Z(-9)}, {3, Z(5)}}, "15", true, {{3, kBlank11}}},
      {"5 then 8: rounded to units", "1 502 803", {{2, "00000002.25"}}, "3", true, {{3, Z(7)}}},
      {"7 then 8: K 0.005 keeps two decimals", "1 7:00/022/005:02 803", {}, "1234", true, {{3, "00000271.48"}}},
      {"7, 5 then 8: after op 5 no decimals", "1 7:00/022/005:02 502 803", {{2, Z(1)}}, "1234", true,
       {{3, Z(271)}}},
      {"9: below 50 is blank", "1 903", {{3, Z(5)}}, "49.99", true, {{3, kBlank11}}},
      {"9: 50 is stored", "1 903", {}, "50", true, {{3, Z(50)}}},
      {"10: stored while changed", "1 1003", {}, "42", true, {{3, Z(42)}}},
      {"10: not while unchanged", "1 1003", {{3, Z(5)}}, "42", false, {{3, Z(5)}}},
      {"11: blank while changed", "1 1103", {{3, Z(5)}}, "42", true, {{3, kBlank11}}},
      {"11: kept while unchanged", "1 1103", {{3, Z(5)}}, "42", false, {{3, Z(5)}}},
      {"12: the sum while changed", "1 2 1203", {{2, Z(8)}}, "42", true, {{3, Z(50)}}},
      {"12: nothing while unchanged", "1 2 1203", {{2, Z(8)}}, "42", false, {{3, kBlank11}}},
      {"13: the sum starts again", "1 2 1304 203", {{2, Z(23)}, {4, Z(7)}}, "100", true, {{3, Z(7)}}},
      {"14: the guard stops the run of a field not stored", "1 2 1404 203", {{2, Z(23)}, {4, Z(7)}}, "100",
       false, {{3, kBlank11}}},
      {"14: a stored field passes the guard", "1 2 1404 203", {{2, Z(23)}, {4, Z(7)}}, "100", true,
       {{3, Z(7)}}},
      {"15: a stored field passes and adds", "1 2 1504 203", {{2, Z(23)}, {4, Z(7)}}, "100", true,
       {{3, Z(130)}}},
      {"negative code: the operand subtracted", "1 -2 203", {{2, Z(23)}}, "100", true, {{3, Z(77)}}},
      {"0 repeated: the next list row", "1 1 203", {{7, Z(5)}}, "100", true, {{3, Z(105)}}},
      {"an archive reference as operand and target", "1 1:21/001/047:11 2:21/001/058:11", {{4, Z(11)}}, "4",
       true, {{5, Z(15)}}},
      {"a negative value fills its field with its sign", "1 203", {}, "-1234567890", true, {{3, "-1234567890"}}},
  };
  // The calculations store into the records, so each case starts again from this copy.
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    for (const auto& [field, value] : c.before) Set(field, value);
    Section(c.items);
    Open();
    ShowPage(2021);
    // The page number is the same in every case. Without this reset a trigger would run the items
    // cached from the case before.
    program.calculator = {};
    Leave(1, c.typed, c.changed);
    for (const auto& [field, value] : c.after) EXPECT_EQ(Stored(field), value) << c.what << ", field " << field;
    // Whatever the operation did, the request words and the row offset must be back at zero and
    // the page number unchanged, since the caller goes on with them.
    EXPECT_EQ(state[CalcRequest], 0) << c.what;
    EXPECT_EQ(state[CalcContinue], 0) << c.what;
    EXPECT_EQ(state[ListOffset], 0) << c.what;
    EXPECT_EQ(state[MapNumber], 2021) << c.what;
    platform->files.CloseAll();
    program.lists = {};
  }
}

TEST_F(PageCalcTest, AValueStoredIsReadBackByTheItemsAfterIt) {
  // The records of a run are read once and written once, at its end; an
  // item after a store reads what the store wrote.
  Set(2, Z(23));
  // The sum is not cleared by a store: 100 + 23 = 123 goes to field 3, and adding field 3 gives
  // 246 for field 4. The references at columns 36 and 47 are those same two fields, so field 5
  // receives 246 + 123 + 246 = 615.
  Section("1 2 203 3 204 1:21/001/036:11 1:21/001/047:11 205");
  Open();
  ShowPage(2021);
  Leave(1, "100");
  EXPECT_EQ(Stored(3), Z(123));
  EXPECT_EQ(Stored(4), Z(246));
  EXPECT_EQ(Stored(5), Z(246 + 123 + 246));
}

TEST_F(PageCalcTest, FactorFromTheMapLineOfTheField) {
  Section("1 6:50/003/001:01 803");  // the number at column 50, 3 long, / 10; K = 0.001
  Open();
  ShowPage(2021);
  // Index 49 is column 50. The text " 45" divided by 10 is the factor 4.5.
  text[MapLines(3)].replace(49, 3, " 45");
  Leave(1, "100");
  // 100 * 4.5 + 0.001, cut to the two decimals of K
  EXPECT_EQ(Stored(3), Z(450));
  // Only the map line changes here, not the section, so the factor has to be read at each run: 2 *
  // 12.3 + 0.001 = 24.601, cut to 24.60 and stored without its last zero.
  text[MapLines(3)].replace(49, 3, "123");
  Leave(1, "2");
  EXPECT_EQ(Stored(3), "000000024.6") << "2 * 12.3 + 0.001";
}

TEST_F(PageCalcTest, StoredValuesAreShownInTheirFieldsAndLines) {
  Set(2, Z(23));
  Section("1 2 203");
  Open();
  ShowPage(2021);
  Leave(1, "100");
  EXPECT_NE(platform->screen.RowText(5).find("123"), std::string::npos) << platform->screen.RowText(5);
  // Field 3 stands on row 5. Its columns 20 to 31 must be alike on the screen and in the map line,
  // or a later drawing from the line would bring back the old value.
  EXPECT_EQ(text[MapLines(5)].substr(19, 12), platform->screen.RowText(5).substr(19, 12));
  EXPECT_EQ(text[MapLines(5)].substr(80, 1), "D") << "the items of the line stay";
  EXPECT_EQ(text[EntryText], "100") << "the engine's texts come back";
}

TEST_F(PageCalcTest, FieldsNamedInPlace494AreWrittenButNotDrawnAgain) {
  Set(2, Z(23));
  // Both stores receive 123, so fields 3 and 4 differ only in whether they are drawn, on rows 5
  // and 6.
  Section("1 2 203 204");
  Open();
  ShowPage(2021);
  state[RedrawLimits] = 10303;  // field 3 alone
  Leave(1, "100");
  EXPECT_EQ(Stored(3), Z(123));
  EXPECT_EQ(platform->screen.RowText(5).find("123"), std::string::npos);
  EXPECT_NE(platform->screen.RowText(6).find("123"), std::string::npos);
}

// Field 9 holds one character of sign and field 10 the amount. In a store the amount goes without
// its sign: 100 - 300 = -200 leaves a minus in field 9 and 00000000200 in field 10.
TEST_F(PageCalcTest, ASignItemSignsTheNextOperandAndIsWrittenBesideTheNextStore) {
  struct Case {
    const char* what;
    const char* items;
    const char* sign;    // in field 9
    long long second;    // in field 2
    int field;           // the field to look at: 3, or 9 and 10 together
    const char* stored;
    char shown;          // on the sign's line, 0 = nothing to look at
  };
  // Before an operand the sign in field 9 is read: 100 - 30 = 70 or 100 + 30 = 130. Before a store
  // it is overwritten, so the old minus of the third case gives way to a plus.
  const Case cases[] = {
      {"a minus before an operand subtracts it", "1 9 110 203", "-", 0, 3, "00000000070", 0},
      {"a blank before an operand adds it", "1 9 110 203", " ", 0, 3, "00000000130", 0},
      {"a positive store writes its plus beside it", "1 2 9 210", "-", 0, 10, "+00000000100", '+'},
      {"a negative store writes its minus beside it", "1 2 9 210", " ", -300, 10, "-00000000200", '-'},
  };
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    Set(9, c.sign);
    Set(10, Z(30));
    if (c.second != 0) Set(2, Z(c.second));
    Section(c.items);
    Open();
    ShowPage(2021);
    program.calculator = {};
    Leave(1, "100");
    EXPECT_EQ(c.field == 3 ? Stored(3) : Stored(9) + Stored(10), c.stored) << c.what;
    if (c.shown != 0) {
      // Index 29 is column 30. The sign belongs to field 9 on row 11, one row above the amount it
      // goes with.
      EXPECT_EQ(platform->screen.RowText(11)[29], c.shown) << c.what << ": the sign on its own line and column";
      EXPECT_NE(platform->screen.RowText(12).find(c.shown == '+' ? "100" : "200"), std::string::npos) << c.what;
    }
    platform->files.CloseAll();
    program.lists = {};
  }
}

TEST_F(PageCalcTest, TwoDecimalPagesCutToCentsAfterATenthOfACent) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // 10.019 + 0.001 = 10.020 is stored as 10.02, while 10.005 becomes 10.006 and is cut to 10. The
  // negative amount is cut towards zero too, and closing zeros are not stored.
  const Case cases[] = {{"10.005", "00000000010"}, {"-10.005", "-0000000010"}, {"10.019", "00000010.02"},
                        {"10.5", "000000010.5"}};
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    Section("1 203");
    Open();
    ShowPage(2021, 151);
    Leave(1, c.typed);
    EXPECT_EQ(Stored(3), c.stored) << c.typed;
    platform->files.CloseAll();
    program.lists = {};
    program.calculator = {};
  }
}

TEST_F(PageCalcTest, AValueThatDoesNotFitIsNotStoredAndIsShown) {
  struct Case {
    const char* typed;
    bool fits;
    const char* stored;
  };
  // Field 11 is six characters wide and a minus counts as one: -12345 fits and -123456 does not. A
  // refused value leaves the old 000007.
  const Case cases[] = {{"123456", true, "123456"},   {"-12345", true, "-12345"}, {"1234567", false, "000007"},
                        {"-123456", false, "000007"}, {"0.5", true, "0000.5"}};
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    Set(11, "000007");
    Section("1 211");
    Open();
    ShowPage(2021);
    // A field in error computes nothing, so the 99 left by a refused value would stop the next
    // case.
    state[FieldError] = 0;
    // The message of an earlier case must not be found by ScreenShows in a case that fits.
    platform->screen.Clear();
    Leave(1, c.typed);
    EXPECT_EQ(Stored(11), c.stored) << c.typed;
    EXPECT_EQ(state[FieldError], c.fits ? 0 : 99) << c.typed;
    EXPECT_EQ(ScreenShows("eccede il campo 11"), !c.fits) << c.typed;
    platform->files.CloseAll();
    program.lists = {};
  }
}

TEST_F(PageCalcTest, WhatStartsARunAndWhatDoesNot) {
  Set(2, Z(23));
  Section("1 2 203");
  Open();
  ShowPage(2021);
  Leave(5, "9");  // not in the section
  EXPECT_EQ(Stored(3), kBlank11);
  Leave(3, "9");  // a store target of the page: the operator is typing a result
  EXPECT_EQ(Stored(3), kBlank11);
  // The typed 7 counts in place of the stored 23, and field 1 is blank, so the sum is 7.
  Leave(2, "7");  // another trigger
  EXPECT_EQ(Stored(3), Z(7));
  state[FieldError] = 3;  // a field in error computes nothing
  Leave(1, "1000");
  EXPECT_EQ(Stored(3), Z(7));
  EXPECT_EQ(state[FieldError], 3);
}

TEST_F(PageCalcTest, AOneCharacterTriggerTakesABlankOrASignOnly) {
  Set(10, Z(30));
  Section("12 210");
  Open();
  ShowPage(2021);
  // The refused X is to be replaced on the screen by this earlier value.
  text[PreviousValue] = "+";
  Leave(12, "X");
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(platform->screen.RowText(14)[19], '+') << "the old display put back";
  EXPECT_EQ(Stored(10), Z(30)) << "nothing computed";
  for (const char* typed : {" ", "+", "-", ""}) {
    // The X above left an error, and with it standing the entries below would be accepted without
    // being computed.
    state[FieldError] = 0;
    Set(10, Z(30));
    Leave(12, typed);
    EXPECT_EQ(state[FieldError], 0) << "[" << typed << "]";
  }
  EXPECT_EQ(Stored(10), kBlank11) << "computed: no operand, a blank result";
}

TEST_F(PageCalcTest, APageRequestRunsEveryItemFromTheArchive) {
  Set(1, Z(1));
  Set(2, Z(2));
  Section("1 2 203", "list 5 pages 2022\n2022 1:21/001/014:11 1:21/001/025:11 2:21/001/058:11\n");
  Open();
  ShowPage(2021);
  // With no current field there is no typed value, so both operands come from the archive: 1 + 2 =
  // 3.
  state[CurrentField] = 0;
  shared.CurrentCompany = 1;
  state[CurrentActivity] = 1;
  Calc(2021);
  EXPECT_EQ(Stored(3), Z(3));
  // Columns 14 and 25 are fields 1 and 2, and column 58 is field 5. The page on the screen stays
  // 2021 while the section of 2022 runs.
  Calc(2022);  // another page's section, through references
  EXPECT_EQ(Stored(5), Z(3));
  EXPECT_EQ(state[MapNumber], 2021);
  EXPECT_EQ(state[CalcRequest], 0);
}

TEST_F(PageCalcTest, SectionsOfOtherPagesAndChains) {
  struct Case {
    const char* what;
    std::string lists;
    std::map<int, std::string> after;
  };
  // 1705 leads from page 2021 to 2005, and 1822 to 2221. When 2005 leads back to 2021, even the
  // 206 standing before the 1705 stores nothing. Operation 19 goes on after its own page has been
  // computed, with a new sum: field 5 gets 1, not 3 + 1. On the way back it stops, but what both
  // pages stored remains.
  const Case cases[] = {
      {"17: the section of map 20nn", "list 5 pages 2021 2005\n2005 1 2 206\n2021 1705\n", {{6, Z(3)}}},
      {"18: the section of map nn21", "list 5 pages 2021\n2021 1822\nlist 5 pages 2221\n2221 1 2 206\n",
       {{6, Z(3)}}},
      {"17 back to the page: stops", "list 5 pages 2021 2005\n2005 1721\n2021 1 2 206 1705\n", {{6, kBlank11}}},
      {"19: the chain goes on with page 22 of the form",
       "list 5 pages 2021\n2021 1 2 203 1922\nlist 5 pages 2022\n2022 1:21/001/014:11 2:21/001/058:11\n",
       {{3, Z(3)}, {5, Z(1)}}},
      {"19 coming back to a page computed: stops",
       "list 5 pages 2021\n2021 1 2 203 1922\nlist 5 pages 2022\n2022 1:21/001/025:11 2:21/001/058:11 1921\n",
       {{3, Z(3)}, {5, Z(2)}}},
  };
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    Set(2, Z(2));
    Set(1, Z(1));
    Lists(c.lists);
    Open();
    ShowPage(2021);
    program.calculator = {};
    Leave(1, "1");
    for (const auto& [field, value] : c.after) EXPECT_EQ(Stored(field), value) << c.what << ", field " << field;
    EXPECT_EQ(state[MapNumber], 2021) << c.what;
    platform->files.CloseAll();
    program.lists = {};
  }
}

TEST_F(PageCalcTest, DataErrorsOfTheListComputeNothing) {
  std::string longSection;  // 108 items: 54 of field 1, 54 of field 2
  // Fields 1 and 2 alternate on purpose: a field repeated at once would be taken as its next list
  // row.
  for (int i = 0; i < 54; ++i) longSection += "1 2 ";
  struct Case {
    const char* what;
    std::string items;
    const char* message;  // empty: computed
  };
  // The refused reference would end at column 75 + 11 - 1 = 85, and the refused factor at 79 + 5 -
  // 1 = 83. Code -2501 is operation 25 on field 1, with the minus set aside.
  const Case cases[] = {
      {"110 items fit the cache", longSection + "1 203", ""},
      {"111 do not", longSection + "1 2 203", "*KEVULDAT: mappa 2021 sezione oltre 110 voci"},
      {"a reference into the company list", "1 2:02/001/014:11 203", "*KEVULDAT: mappa 2021 riferimento fuori"},
      {"a reference past column 80", "1 2:21/001/075:11 203", "*KEVULDAT: mappa 2021 riferimento fuori"},
      {"an operation above 19", "1 -2501 203", "*KEVULDAT: mappa 2021 operazione 25 non prevista"},
      {"a factor outside the map line", "1 6:79/005/000:00 803", "*KEVULDAT: mappa 2021 fattore fuori"},
  };
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    Section(c.items);
    Open();
    ShowPage(2021);
    platform->screen.Clear();
    program.calculator = {};
    Leave(1, "1");
    const bool computed = std::string(c.message).empty();
    // The 110 items read field 1 fifty-five times with the typed 1, and field 2 is blank: 55.
    EXPECT_EQ(Stored(3), computed ? Z(55) : kBlank11) << c.what;
    if (!computed) {
      EXPECT_TRUE(ScreenShows(c.message)) << c.what << ": " << platform->screen.RowText(1);
      // After an error no part of the section may stay cached, or the next trigger would run it.
      EXPECT_TRUE(program.calculator.cache.empty()) << c.what;
    }
    platform->files.CloseAll();
    program.lists = {};
  }
}

TEST_F(PageCalcTest, TheSectionIsDecodedOnceAndReleasedOnRequest) {
  Set(2, Z(2));
  Section("1 2 203");
  Open();
  ShowPage(2021);
  Leave(1, "1");
  EXPECT_EQ(Stored(3), Z(3));
  // One entry for each item: 1, 2 and 203.
  ASSERT_EQ(program.calculator.cache.size(), 3U);
  // Another list in the file: a trigger of the page runs the cached items.
  Section("1 2 204");
  Leave(1, "2");
  EXPECT_EQ(Stored(3), Z(4));
  EXPECT_EQ(Stored(4), kBlank11);
  // A field that does not start the calculation reads the section again.
  Leave(5, "9");
  Leave(1, "3");
  EXPECT_EQ(Stored(4), Z(5));
  // The release drops the items and the page number together; a page number left alone would claim
  // an empty cache as its section.
  Calc(calcrequest::kReleaseCache);
  EXPECT_TRUE(program.calculator.cache.empty());
  EXPECT_EQ(program.calculator.cachedMap, 0);
  EXPECT_EQ(state[CalcRequest], 0);
}

TEST_F(PageCalcTest, RowModeTakesTheNextRowForTheSameFieldWhateverItsOperation) {
  Set(7, Z(5));
  Section("1 1 203 203");
  Open();
  ShowPage(2021);
  // Set by hand what leaving field 1 with a changed value would give, since the request goes
  // straight to the calculator.
  state[CurrentField] = 1;
  text[EntryText] = "100";
  state[FieldChanged] = -1;
  Calc(calcrequest::kRowMode);
  EXPECT_EQ(Stored(3), Z(105));
  EXPECT_EQ(FileRecord(RecordOfField(9)).substr(35, 11), Z(105)) << "row 1 of field 3";
  EXPECT_EQ(state[ListOffset], 0);
}

TEST_F(PageCalcTest, ARoutineOfTheListRunsThroughTheProgramsTable) {
  // Item 1601 asks for routine 8901. Returning false tells the engine that the program does not
  // have it, which `present` lets the test switch during the run.
  struct Routines final : RoutineTable {
    bool Run(int number, FormState& s, FormText&) override {
      if (number != 8901 || !present) return false;
      ++calls;
      s[StoreFlag] = -1;
      return true;
    }
    bool present = true;
    int calls = 0;
  } routines;
  // The engine works with this table and the program gets a plain pointer to the engine, so both
  // locals must live through the Leave calls below.
  FormEngine engine(*lib, routines);
  program.engine = &engine;
  Set(2, Z(2));
  Section("1 2 1601 203");
  Open();
  ShowPage(2021);
  Leave(1, "1");
  EXPECT_EQ(routines.calls, 1);
  EXPECT_EQ(Stored(3), Z(3));
  EXPECT_FALSE(engine.ended);
  routines.present = false;
  // Computed, this would give 5 + 2 = 7; the 3 of the first run must stay.
  Leave(1, "5");
  EXPECT_TRUE(engine.ended) << "a routine the program does not have stops it";
  EXPECT_NE(platform->screen.RowText(1).find("routine R8901 non prevista"), std::string::npos);
  EXPECT_EQ(Stored(3), Z(3)) << "nothing more is computed";
}

TEST_F(PageCalcTest, AStatusShownBeforeSurvivesTheCalculation) {
  Set(2, Z(2));
  Section("1 2 203");
  Open();
  ShowPage(2021);
  // A status already set by earlier work must not be cleared or replaced by the file work of the
  // calculation.
  shared.StatusCode = 99;
  shared.CurrentCompany = 1;
  Leave(1, "1");
  EXPECT_EQ(Stored(3), Z(3));
  EXPECT_EQ(shared.StatusCode, 99);
  EXPECT_EQ(state[CurrentActivity], 1) << "the block is the company's again";
}

}  // namespace
}  // namespace kevul
