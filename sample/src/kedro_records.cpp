/*
 * Builds, reads and checks the fixed-width records of the KEDRO files, plus the short text file
 * with the printer settings. A builder starts from a record of blanks and puts each value into its
 * columns; the parser takes the same columns apart and returns nothing if the length, the record's
 * mark or a required number is wrong. The Problems overloads collect messages through Checker, and
 * should run before building, because the builders report no errors themselves. Columns count from
 * 1 in PutField and Field, but from 0 where a record is indexed directly, so r[14] is column 15.
 */
#include "sample/kedro_records.h"

#include <algorithm>
#include <cstddef>

#include "common/base/textutil.h"

namespace kevul::sample {

namespace {

using text::AllBlank;

// The test for empty is needed because all_of is true for an empty range, and a missing field
// would then pass as a number.
bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), text::IsDigit); }

// Non-negative value in width digits, zero-filled (callers check the range).
std::string Digits(long long value, int width) {
  // A value that does not fit is written as nines, 1234 in three columns as "999", so the columns
  // after it keep their places.
  return ZeroFilled(value, width).value_or(std::string(static_cast<std::size_t>(width), '9'));
}

// Blanks and signs give nullopt, not 0. The callers pass at most three characters, which keeps the
// sum well within an int.
std::optional<int> ReadDigits(std::string_view field) {
  if (!AllDigits(field)) return std::nullopt;
  int v = 0;
  for (char c : field) v = v * 10 + (c - '0');
  return v;
}

// A digit column that is blank for 0.
std::string DigitOrBlank(int value) { return value == 0 ? " " : std::string(1, static_cast<char>('0' + value)); }

// Both a blank and "0" read as 0, although DigitOrBlank writes only the blank.
std::optional<int> ReadDigitOrBlank(char c) {
  if (c == ' ') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  return std::nullopt;
}

// Columns that no builder fills stay blank.
std::string NewRecord(int length) { return std::string(static_cast<std::size_t>(length), ' '); }

// Collects the problems of one struct, each with the field's name.
class Checker {
 public:
  // The text given here starts each message, as in "account 00001: code must be 5 digits".
  explicit Checker(std::string what) : what_(std::move(what)) {}

  void Digits(const char* field, std::string_view value, std::size_t n) {
    if (value.size() != n || !AllDigits(value)) Add(field, "must be " + std::to_string(n) + " digits");
  }
  void DigitsOrEmpty(const char* field, std::string_view value, std::size_t n) {
    if (!value.empty()) Digits(field, value, n);
  }
  void Text(const char* field, std::string_view value, std::size_t max) {
    if (value.size() > max) Add(field, "is longer than " + std::to_string(max) + " characters");
    // The cast matters where char is signed: accented letters would be negative there and count as
    // control characters. One message per field is enough, so the loop stops at the first hit.
    for (char c : value)
      if (static_cast<unsigned char>(c) < 0x20) {
        Add(field, "holds a control character");
        break;
      }
  }
  void ExactText(const char* field, std::string_view value, std::size_t n) {
    // A value that is too long gets two messages, this one and the one from Text; one that is too
    // short gets only this.
    if (value.size() != n) Add(field, "must be " + std::to_string(n) + " characters");
    Text(field, value, n);
  }
  // Both limits are allowed values.
  void Range(const char* field, long long value, long long low, long long high) {
    if (value < low || value > high)
      Add(field, "must lie from " + std::to_string(low) + " to " + std::to_string(high));
  }
  void OneOf(const char* field, char value, std::string_view allowed) {
    if (allowed.find(value) == std::string_view::npos) Add(field, "must be one of \"" + std::string(allowed) + "\"");
  }
  void Amount(const char* field, const std::optional<long long>& value, int width) {
    // A missing amount passes. A minus sign takes up one column, so nine columns hold -99999999 to
    // 999999999.
    if (value && !ZeroFilled(*value, width)) Add(field, "does not fit " + std::to_string(width) + " columns");
  }
  void Add(const char* field, const std::string& problem) { out_.push_back(what_ + ": " + field + " " + problem); }
  // Moves the list out, so it is called once, after the last check.
  std::vector<std::string> Take() { return std::move(out_); }

 private:
  std::string what_;
  std::vector<std::string> out_;
};

// DDMMYY with a real day and month.
bool SixDigitDate(std::string_view s) {
  if (s.size() != 6 || !AllDigits(s)) return false;
  const int day = (s[0] - '0') * 10 + (s[1] - '0');
  const int month = (s[2] - '0') * 10 + (s[3] - '0');
  return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

}  // namespace

// ---- column helpers

void PutField(std::string& record, int column, int length, std::string_view text) {
  if (column < 1 || length <= 0) return;
  const auto start = static_cast<std::size_t>(column - 1);
  const auto len = static_cast<std::size_t>(length);
  if (record.size() < start + len) record.resize(start + len, ' ');
  for (std::size_t i = 0; i < len; ++i) record[start + i] = i < text.size() ? text[i] : ' ';
}

// Near the end of the record the result is shorter than length, and beyond it empty, so callers
// that rely on the full width check the record's length first.
std::string Field(std::string_view record, int column, int length) {
  if (column < 1 || length <= 0) return {};
  const auto start = static_cast<std::size_t>(column - 1);
  if (start >= record.size()) return {};
  return std::string(record.substr(start, static_cast<std::size_t>(length)));
}

// The sign is part of the width: -5 in three columns gives "-05", while -100 gives nullopt because
// only two columns are left for its digits. Nothing is ever cut to fit.
std::optional<std::string> ZeroFilled(long long value, int width) {
  if (width <= 0) return std::nullopt;
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  const auto room = static_cast<std::size_t>(negative ? width - 1 : width);
  if (digits.size() > room) return std::nullopt;
  return (negative ? "-" : "") + std::string(room - digits.size(), '0') + digits;
}

// Reads what ZeroFilled writes. A blank field means that there is no amount, which differs from
// zeros; a lone "-" and a leading "+" are not accepted.
std::optional<long long> ReadAmount(std::string_view field) {
  if (field.empty() || AllBlank(field)) return std::nullopt;
  const bool negative = field[0] == '-';
  const std::string_view digits = negative ? field.substr(1) : field;
  // Any number of 18 digits fits a long long, so the loop below cannot overflow.
  if (!AllDigits(digits) || digits.size() > 18) return std::nullopt;
  long long v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return negative ? -v : v;
}

// ---- KEDROCOD

std::string BuildCodeRecord(const CodeEntry& entry) {
  std::string r = NewRecord(kCodeRecordLength);
  PutField(r, 1, 6, entry.company);
  PutField(r, 7, 5, entry.folder);
  // The kind is "P" or a blank here, while the archive's folder name uses "P" or "E".
  PutField(r, 12, 1, entry.previousYears ? "P" : " ");
  return r;
}

std::optional<CodeEntry> ParseCodeRecord(std::string_view record) {
  if (record.size() != static_cast<std::size_t>(kCodeRecordLength)) return std::nullopt;
  // The length has been checked by now, so column 12 can be read by its index.
  const char kind = record[11];
  if (kind != 'P' && kind != ' ') return std::nullopt;
  return CodeEntry{Field(record, 1, 6), Field(record, 7, 5), kind == 'P'};
}

std::vector<std::string> Problems(const CodeEntry& entry) {
  Checker c("KEDROCOD entry " + entry.company);
  // The kind needs no check, as a bool can only give one of the two letters.
  c.Digits("company code", entry.company, 6);
  c.ExactText("folder code", entry.folder, 5);
  return c.Take();
}

// ---- HEPUL

std::string BuildArchiveYearRecord(const ArchiveYear& year) {
  std::string r = NewRecord(kArchiveRecordLength);
  PutField(r, 1, 2, "01");
  PutField(r, 3, 6, year.company);
  PutField(r, 9, 5, year.folder);
  PutField(r, 18, 2, year.year);
  PutField(r, 20, 40, year.name);
  // A missing date is written as "000000", which ParseArchiveYearRecord turns back into an empty
  // string.
  PutField(r, 88, 6, year.firstDay.empty() ? "000000" : year.firstDay);
  PutField(r, 94, 6, year.lastDay.empty() ? "000000" : year.lastDay);
  return r;
}

std::string BuildArchiveSettingsRecord(const ArchiveSettings& s) {
  std::string r = NewRecord(kArchiveRecordLength);
  PutField(r, 1, 2, "02");
  // Adding to '0' gives a digit only from 0 to 9; 10 would give ":". The range checks in Problems
  // ensure this. Here 0 is written as "0", whereas the activity digit in the next column leaves a
  // blank for it.
  PutField(r, 14, 1, std::string(1, static_cast<char>('0' + s.vatPeriodKind)));
  PutField(r, 15, 1, DigitOrBlank(s.activityDigit));
  PutField(r, 58, 3, Digits(s.proRata, 3));
  PutField(r, 63, 2, Digits(s.flatRate, 2));
  PutField(r, 113, 1, s.unbalanced ? "1" : " ");
  PutField(r, 115, 1, DigitOrBlank(s.activityNumber));
  PutField(r, 119, 1, std::string(1, s.state));
  PutField(r, 122, 1, std::string(1, s.regimeLetter));
  PutField(r, 127, 1, std::string(1, s.activitiesLetter));
  return r;
}

std::string BuildArchiveFlagsRecord(const ArchiveFlags& f) {
  std::string r = NewRecord(kArchiveRecordLength);
  PutField(r, 1, 2, "03");
  // These four digits are the mark of a journal kept over several years; without it the columns
  // stay blank.
  if (f.multiYearJournal) PutField(r, 13, 4, "2367");
  if (f.credit) {
    // This "+" tells the parser that a credit follows. Without one, the columns for its value,
    // year and amount stay blank.
    PutField(r, 22, 1, "+");
    PutField(r, 58, 3, Digits(f.credit->value, 3));
    PutField(r, 99, 2, f.credit->taxYear);
    // The sign has a column of its own before the eleven digits: 12345 cents become
    // "+00000012345".
    PutField(r, 101, 12, "+" + Digits(f.credit->cents, 11));
  }
  PutField(r, 128, 1, f.euro ? "E" : "L");
  return r;
}

// The company comes as a separate argument because an Account does not hold it, and
// ParseAccountRecord does not return it either.
std::string BuildAccountRecord(const std::string& company, const Account& a) {
  std::string r = NewRecord(kArchiveRecordLength);
  PutField(r, 1, 1, "C");
  PutField(r, 2, 1, std::string(1, a.subKind));
  PutField(r, 3, 6, company);
  PutField(r, 9, 5, a.code);
  PutField(r, 17, 64, a.description);
  PutField(r, 81, 16, a.balance);
  return r;
}

std::optional<ArchiveYear> ParseArchiveYearRecord(std::string_view r) {
  if (r.size() != static_cast<std::size_t>(kArchiveRecordLength) || Field(r, 1, 2) != "01") return std::nullopt;
  ArchiveYear y;
  y.company = Field(r, 3, 6);
  y.folder = Field(r, 9, 5);
  y.year = Field(r, 18, 2);
  // Only the blanks at the end go, which are the filling from PutField; a name that really ended
  // in blanks would lose them as well.
  y.name = text::TrimRight(Field(r, 20, 40));
  const std::string first = Field(r, 88, 6), last = Field(r, 94, 6);
  if (first != "000000") y.firstDay = first;
  if (last != "000000") y.lastDay = last;
  return y;
}

std::optional<ArchiveSettings> ParseArchiveSettingsRecord(std::string_view r) {
  if (r.size() != static_cast<std::size_t>(kArchiveRecordLength) || Field(r, 1, 2) != "02") return std::nullopt;
  const auto kind = ReadDigits(Field(r, 14, 1));
  const auto digit = ReadDigitOrBlank(r[14]);
  const auto proRata = ReadDigits(Field(r, 58, 3));
  const auto flat = ReadDigits(Field(r, 63, 2));
  const auto activity = ReadDigitOrBlank(r[114]);
  // One unreadable number rejects the whole record, so no caller gets settings that are half
  // filled. The letters below are taken as they stand, without a check against the lists in
  // Problems.
  if (!kind || !digit || !proRata || !flat || !activity) return std::nullopt;
  ArchiveSettings s;
  s.vatPeriodKind = *kind;
  s.activityDigit = *digit;
  s.proRata = *proRata;
  s.flatRate = *flat;
  s.unbalanced = r[112] == '1';
  s.activityNumber = *activity;
  s.state = r[118];
  s.regimeLetter = r[121];
  s.activitiesLetter = r[126];
  return s;
}

std::optional<ArchiveFlags> ParseArchiveFlagsRecord(std::string_view r) {
  if (r.size() != static_cast<std::size_t>(kArchiveRecordLength) || Field(r, 1, 2) != "03") return std::nullopt;
  ArchiveFlags f;
  // Only columns 13 to 16 count here, where the builder puts the mark. ReadsAsMultiYearJournal
  // searches everything from column 13 on.
  f.multiYearJournal = Field(r, 13, 4) == "2367";
  f.euro = r[127] == 'E';
  if (r[21] == '+') {
    const auto value = ReadDigits(Field(r, 58, 3));
    // The amount is read from column 102, after its sign, because ReadAmount does not accept a
    // "+". The sign is tested on its own in the next line.
    const auto cents = ReadAmount(Field(r, 102, 11));
    if (!value || !cents || r[100] != '+') return std::nullopt;
    f.credit = VatCreditHandover{*value, Field(r, 99, 2), *cents};
  }
  return f;
}

std::optional<Account> ParseAccountRecord(std::string_view r) {
  if (r.size() != static_cast<std::size_t>(kArchiveRecordLength) || r[0] != 'C') return std::nullopt;
  Account a;
  a.subKind = r[1];
  a.code = Field(r, 9, 5);
  a.description = text::TrimRight(Field(r, 17, 64));
  // The balance keeps its blanks, as Problems asks for exactly 16 characters.
  a.balance = Field(r, 81, 16);
  return a;
}

bool ReadsAsMultiYearJournal(std::string_view flagsRecord) {
  // The length test comes first because substr throws when it starts beyond the end.
  return flagsRecord.size() > 12 && flagsRecord.substr(12).find("2367") != std::string_view::npos;
}

std::vector<std::string> Problems(const ArchiveYear& y) {
  Checker c("archive record 1 of " + y.company);
  c.Digits("company code", y.company, 6);
  c.ExactText("folder code", y.folder, 5);
  c.Digits("year", y.year, 2);
  c.Text("name", y.name, 40);
  // An entirely empty fiscal year is fine, but a single date is not.
  if (y.firstDay.empty() != y.lastDay.empty()) c.Add("fiscal year", "needs both its first and last day");
  if (!y.firstDay.empty() && !SixDigitDate(y.firstDay)) c.Add("first day", "must be a date DDMMYY");
  if (!y.lastDay.empty() && !SixDigitDate(y.lastDay)) c.Add("last day", "must be a date DDMMYY");
  return c.Take();
}

std::vector<std::string> Problems(const ArchiveSettings& s) {
  Checker c("archive record 2");
  // The limits in this block follow from the column widths: one digit, three for the pro-rata and
  // two for the flat rate.
  c.Range("VAT period kind", s.vatPeriodKind, 0, 9);
  c.Range("activity digit", s.activityDigit, 0, 9);
  c.Range("pro-rata", s.proRata, 0, 999);
  c.Range("flat rate", s.flatRate, 0, 99);
  c.Range("activity number", s.activityNumber, 0, 9);
  c.OneOf("state", s.state, " +-DEFPT");
  c.OneOf("regime letter", s.regimeLetter, " ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  c.OneOf("activities letter", s.activitiesLetter, " ABCDEFGHJKLMNOPQ");
  return c.Take();
}

std::vector<std::string> Problems(const ArchiveFlags& f) {
  Checker c("archive record 3");
  if (f.credit) {
    c.Range("credit value", f.credit->value, 0, 999);
    c.Digits("credit tax year", f.credit->taxYear, 2);
    c.Range("credit", f.credit->cents, 0, 99999999999LL);
  }
  // The record is built for the test below only if the credit passed, since Digits would turn a
  // value out of range into nines and the search would look at the wrong text. A credit of 236700
  // cents is written as "00000236700" and is refused, unless the journal is marked as kept over
  // several years anyway.
  auto out = c.Take();
  // The suite looks for "2367" anywhere from column 13: a credit written
  // with those digits would make the journal read as kept over several years.
  if (out.empty() && !f.multiYearJournal && ReadsAsMultiYearJournal(BuildArchiveFlagsRecord(f)))
    out.push_back("archive record 3: credit holds the digits 2367 and would mark a journal kept over several years");
  return out;
}

std::vector<std::string> Problems(const Account& a) {
  Checker c("account " + a.code);
  c.Digits("code", a.code, 5);
  c.Text("description", a.description, 64);
  c.ExactText("balance", a.balance, 16);
  // A blank is allowed as sub-kind.
  if (static_cast<unsigned char>(a.subKind) < 0x20) c.Add("sub-kind", "is a control character");
  return c.Take();
}

// ---- TIPUL1

std::string BuildJournalRecord(const JournalEntry& e) {
  std::string r = NewRecord(kJournalRecordLength);
  PutField(r, 1, 1, std::string(1, e.kind));
  PutField(r, 2, 1, e.leftOut ? "D" : " ");
  PutField(r, 3, 6, e.company);
  // Day, month and row share six columns: 5 March, row 7, becomes "050307".
  PutField(r, 9, 6, Digits(e.day, 2) + Digits(e.month, 2) + Digits(e.row, 2));
  // A 0 stands for the entry's own day, and likewise for the month, each taken by itself. The
  // record holds the filled-in date, so parsing it returns that date and not the 0.
  const int opDay = e.operationDay == 0 ? e.day : e.operationDay;
  const int opMonth = e.operationMonth == 0 ? e.month : e.operationMonth;
  PutField(r, 15, 4, Digits(opDay, 2) + Digits(opMonth, 2));
  PutField(r, 19, 3, Digits(e.causal, 3));
  PutField(r, 23, 6, e.document);
  PutField(r, 33, 2, e.year);
  PutField(r, 35, 2, e.activity);
  PutField(r, 37, 5, e.account);
  PutField(r, 42, 5, e.counterAccount);
  // A missing amount leaves its columns blank, while 0 is written as zeros, so ReadAmount can tell
  // the two apart. The other three amounts work alike.
  if (e.taxableLire) PutField(r, 47, 10, Digits(*e.taxableLire, 10));
  PutField(r, 57, 2, e.rateCode);
  if (e.vatLire) PutField(r, 59, 9, Digits(*e.vatLire, 9));
  PutField(r, 68, 26, e.marks);
  if (e.taxableCents) PutField(r, 94, 10, Digits(*e.taxableCents, 10));
  if (e.vatCents) PutField(r, 104, 10, Digits(*e.vatCents, 10));
  return r;
}

std::optional<JournalEntry> ParseJournalRecord(std::string_view r) {
  if (r.size() != static_cast<std::size_t>(kJournalRecordLength)) return std::nullopt;
  JournalEntry e;
  e.kind = r[0];
  // The second column holds "D" for an entry left out and a blank otherwise; any other character
  // means that this is not a journal record.
  if (r[1] != ' ' && r[1] != 'D') return std::nullopt;
  e.leftOut = r[1] == 'D';
  e.company = Field(r, 3, 6);
  const auto day = ReadDigits(Field(r, 9, 2)), month = ReadDigits(Field(r, 11, 2)), row = ReadDigits(Field(r, 13, 2));
  const auto opDay = ReadDigits(Field(r, 15, 2)), opMonth = ReadDigits(Field(r, 17, 2));
  const auto causal = ReadDigits(Field(r, 19, 3));
  // The dates, the row and the causal code are required. The amounts further down may be missing.
  if (!day || !month || !row || !opDay || !opMonth || !causal) return std::nullopt;
  e.day = *day;
  e.month = *month;
  e.row = *row;
  e.operationDay = *opDay;
  e.operationMonth = *opMonth;
  e.causal = *causal;
  e.document = text::TrimRight(Field(r, 23, 6));
  e.year = Field(r, 33, 2);
  e.activity = text::TrimRight(Field(r, 35, 2));
  e.account = text::TrimRight(Field(r, 37, 5));
  e.counterAccount = text::TrimRight(Field(r, 42, 5));
  e.taxableLire = ReadAmount(Field(r, 47, 10));
  // The rate code is not trimmed, because it must have two characters and one of them may be a
  // blank.
  e.rateCode = Field(r, 57, 2);
  e.vatLire = ReadAmount(Field(r, 59, 9));
  e.marks = text::TrimRight(Field(r, 68, 26));
  e.taxableCents = ReadAmount(Field(r, 94, 10));
  e.vatCents = ReadAmount(Field(r, 104, 10));
  return e;
}

std::vector<std::string> Problems(const JournalEntry& e) {
  Checker c("journal entry " + e.company + " " + e.document);
  if (static_cast<unsigned char>(e.kind) < 0x20) c.Add("kind", "is a control character");
  c.Digits("company code", e.company, 6);
  c.Range("day", e.day, 1, 31);
  c.Range("month", e.month, 1, 12);
  c.Range("row", e.row, 0, 99);
  // Here 0 is allowed, unlike for the entry's own day and month, since it stands for the same day
  // or month as the entry.
  c.Range("operation day", e.operationDay, 0, 31);
  c.Range("operation month", e.operationMonth, 0, 12);
  c.Range("causal code", e.causal, 0, 999);
  c.Text("document", e.document, 6);
  c.Digits("year", e.year, 2);
  // The size is tested before the two characters are read, so a shorter text is never indexed
  // beyond its end.
  if (!e.activity.empty() && e.activity != "CE" &&
      !(e.activity.size() == 2 && e.activity[0] == 'R' && e.activity[1] >= '0' && e.activity[1] <= '9'))
    c.Add("activity", "must be \"\", \"CE\" or \"R\" and a digit");
  c.DigitsOrEmpty("account", e.account, 5);
  c.DigitsOrEmpty("counter-account", e.counterAccount, 5);
  // Negative amounts pass if they fit with their sign.
  c.Amount("taxable amount in lire", e.taxableLire, 10);
  c.Amount("VAT amount in lire", e.vatLire, 9);
  c.ExactText("rate code", e.rateCode, 2);
  c.Text("marks", e.marks, 26);
  c.Amount("taxable amount in cents", e.taxableCents, 10);
  c.Amount("VAT amount in cents", e.vatCents, 10);
  return c.Take();
}

// ---- KEDROTAB.yy

std::string BuildVatRateRecord(const VatRate& rate) {
  std::string r = NewRecord(kTableRecordLength);
  // Rates and causal codes stand in the same table and are told apart in columns 9 to 11: rate 4
  // has "AV4" there, causal code 7 has "007".
  PutField(r, 9, 3, "AV" + std::string(1, static_cast<char>('0' + rate.code)));
  PutField(r, 12, 40, rate.description);
  PutField(r, 73, 2, Digits(rate.percent, 2));
  return r;
}

std::string BuildCausalRecord(const Causal& causal) {
  std::string r = NewRecord(kTableRecordLength);
  PutField(r, 9, 3, Digits(causal.code, 3));
  PutField(r, 14, 1, std::string(1, causal.documentKind));
  PutField(r, 17, 1, std::string(1, causal.special));
  PutField(r, 18, 1, std::string(1, causal.sign));
  PutField(r, 19, 40, causal.description);
  return r;
}

std::optional<VatRate> ParseVatRateRecord(std::string_view r) {
  // Column 11 holds the single digit of the code, right after the "AV".
  if (r.size() != static_cast<std::size_t>(kTableRecordLength) || Field(r, 9, 2) != "AV") return std::nullopt;
  const auto code = ReadDigits(Field(r, 11, 1));
  const auto percent = ReadDigits(Field(r, 73, 2));
  if (!code || !percent) return std::nullopt;
  return VatRate{*code, *percent, std::string(text::TrimRight(Field(r, 12, 40)))};
}

std::optional<Causal> ParseCausalRecord(std::string_view r) {
  // Index 8 is column 9. A VAT rate has "A" there and is turned away, as is a causal code from 700
  // up, which Problems does not allow either.
  if (r.size() != static_cast<std::size_t>(kTableRecordLength) || r[8] < '0' || r[8] > '6') return std::nullopt;
  const auto code = ReadDigits(Field(r, 9, 3));
  if (!code) return std::nullopt;
  return Causal{*code, r[13], r[16], r[17], std::string(text::TrimRight(Field(r, 19, 40)))};
}

std::vector<std::string> Problems(const VatRate& rate) {
  Checker c("VAT rate " + std::to_string(rate.code));
  // The code has one column, so ten rates are the most a table can tell apart.
  c.Range("code", rate.code, 0, 9);
  c.Range("percent", rate.percent, 0, 99);
  c.Text("description", rate.description, 40);
  return c.Take();
}

std::vector<std::string> Problems(const Causal& causal) {
  Checker c("causal code " + std::to_string(causal.code));
  // The first digit of a causal code's record must be "0" to "6".
  c.Range("code", causal.code, 1, 699);
  // The document kind must be given, while the special use and the sign may be blank.
  c.OneOf("document kind", causal.documentKind, "1234");
  c.OneOf("special use", causal.special, " 269");
  c.OneOf("sign", causal.sign, " 12");
  c.Text("description", causal.description, 40);
  return c.Take();
}

// ---- KEDROPAR

std::string BuildParameterRecord(const ProductParameters& p) {
  // Only four fields are filled, and the rest of the record stays blank.
  std::string r = NewRecord(kParameterRecordLength);
  PutField(r, 167, 61, p.outputFolder);
  PutField(r, 247, 61, p.wordProcessor);
  PutField(r, 315, 2, p.windowsVersion);
  PutField(r, 1047, 61, p.pdfProgram);
  return r;
}

std::optional<ProductParameters> ParseParameterRecord(std::string_view r) {
  if (r.size() != static_cast<std::size_t>(kParameterRecordLength)) return std::nullopt;
  // The paths lose the blanks that fill their 61 columns. The Windows version keeps both
  // characters, which Problems requires.
  return ProductParameters{std::string(text::TrimRight(Field(r, 167, 61))),
                           std::string(text::TrimRight(Field(r, 247, 61))), Field(r, 315, 2),
                           std::string(text::TrimRight(Field(r, 1047, 61)))};
}

std::vector<std::string> Problems(const ProductParameters& p) {
  Checker c("KEDROPAR");
  c.Text("output folder", p.outputFolder, 61);
  c.Text("word processor", p.wordProcessor, 61);
  c.ExactText("Windows version", p.windowsVersion, 2);
  c.Text("PDF program", p.pdfProgram, 61);
  return c.Take();
}

// ---- KEDROUPP.TMP

std::string BuildPrinterSettings(const PrinterSettings& s) {
  std::string number = std::to_string(s.printer);
  // The number is set to the right in two characters, 3 as " 3" and -1 as "-1".
  // ParsePrinterSettings reads exactly two characters, so without the blank it would take the "\r"
  // as part of the number and fail.
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return "Printer=" + number + "\r\nPort=" + std::to_string(s.port) + "\r\n";
}

std::optional<PrinterSettings> ParsePrinterSettings(std::string_view text) {
  // The keys are searched for, so their order and any other lines in the text do not matter.
  const auto printer = text.find("Printer=");
  const auto port = text.find("Port=");
  if (printer == std::string_view::npos || port == std::string_view::npos) return std::nullopt;
  std::string_view number = text.substr(printer + 8, 2);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  // The sign is taken off first because ReadDigits accepts digits only. A "-" with nothing after
  // it leaves an empty field and gives nullopt.
  const bool negative = !number.empty() && number.front() == '-';
  const auto digits = ReadDigits(negative ? number.substr(1) : number);
  const auto portDigit = ReadDigits(text.substr(port + 5, 1));
  if (!digits || !portDigit) return std::nullopt;
  return PrinterSettings{negative ? -*digits : *digits, *portDigit};
}

std::vector<std::string> Problems(const PrinterSettings& s) {
  Checker c("KEDROUPP.TMP");
  // These are the numbers that fit two characters with their sign; the port has one digit.
  c.Range("printer", s.printer, -9, 99);
  c.Range("port", s.port, 0, 9);
  return c.Take();
}

}  // namespace kevul::sample
