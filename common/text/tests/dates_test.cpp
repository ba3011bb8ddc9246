/*
 * Pins down the date helpers through inputs and expected texts: sortable keys, conversion between
 * six and eight digits, day arithmetic, display and month names. Inputs are digit strings with the
 * day first or hyphenated text with the month first. Input that cannot be used is expected to give
 * zeros, blanks, an empty string or itself back, not an error.
 */
#include <gtest/gtest.h>

#include "common/text/dates.h"
#include "platform/headless.h"

using namespace kevul;

// The century turns after 50: 310550 sorts as 2050 and 310551 as 1951. Four digits are month and
// year, and the key takes day 01. Odd lengths and empty text give zeros, which sort first, while
// nines sort last.
TEST(DateKey, BuildsSortableKeysFromEveryForm) {
  struct Case { const char* date; const char* key; };
  const Case cases[] = {
      {"310550", "20500531"},  {"310551", "19510531"},   {"05-31-2005", "20050531"}, {"31052005", "20050531"},
      {"0505", "20050501"},    {"000000", "00000000"},   {"999999", "99999999"},     {"1234567", "00000000"},
      {"", "00000000"},        {"      ", "00000000"},   {"0199", "19990101"},       {"010100", "20000101"},
      {"99-01-2000", "99999999"}, {"12345", "00000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateKey(c.date), c.key) << c.date;
}

// Date6To8 and Year2To4 turn one year earlier than DateKey, so 50 means 1950 to them and 2050 in a
// key.
TEST(Century, KeysAndDate6To8DisagreeOnFifty) {
  EXPECT_EQ(Date6To8("310550"), "31051950");
  EXPECT_EQ(Date6To8("310549"), "31052049");
  EXPECT_EQ(Date6To8("000000"), "        ");
  EXPECT_EQ(Date6To8(""), "        ");
  EXPECT_EQ(Year2To4("50"), "1950");
  EXPECT_EQ(Year2To4("49"), "2049");
  EXPECT_EQ(Year2To4("00"), "2000");
  EXPECT_EQ(Year2To4("  "), "    ");
  EXPECT_EQ(DateKey("010150"), "20500101");
  EXPECT_EQ(AddDays("280250", 1), "010350");  // 2050 is not a leap year
}

TEST(Date6To8Past, ADateOfTodayOrLaterBelongsToThePreviousCentury) {
  const std::string today = "06-15-2026";
  EXPECT_EQ(Date6To8Past("150626", today), "15061926");  // today
  EXPECT_EQ(Date6To8Past("010130", today), "01011930");  // would lie ahead
  EXPECT_EQ(Date6To8Past("140626", today), "14062026");  // yesterday
  EXPECT_EQ(Date6To8Past("010160", today), "01011960");
  EXPECT_EQ(Date6To8Past("000000", today), "        ");

  VirtualClock clock("2026-06-15");
  EXPECT_EQ(Date6To8Past("150626", clock), "15061926");
}

TEST(Date8To6, KeepsDayMonthAndTheLastTwoYearDigits) {
  EXPECT_EQ(Date8To6("31122004"), "311204");
  EXPECT_EQ(Date8To6("00000000"), "      ");
  EXPECT_EQ(Date8To6(""), "      ");
  EXPECT_EQ(Date8To6("  31122004"), "311204");  // the last eight characters count
}

TEST(DayMonthKey, CompletesTheYearFromTheFiscalRange) {
  // The range runs from 1 July 2004 to 30 June 2005, so August falls in 2004 and March in 2005.
  // Both end days belong to it.
  const std::string range = "010704300605";
  EXPECT_EQ(DayMonthKey("1508", range), "20040815");
  EXPECT_EQ(DayMonthKey("1503", range), "20050315");
  EXPECT_EQ(DayMonthKey("3006", range), "20050630");
  EXPECT_EQ(DayMonthKey("0107", range), "20040701");
  EXPECT_EQ(CompleteDayMonth("1508", range), "150804");
}

// 31 April plus 0 days becomes 1 May, while day 32 comes back unchanged. The counts 32767 and
// -32768 are the ends of the int16 range.
TEST(AddDays, CountsMonthLengthsAndLeapYears) {
  struct Case { const char* date; std::int16_t days; const char* result; };
  const Case cases[] = {
      {"280204", 1, "290204"},   {"280205", 1, "010305"},   {"010305", -1, "280205"},  {"311299", 1, "010100"},
      {"010100", -1, "311299"},  {"010100", 366, "010101"}, {"280200", 1, "290200"},   {"280251", 1, "010351"},
      {"310404", 0, "010504"},   {"28022100", 1, "010300"}, {"12-31-2004", 1, "010105"}, {"01012005", -365, "020104"},
      {"150605", 32767, "020395"}, {"150605", -32768, "280915"},
      // What cannot be counted comes back in its short form, unchanged.
      {"320105", 1, "320105"},   {"001305", 1, "001305"},   {"151305", 1, "151305"},   {"12/31/2004", 1, ""},
      {"1234567", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddDays(c.date, c.days), c.result) << c.date << " + " << c.days;
}

// A zero before the day shows as a blank. Refused dates keep their width: eight blanks, or five
// for the four digit form.
TEST(ShowDate, ShowsDayMonthAndYearWithSlashes) {
  struct Case { const char* date; const char* shown; };
  const Case cases[] = {
      {"01012005", " 1/01/05"}, {"0105", " 1/05"},     {"32012005", "        "}, {"12-31-2004", "31/12/04"},
      {"311204", "31/12/04"},   {"12/31/2004", "        "}, {"1234567", "        "}, {"", "        "},
      {"0000", "     "},        {"1505", "15/05"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowDate(c.date), c.shown) << c.date;
}

// Numbers and letter codes share one argument: 13 and DA name the same period, and a number
// outside 1 to 13 gives an empty string.
TEST(MonthName, NamesMonthsAndTheTwoSpecialPeriods) {
  EXPECT_EQ(MonthName("9"), "SETTEMBRE");
  EXPECT_EQ(MonthName("1"), "GENNAIO");
  EXPECT_EQ(MonthName("12"), "DICEMBRE");
  EXPECT_EQ(MonthName("13"), "D.ANNUALE");
  EXPECT_EQ(MonthName("DA"), "D.ANNUALE");
  EXPECT_EQ(MonthName("AC"), "ACCONTO");
  EXPECT_EQ(MonthName("15"), "");
  EXPECT_EQ(MonthName("0"), "");
  EXPECT_EQ(MonthName(""), "");
  EXPECT_EQ(MonthName("-3"), "");
}
