/*
 * Converts dates held as text between layouts told apart by length: MMYY or DDMM in 4 characters,
 * DDMMYY in 6, DDMMYYYY in 8 and MM-DD-YYYY in 10. DateKey turns them into YYYYMMDD so that plain
 * text comparison orders them, which Date6To8Past relies on. The two century rules differ only for
 * year 50: keys and day arithmetic read 2050, the plain conversions 1950.
 */
#include "common/text/dates.h"

#include <array>

#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "platform/services.h"

namespace kevul {

using text::Mid;
using text::TwoDigits;
using text::Right;

namespace {

// The last two entries are not months; MonthName reaches them as 13 and 14 through "DA" and "AC".
constexpr std::array<std::string_view, 14> kMonthNames = {
    "GENNAIO", "FEBBRAIO", "MARZO",    "APRILE",   "MAGGIO",    "GIUGNO",    "LUGLIO",
    "AGOSTO",  "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE", "D.ANNUALE", "ACCONTO"};

// Century of a two-digit year for keys and day arithmetic.
std::string_view KeyCentury(std::string_view yy) { return yy <= std::string_view("50") ? "20" : "19"; }
// Century of Date6To8 and Year2To4.
std::string_view PlainCentury(std::string_view yy) { return yy < std::string_view("50") ? "20" : "19"; }

int Whole(std::string_view s) { return static_cast<int>(ReadDecimal(s)); }

bool IsSystemDate(std::string_view d) { return d.size() == 10 && d[2] == '-' && d[5] == '-'; }

}  // namespace

int DaysInMonth(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // A century year is leap only when 400 divides it: February has 29 days in 2000, 28 in 1900.
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return kDays[static_cast<std::size_t>(month - 1)];
}

std::string DateKey(std::string_view d) {
  if (ReadDecimal(d) == 0) return "00000000";
  // A leading 99 becomes the highest key, so it sorts after real dates.
  if (d.substr(0, 2) == "99") return "99999999";
  std::string key;
  switch (d.size()) {
    case 6:
      key.append(KeyCentury(Mid(d, 5, 2))).append(Mid(d, 5, 2)).append(Mid(d, 3, 2)).append(Mid(d, 1, 2));
      return key;
    case 10:
      key.append(Mid(d, 7, 4)).append(Mid(d, 1, 2)).append(Mid(d, 4, 2));
      return key;
    case 8:
      key.append(Mid(d, 5, 4)).append(Mid(d, 3, 2)).append(Mid(d, 1, 2));
      return key;
    case 4:
      // Month and year alone count as the first of the month: "0324" gives "20240301".
      key.append(KeyCentury(Mid(d, 3, 2))).append(Mid(d, 3, 2)).append(Mid(d, 1, 2)).append("01");
      return key;
    default:
      return "00000000";
  }
}

// Takes the range's end year unless the day falls later in the calendar than the range's end. For
// "011123310124", "1512" gets year 23 and "1001" gets 24.
std::string CompleteDayMonth(std::string_view dm, std::string_view range) {
  std::string monthDay(Mid(dm, 3, 2));
  monthDay += Mid(dm, 1, 2);
  std::string endMonthDay(Mid(range, 9, 2));
  endMonthDay += Mid(range, 7, 2);
  std::string out(dm);
  out += monthDay > endMonthDay ? Mid(range, 5, 2) : Mid(range, 11, 2);
  return out;
}

std::string DayMonthKey(std::string_view dm, std::string_view range) { return DateKey(CompleteDayMonth(dm, range)); }

std::string Date8To6(std::string_view d) {
  if (!(ReadDecimal(d) > 0)) return std::string(6, ' ');
  const std::string_view last8 = Right(d, 8);
  std::string out(last8.substr(0, 4));
  out += Right(d, 2);
  return out;
}

std::string Date6To8(std::string_view d) {
  // This is a text comparison, so blanks sort below the zeros and come back as eight blanks.
  // "150349" becomes "15032049", "150350" becomes "15031950".
  if (!(d > std::string_view("000000"))) return std::string(8, ' ');
  std::string out = text::LeftIn(d, 8);
  std::string yearPart(PlainCentury(Mid(d, 5, 2)));
  yearPart += text::LeftIn(Mid(d, 5, 2), 2);
  text::Overlay(out, 5, yearPart);
  return out;
}

std::string Date6To8Past(std::string_view d, std::string_view today) {
  std::string out = Date6To8(d);
  // Today itself does not count as past: with a today in 2024, "20082030" has the higher key and
  // becomes "20081930".
  if (DateKey(out) >= DateKey(today)) text::Overlay(out, 5, "19");
  return out;
}

std::string Date6To8Past(std::string_view d, Clock& clock) { return Date6To8Past(d, clock.DateText()); }

std::string Year2To4(std::string_view yy) {
  if (yy < std::string_view("00")) return std::string(4, ' ');
  std::string out(PlainCentury(yy));
  out += yy;
  return out;
}

std::string ShowDate(std::string_view in) {
  std::string d;
  if (in.size() == 4 || in.size() == 6 || in.size() == 8) {
    d = in;
  } else if (IsSystemDate(in)) {
    d.append(Mid(in, 4, 2)).append(Mid(in, 1, 2)).append(Mid(in, 9, 2));
  }
  const std::size_t width = d.size() == 4 ? 5 : 8;
  const int day = Whole(Mid(d, 1, 2));
  if (day < 1 || day > 31) return std::string(width, ' ');
  std::string out(Mid(d, 1, 2));
  // The day's leading zero shows as a blank: "050324" gives " 5/03/24".
  if (out[0] == '0') out[0] = ' ';
  out.append("/").append(Mid(d, 3, 2)).append("/").append(Right(d, 2));
  return text::LeftIn(out, width);
}

std::string AddDays(std::string_view in, std::int16_t days) {
  std::string d;
  if (in.size() == 6) {
    d.append(Mid(in, 1, 4)).append(KeyCentury(Mid(in, 5, 2))).append(Mid(in, 5, 2));
  } else if (in.size() == 8) {
    d = in;
  } else if (IsSystemDate(in)) {
    d.append(Mid(in, 4, 2)).append(Mid(in, 1, 2)).append(Mid(in, 7, 4));
  }
  int day = Whole(Mid(d, 1, 2));
  int month = Whole(Mid(d, 3, 2));
  // A day outside 1-31 (or a month outside 1-12, which has no length to
  // count with) leaves the date as it is, in its short form.
  if (day < 1 || day > 31 || month < 1 || month > 12) {
    std::string out(Mid(d, 1, 4));
    out += Right(d, 2);
    return out;
  }
  int year = Whole(Mid(d, 5, 4));
  day += days;
  if (days >= 0) {
    // January 32 becomes February 1. The loop also runs when 0 days are added, so "310424" comes
    // back as "010524".
    while (day > DaysInMonth(month, year)) {
      day -= DaysInMonth(month, year);
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  } else {
    // The month steps back first because the missing days belong to the month before: 1 March 2024
    // less 1 is day 0, then 29 February.
    while (day <= 0) {
      if (--month < 1) {
        month = 12;
        --year;
      }
      day += DaysInMonth(month, year);
    }
  }
  return TwoDigits(day) + TwoDigits(month) + TwoDigits(year);
}

std::string MonthName(std::string_view m) {
  double n = 0;
  if (m == "DA") n = 13;
  else if (m == "AC") n = 14;
  else n = ReadDecimal(m);
  if (!(n >= 1 && n < 15)) return {};
  return std::string(kMonthNames[static_cast<std::size_t>(n) - 1]);
}

}  // namespace kevul
