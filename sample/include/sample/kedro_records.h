// The records of the accounting product KEDRO, as the stand-in installation
// writes them. KEDRO itself is another program; the suite reads some of its
// files, writes record 3 of a company archive and marks in a journal, and runs
// its transfer batch. Here each file's record is built from a plain struct
// and read back into it, so that fixtures and tests can make exact files.
//
// Columns are 1-based and inclusive, as the product's documentation names
// them. Every text is CP437. Random files have fixed-length records with no
// line end; the text files (printer settings, transfer batch) end each line
// with CR LF.
//
// Columns that the suite reads are marked [read]; the others are this
// stand-in's own plain choice and are blank unless noted.
//
// KEDROCOD, company codes: random file, 20-byte records, one per archive
// folder of a company.
//   1-6    company code, six digits                                    [read]
//   7-11   folder code, five characters                                [read]
//   12     kind: "P" folder of earlier fiscal years, blank current     [read]
//   13-20  blank
//
// HEPUL, company archive: random file, 128-byte records, in the company's
// folder "QV" + ("P" or "E") + folder code; "HEPUL." + two-digit year in a
// "P" folder.
//  Record 1, year and closing data:
//   1-2    "01"
//   3-8    company code                                                [read]
//   9-13   folder code                                                 [read]
//   18-19  accounting year, two digits (when no closing is recorded)   [read]
//   20-59  company name
//   88-93  first day of the fiscal year, DDMMYY ("000000" = none)      [read]
//   94-99  last day of the fiscal year, DDMMYY ("000000" = none)       [read]
//          (columns 88-89 above "00" = a closing is recorded; the year
//          is then 98-99 in a "P" folder, 92-93 in a current one)
//  Record 2, company settings:
//   1-2    "02"
//   14     VAT period kind, one digit (0 monthly, 1 quarterly, ...)    [read]
//   15     activity digit, blank for 0                                 [read]
//   58-60  pro-rata percentage, three digits                           [read]
//   63-64  flat-rate percentage, two digits (regimes "A" and "C")      [read]
//   113    "1" = debit and credit do not balance, else blank           [read]
//   115    activity number of the company entry, blank for 0          [read]
//   119    archive state: "-", "F", "P", "T" or "D" in a "P" folder,
//          blank, "+", "E" or "D" in a current one                     [read]
//   122    VAT regime letter, blank for none                           [read]
//   127    number of activities as "A"-"H" (1-8) or "J"-"Q" (1-8),
//          blank for 0                                                 [read]
//          Columns 14, 15 and 115 are single characters with a blank
//          after them, so that a number read from the column on gives
//          the same value as the one character (column 15 is blank for 0
//          so that column 14 reads alone then too).
//  Record 3, flags and the VAT credit handed over:
//   1-2    "03"
//   13-16  "2367" when the journal is kept over several years          [read]
//   22     "+" = the VAT credit was handed over                        [read, written]
//   58-60  value of the hand-over, three digits                        [read, written]
//   99-100 two-digit tax year of the credit                            [written]
//   101-112 "+" and the credit in hundredths, eleven digits            [read, written]
//   128    "E" euro archive, "L" lire archive                          [read]
//          ("2367" is searched from column 13 to the end, so a credit or
//          value holding those digits reads as such a journal too; the
//          generator refuses that combination.)
//  Records 4 and on, accounts:
//   1      "C"                                                         [read]
//   2      sub-kind, below "c" for the VAT accounts (blank here)       [read]
//   3-8    company code
//   9-13   account code, five digits (VAT accounts begin with "2")     [read]
//   17-80  description (may carry "PX")                                [read]
//   81-96  balance or marks, sixteen characters (zeros for none)       [read]
//
// TIPUL1, journal: random file, 128-byte records in the company's folder,
// "TIPUL1." + the same year in a "P" folder.
//   1      record kind, "F" = journal entry                            [read]
//   2      "D" = entry left out, else blank                            [read]
//   3-8    company code                                                [read]
//   9-10   registration day, 11-12 month, 13-14 row of the
//          registration ("01" = first row)                             [read]
//   15-16  day of the operation, 17-18 its month                       [read]
//   19-21  causal code, three digits                                   [read]
//   23-28  document key                                                [read]
//   33-34  two-digit year of the entry                                 [read]
//   35-36  "R" + activity digit, "CE", or blank                        [read]
//   37-41  account code, 42-46 counter-account code, five digits       [read]
//   47-56  taxable amount in lire, ten digits (blank = none)           [read]
//   57-58  VAT rate code (two digits, or "V" + a rate code)            [read]
//   59-67  VAT amount in lire, nine digits (blank = none)              [read]
//   68-93  extraction marks, 26 characters                             [read, written]
//   94-103 taxable amount in euro cents, ten digits (blank = none)     [read]
//   104-113 VAT amount in euro cents, ten digits (blank = none)        [read]
//   128    conversion mark, blank                                      [read, written]
//   Amounts are zero-filled to their width, a negative one with "-" in
//   its first column.
//
// KEDROTAB.yy, VAT rates and causal codes: random file, 80-byte records.
//  VAT rate:
//   9-10   "AV"                                                        [read]
//   11     rate code, one digit                                        [read]
//   12-51  description
//   73-74  rate in percent, two digits                                 [read]
//  Causal code:
//   9-11   causal code, three digits, the first "0" to "6"             [read]
//   14     document kind: "1" invoice issued, "2" received, "3" credit
//          note issued, "4" received ("3" and "4" count negative)      [read]
//   17     special use: blank, "2" must carry the tax year, "6" or "9"
//          reverse the sign                                            [read]
//   18     sign: blank, "1" forces positive, "2" negative              [read]
//   19-58  description
//
// KEDROPAR, product parameters: random file of one 1120-byte record.
//   167-227 output folder of prints to file                            [read]
//   247-307 path of the word-processor program                         [read]
//   315-316 Windows version code ("XP", "20", "NT", "VI", "98", ...)   [read]
//   1047-1107 path of the PDF program                                  [read]
//
// KEDROUPP.TMP, printer settings: text, two lines with CR LF:
//   "Printer=" + the printer number in two characters ("-1" = laser)   [read]
//   "Port=" + the port digit (1 to 3 = LPT1 to LPT3)                   [read]
//   With printer -1 the file is exactly 20 bytes, the length of a
//   record read without a given length.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kevul::sample {

inline constexpr int kCodeRecordLength = 20;
inline constexpr int kArchiveRecordLength = 128;
inline constexpr int kJournalRecordLength = 128;
inline constexpr int kTableRecordLength = 80;
inline constexpr int kParameterRecordLength = 1120;

// ---- column helpers

// Writes text into record from column (1-based) over length columns, left
// aligned, blank-padded, cut to the length.
void PutField(std::string& record, int column, int length, std::string_view text);
// The characters of record from column over length columns ("" past the end).
std::string Field(std::string_view record, int column, int length);
// Zero-filled digits of value in width columns, "-" first when negative;
// nullopt when the value does not fit.
std::optional<std::string> ZeroFilled(long long value, int width);
// Reads a zero-filled amount back: nullopt for an all-blank field or a
// field that is not such a number.
std::optional<long long> ReadAmount(std::string_view field);

// ---- KEDROCOD

struct CodeEntry {
  std::string company;        // six digits
  std::string folder;         // five characters
  bool previousYears = false; // kind "P"
  friend bool operator==(const CodeEntry&, const CodeEntry&) = default;
};

std::string BuildCodeRecord(const CodeEntry& entry);
std::optional<CodeEntry> ParseCodeRecord(std::string_view record);

// ---- HEPUL

struct ArchiveYear {  // record 1
  std::string company;   // six digits
  std::string folder;    // five characters
  std::string year;      // two digits
  std::string name;      // up to 40 characters
  std::string firstDay;  // DDMMYY of the fiscal year, "" = no closing
  std::string lastDay;   // DDMMYY
  friend bool operator==(const ArchiveYear&, const ArchiveYear&) = default;
};

struct ArchiveSettings {  // record 2
  int vatPeriodKind = 0;     // 0 to 9
  int activityDigit = 0;     // 0 to 9
  int proRata = 0;           // 0 to 999
  int flatRate = 0;          // 0 to 99
  bool unbalanced = false;
  int activityNumber = 0;    // 0 to 9
  char state = ' ';          // see the layout
  char regimeLetter = ' ';   // blank or "A" to "Z"
  char activitiesLetter = ' ';
  friend bool operator==(const ArchiveSettings&, const ArchiveSettings&) = default;
};

struct VatCreditHandover {
  int value = 0;          // 0 to 999
  std::string taxYear;    // two digits
  long long cents = 0;    // 0 to 99999999999
  friend bool operator==(const VatCreditHandover&, const VatCreditHandover&) = default;
};

struct ArchiveFlags {  // record 3
  bool multiYearJournal = false;
  bool euro = true;
  std::optional<VatCreditHandover> credit;
  friend bool operator==(const ArchiveFlags&, const ArchiveFlags&) = default;
};

struct Account {  // records 4 and on
  std::string code;         // five digits
  char subKind = ' ';
  std::string description;  // up to 64 characters
  std::string balance = std::string(16, '0');  // sixteen characters
  friend bool operator==(const Account&, const Account&) = default;
};

std::string BuildArchiveYearRecord(const ArchiveYear& year);
std::string BuildArchiveSettingsRecord(const ArchiveSettings& settings);
std::string BuildArchiveFlagsRecord(const ArchiveFlags& flags);
std::string BuildAccountRecord(const std::string& company, const Account& account);

std::optional<ArchiveYear> ParseArchiveYearRecord(std::string_view record);
std::optional<ArchiveSettings> ParseArchiveSettingsRecord(std::string_view record);
std::optional<ArchiveFlags> ParseArchiveFlagsRecord(std::string_view record);
std::optional<Account> ParseAccountRecord(std::string_view record);

// Whether the text of a flags record from column 13 holds "2367", which is
// how the suite recognises a journal kept over several years.
bool ReadsAsMultiYearJournal(std::string_view flagsRecord);

// ---- TIPUL1

struct JournalEntry {
  char kind = 'F';
  bool leftOut = false;          // "D" in column 2
  std::string company;           // six digits
  int day = 1, month = 1;        // registration date
  int row = 1;                   // row of the registration, 0 to 99
  int operationDay = 0, operationMonth = 0;  // 0 = the registration date
  int causal = 0;                // 0 to 999
  std::string document;          // up to 6 characters
  std::string year;              // two digits
  std::string activity;          // "", "R" + digit, "CE"
  std::string account, counterAccount;  // five digits or ""
  std::optional<long long> taxableLire, vatLire;
  std::string rateCode;          // two characters
  std::string marks;             // up to 26 characters
  std::optional<long long> taxableCents, vatCents;
  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

std::string BuildJournalRecord(const JournalEntry& entry);
// The entry back (operation day and month always explicit).
std::optional<JournalEntry> ParseJournalRecord(std::string_view record);

// ---- KEDROTAB.yy

struct VatRate {
  int code = 0;     // 0 to 9
  int percent = 0;  // 0 to 99
  std::string description;  // up to 40 characters
  friend bool operator==(const VatRate&, const VatRate&) = default;
};

struct Causal {
  int code = 0;              // 1 to 699
  char documentKind = '1';   // "1" to "4"
  char special = ' ';        // blank, "2", "6", "9"
  char sign = ' ';           // blank, "1", "2"
  std::string description;   // up to 40 characters
  friend bool operator==(const Causal&, const Causal&) = default;
};

std::string BuildVatRateRecord(const VatRate& rate);
std::string BuildCausalRecord(const Causal& causal);
std::optional<VatRate> ParseVatRateRecord(std::string_view record);
std::optional<Causal> ParseCausalRecord(std::string_view record);

// ---- KEDROPAR

struct ProductParameters {
  std::string outputFolder;    // up to 61 characters
  std::string wordProcessor;   // up to 61 characters
  std::string windowsVersion;  // two characters
  std::string pdfProgram;      // up to 61 characters
  friend bool operator==(const ProductParameters&, const ProductParameters&) = default;
};

std::string BuildParameterRecord(const ProductParameters& parameters);
std::optional<ProductParameters> ParseParameterRecord(std::string_view record);

// ---- KEDROUPP.TMP

struct PrinterSettings {
  int printer = -1;  // -9 to 99; -1 = the laser printer
  int port = 1;      // 0 to 9
  friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

std::string BuildPrinterSettings(const PrinterSettings& settings);
// The two values back from the file's text; nullopt when a line is missing.
std::optional<PrinterSettings> ParsePrinterSettings(std::string_view text);

// ---- checks: what of a struct would not fit its columns (empty = fits).
// Texts must be printable CP437 (no byte below a blank).

std::vector<std::string> Problems(const CodeEntry& entry);
std::vector<std::string> Problems(const ArchiveYear& year);
std::vector<std::string> Problems(const ArchiveSettings& settings);
std::vector<std::string> Problems(const ArchiveFlags& flags);
std::vector<std::string> Problems(const Account& account);
std::vector<std::string> Problems(const JournalEntry& entry);
std::vector<std::string> Problems(const VatRate& rate);
std::vector<std::string> Problems(const Causal& causal);
std::vector<std::string> Problems(const ProductParameters& parameters);
std::vector<std::string> Problems(const PrinterSettings& settings);

}  // namespace kevul::sample
