// The date library of the suite. Dates are texts of digits, never numbers:
//   short date   6  day, month, two-digit year
//   long date    8  day, month, four-digit year
//   month date   4  month, two-digit year
//   system date 10  month "-" day "-" four-digit year (the clock's DATE$)
//   date key     8  year, month, day: compares as text
//   fiscal range 12 start short date followed by end short date
//
// Two century rules complete a two-digit year (compared as text): the key
// rule of DateKey and AddDays makes "00" to "50" 20yy, the rule of Date6To8
// and Year2To4 makes only years below "50" 20yy. So "50" is 2050 in keys and
// day arithmetic, and 1950 for Date6To8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

class Clock;

// Date key of a date of 4, 6, 8 or 10 characters; "00000000" when the text's
// leading number is 0 or its length is another, "99999999" when it begins "99".
std::string DateKey(std::string_view date);

// Day and month (4 digits) completed with the year of a fiscal range: the
// start year when the day lies after the range end's day and month, else the
// end year.
std::string CompleteDayMonth(std::string_view dayMonth, std::string_view range);
std::string DayMonthKey(std::string_view dayMonth, std::string_view range);

// Long date to short date; 6 blanks when the leading number is 0 or less.
std::string Date8To6(std::string_view date);
// Short date to long date; 8 blanks when the text is not above "000000".
std::string Date6To8(std::string_view date);
// Date6To8 for dates of the past (birth dates): a date that would lie today
// or later belongs to the previous century. today is the system date text.
std::string Date6To8Past(std::string_view date, std::string_view today);
std::string Date6To8Past(std::string_view date, Clock& clock);
// Two-digit year to four digits; 4 blanks below "00".
std::string Year2To4(std::string_view year);

// "dd/mm/yy" (8 characters) of a date of 6, 8 or 10 characters, "mm/yy" of a
// month date; a leading zero shows as a blank; blanks when the first number
// is not a day from 1 to 31.
std::string ShowDate(std::string_view date);

// The short date n days after (n negative: before) a date of 6, 8 or 10
// characters. The day is not checked against its month (31 April + 0 gives
// 1 May).
std::string AddDays(std::string_view date, std::int16_t days);

// Italian month name of "1" to "12", "13" or "DA" (annual return), "14" or
// "AC" (advance payment); empty for anything else.
std::string MonthName(std::string_view month);

// Days of a month (1-12) of a four-digit year, by the Gregorian rule.
int DaysInMonth(int month, int year);

}  // namespace kevul
