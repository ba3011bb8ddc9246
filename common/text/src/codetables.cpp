/*
 * Serves code tables from memory and builds their bytes. The openers of MemoryCodeTables find a
 * table by name and hand out a line or record reader that works directly on the stored bytes, so
 * the table must stay unchanged while a reader is in use. The builders place entries at the
 * columns and record numbers of each table, and the sample functions feed fixed entries through
 * them.
 */
#include "common/text/codetables.h"

#include <algorithm>

#include "common/base/textutil.h"
#include "platform/cp437.h"

namespace kevul {

namespace {

class MemoryLines final : public LineSource {
 public:
  explicit MemoryLines(std::string_view bytes) : rest_(bytes) {}
  bool ReadLine(std::string& line) override {
    // 0x1A is the DOS end-of-file mark. It is left unread when a line stops at it, so "AB", 0x1A,
    // "CD" gives the line "AB" and then false on every later call.
    if (rest_.empty() || rest_[0] == 0x1A) return false;
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\n' && rest_[end] != 0x1A) ++end;
    line.assign(rest_.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Steps over the line feed but not over 0x1A; a final line feed therefore yields no extra
    // empty line.
    rest_.remove_prefix(end < rest_.size() && rest_[end] == '\n' ? end + 1 : end);
    return true;
  }

 private:
  std::string_view rest_;
};

class MemoryRecords final : public RecordSource {
 public:
  MemoryRecords(std::string_view bytes, int recordLength) : bytes_(bytes), length_(static_cast<std::size_t>(recordLength)) {}
  // A partial record at the end is not counted: 70 bytes of 32-byte records give 2. OpenRecords
  // refuses lengths below 1, which keeps this division valid.
  std::int64_t RecordCount() const override { return static_cast<std::int64_t>(bytes_.size() / length_); }
  bool ReadRecord(std::int64_t n, std::string& record) override {
    if (n < 1 || n > RecordCount()) return false;
    record.assign(bytes_.substr(static_cast<std::size_t>(n - 1) * length_, length_));
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t length_;
};

// Lays out 4 columns of code, 27 of name and 1 for the last character, 32 in all. Longer names are
// cut so that they cannot reach column 32.
std::string Record(std::string_view left, std::string_view name, char last) {
  std::string r(kCodeRecordLength, ' ');
  text::Overlay(r, 1, left.substr(0, 4));
  text::Overlay(r, 5, name.substr(0, 27));
  r[31] = last;
  return r;
}

}  // namespace

std::unique_ptr<LineSource> MemoryCodeTables::OpenLines(std::string_view name) {
  // Counted before any check, so failed opens count too.
  ++opens;
  if (std::find(unavailable.begin(), unavailable.end(), name) != unavailable.end()) return nullptr;
  const auto it = files.find(name);
  if (it == files.end()) return nullptr;
  return std::make_unique<MemoryLines>(it->second);
}

std::unique_ptr<RecordSource> MemoryCodeTables::OpenRecords(std::string_view name, int recordLength, TableOpen& status) {
  ++opens;
  // Set first so that the early return below reports it, for a bad record length as well as for a
  // listed name. A name both listed and absent from files is thus Unavailable, not Missing.
  status = TableOpen::Unavailable;
  if (recordLength < 1 || std::find(unavailable.begin(), unavailable.end(), name) != unavailable.end()) return nullptr;
  const auto it = files.find(name);
  if (it == files.end() || it->second.empty()) {
    status = TableOpen::Missing;
    return nullptr;
  }
  status = TableOpen::Ok;
  return std::make_unique<MemoryRecords>(it->second, recordLength);
}

std::int64_t PlaceRecordNumber(std::string_view code) {
  if (code.size() != 4 || !text::IsUpper(code[0]) || !text::IsDigit(code[1]) || !text::IsDigit(code[2]) ||
      !text::IsDigit(code[3]))
    return 0;
  const int place = code[0] - 'A';
  const int block = code[0] == 'Z' ? 11 : place <= 8 ? place : place - 2;
  // The final 1 is there because records count from 1: H501 gives 7000 + 501 + 1 = 7502, and Z112
  // gives 11113.
  return 1000LL * block + (code[1] - '0') * 100 + (code[2] - '0') * 10 + (code[3] - '0') + 1;
}

std::string BuildPlaceTable(std::span<const PlaceEntry> places) {
  std::int64_t last = 0;
  // The highest record fixes the table's size. Bad codes give 0 and do not count, so a list
  // without a valid code builds an empty table, which OpenRecords reports as Missing.
  for (const auto& p : places) last = std::max(last, PlaceRecordNumber(p.code));
  std::string bytes(static_cast<std::size_t>(last) * kCodeRecordLength, ' ');
  for (const auto& p : places) {
    const std::int64_t n = PlaceRecordNumber(p.code);
    if (n == 0) continue;
    // Replaces exactly one record's length, so later records do not shift; when a code is given
    // twice, the later entry wins.
    bytes.replace(static_cast<std::size_t>(n - 1) * kCodeRecordLength, kCodeRecordLength, Record(p.code, p.name, ' '));
  }
  return bytes;
}

std::string BuildOfficeTable(std::span<const OfficeEntry> offices) {
  int last = 0;
  for (const auto& o : offices)
    if (o.code >= 1 && o.code <= 999) last = std::max(last, o.code);
  std::string bytes(static_cast<std::size_t>(last) * kCodeRecordLength, ' ');
  for (const auto& o : offices) {
    if (o.code < 1 || o.code > 999) continue;
    // Pads the code to three digits, as 45 to "045"; the range check above keeps the hundreds to
    // one digit.
    const std::string code = {static_cast<char>('0' + o.code / 100), static_cast<char>('0' + o.code / 10 % 10),
                              static_cast<char>('0' + o.code % 10)};
    bytes.replace(static_cast<std::size_t>(o.code - 1) * kCodeRecordLength, kCodeRecordLength, Record(code, o.name, o.letter));
  }
  return bytes;
}

std::string FormatPaymentCodeLine(const PaymentCodeLine& line) {
  // The 22 blanks hold the fixed columns, so the text appended at the end starts at column 23 and
  // may have any length.
  std::string out(22, ' ');
  text::Overlay(out, 1, std::string_view(line.table).substr(0, 3));
  switch (line.kind) {
    case PaymentCodeLine::Kind::MainHeading:
      // Covers columns 3 and 4, so a sub-table letter in column 3 would be overwritten; table "12"
      // gives "12--".
      text::Overlay(out, 3, "--");
      break;
    case PaymentCodeLine::Kind::Heading:
      text::Overlay(out, 4, "-");
      break;
    case PaymentCodeLine::Kind::Default:
      text::Overlay(out, 4, "#");
      break;
    case PaymentCodeLine::Kind::Entry:
      text::Overlay(out, 4, std::string_view(line.code).substr(0, 4));
      break;
  }
  if (line.kind == PaymentCodeLine::Kind::Entry || line.kind == PaymentCodeLine::Kind::Default) {
    text::Overlay(out, 9, text::LeftIn(line.values[0], 4));
    text::Overlay(out, 14, text::LeftIn(line.values[1], 4));
    text::Overlay(out, 19, text::LeftIn(line.values[2], 4));
  }
  // Index 19 is column 20, inside the third value's columns 19 to 22. A heading leaves these
  // blank, whereas on an entry the mark would replace the value's second character.
  if (line.markThird) out[19] = '-';
  out += line.text;
  return out;
}

std::string BuildPaymentCodeTable(std::span<const PaymentCodeLine> lines) {
  std::string out;
  for (const auto& l : lines) out.append(FormatPaymentCodeLine(l)).append("\r\n");
  return out;
}

std::string SamplePlaceTable() {
  const PlaceEntry places[] = {
      {"A662", "BARI"},   {"A944", "BOLOGNA"}, {"B354", "CAGLIARI"}, {"D612", "FIRENZE"},
      {"D969", "GENOVA"}, {"F205", "MILANO"},  {"F839", "NAPOLI"},   {"G273", "PALERMO"},
      {"H501", "ROMA"},   {"L219", "TORINO"},  {"L736", "VENEZIA"},  {"Z112", "GERMANIA"},
      {"Z114", "REGNO UNITO"}, {"Z110", "FRANCIA"}, {"Z133", "SVIZZERA"}, {"Z404", "STATI UNITI D'AMERICA"},
  };
  // The highest code, Z404, sets the size: 11405 records, or 364960 bytes, nearly all blank.
  return BuildPlaceTable(places);
}

std::string SampleOfficeTable() {
  const OfficeEntry offices[] = {
      {1, "UFFICIO IVA DI ROMA", 'R'},       {12, "UFFICIO IVA DI MILANO", 'M'},
      {45, "UFFICIO IVA DI TORINO", 'T'},    {90, "UFFICIO IVA DI NAPOLI", 'N'},
      {123, "UFFICIO IVA DI FIRENZE", 'F'},  {199, "UFFICIO IVA DI BOLOGNA", 'B'},
      {888, "ATTRIBUZIONE CENTRALIZZATA", ' '}, {999, "ATTRIBUZIONE CENTRALIZZATA", ' '},
  };
  return BuildOfficeTable(offices);
}

std::string SamplePaymentCodeTable() {
  using namespace kevul::literals;
  using K = PaymentCodeLine::Kind;
  // Order matters: the codes of a table must ascend across its headings, and lines with an empty
  // table field belong to the table named above them. Entry 3800 has no third value and stands
  // under a heading with markThird set, which covers that case.
  const PaymentCodeLine lines[] = {
      {K::MainHeading, "12", {}, {}, false, "SEZIONE ERARIO"},
      {K::Heading, "12", {}, {}, false, "INTERESSI"},
      {K::Entry, "", "1668", {"0000", "AAAA", " *  "}, false, "Interessi pagamento dilazionato"},
      {K::Heading, "12", {}, {}, false, "IVA"},
      {K::Entry, "", "6001", {"0000", "AAAA", "m*  "}, false, "IVA mensile - Versamento gennaio"},
      {K::Entry, "", "6002", {"0000", "AAAA", "m*  "}, false, "IVA mensile - Versamento febbraio"},
      {K::Entry, "", "6012", {"0000", "AAAA", "m*  "}, false, "IVA mensile - Versamento dicembre"},
      {K::Entry, "", "6031", {"0000", "AAAA", "t*  "}, false, "IVA trimestrale - Versamento primo trimestre"},
      {K::Entry, "", "6099", {"NNRR", "AAAA", " *  "}, false, "Versamento IVA sulla base della dichiarazione annuale"},
      {K::Default, "", "", {"0000", "AAAA", "    "}, false, std::string("*Codice non più in vigore"_cp)},
      {K::MainHeading, "13", {}, {}, false, "SEZIONE REGIONI"},
      {K::Heading, "13", {}, {}, true, "IRAP"},
      {K::Entry, "", "3800", {"0000", "AAAA", ""}, false, "Imposta regionale sulle attivita' produttive - saldo"},
  };
  return BuildPaymentCodeTable(lines);
}

}  // namespace kevul
