/*
 * Feeds small layouts and made-up archive rows to the writer of telematic files and compares the
 * records that come out with expected texts. A layout is given as rows of fields, turned into
 * layout lines and run against a company whose values reach the writer through a callback.
 * Finished records go to a sink that collects them, so a test reads the output in order after one
 * or more company calls. The trailer comes from the closing call after the last company; tests
 * that look at a detail record alone leave that call out.
 */
#include "telematic/telematicrecords.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "layout_lines.h"

namespace kevul::telematic {
namespace {

using testsupport::LayoutFields;
using testsupport::LayoutText;

// The order of the rows is kept because lines depend on their neighbours: an item line with column
// 0 goes on in the zone opened before it. The parse result is dereferenced at once, so the rows
// must be ones the parser accepts.
std::vector<LayoutLine> Lines(const std::vector<LayoutFields>& fields) {
  std::vector<LayoutLine> lines;
  for (const LayoutFields& f : fields) lines.push_back(*ParseLayoutLine(LayoutText(f)));
  return lines;
}

// A record of 1900 characters with texts at their columns and CR LF.
std::string Record(const std::vector<std::pair<int, std::string>>& at) {
  // The two characters held back are the CR LF added at the end. Columns count from 1, so a text
  // at column 30 starts at offset 29. A text running past the blanks would make the record longer
  // than the fixed length.
  std::string r(kTelematicRecordLength - 2, ' ');
  for (const auto& [column, text] : at) r.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return r + "\r\n";
}

// An archive of 80-character records by table and row.
struct Company {
  // A key that is absent stands for a record that cannot be read. That differs from a row of
  // blanks, which is read and yields empty values.
  std::map<std::pair<int, int>, std::string> rows;
  int activity = 1;
  std::string filer = "FILERDATA";
  void Put(int table, int row, int column, const std::string& value) {
    std::string& r = rows[{table, row}];
    // The first value put in a row creates it with 80 blanks; on later calls the resize changes
    // nothing, so several values can share a row.
    r.resize(80, ' ');
    r.replace(static_cast<std::size_t>(column - 1), value.size(), value);
  }
  // The callback holds a pointer to this company, which must therefore outlive every use of the
  // input. Ready(...).Input() passed straight into a call meets this, because the temporary lives
  // until that whole expression ends.
  CompanyInput Input() const {
    CompanyInput in;
    in.archiveRecord = [this](int table, int row) -> std::optional<std::string> {
      const auto it = rows.find({table, row});
      if (it == rows.end()) return std::nullopt;
      return it->second;
    };
    in.filer = filer;
    in.stamp = "05/03/26 1020 000101";
    in.activity = activity;
    return in;
  }
};

// The sink captures this, so a Writer has to stay where it was constructed. The members it uses,
// written and full, are declared before writer and so already exist when the sink is handed over.
struct Writer {
  explicit Writer(bool communication = false)
      : writer(communication, [this](const std::string& r) {
          // The record is stored before the answer is given, so a refused record is counted in
          // written too.
          written.push_back(r);
          return !full;
        }) {}
  std::vector<std::string> written;
  bool full = false;
  TelematicFileWriter writer;
};

// A header, a company record with its required VAT number and activity,
// a detail record, and the trailer with the counts.
const std::vector<LayoutFields> kFile{
    {'A', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "A'"},
    {'A', 2, 9, "AN", "", 0, 0, 1, 9, 0, "01", ""},
    {'A', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
    {'B', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "B'"},
    {'B', 2, 11, "CN", "", 20, 1, 42, 11, 0, "O1", "partita IVA"},
    {'B', 20, 3, "NU", "", 0, 0, 0, 0, 0, "07", ""},
    {'B', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
    {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
    {'D', 2, 20, "AN", "", 0, 0, 0, 0, 0, "02", ""},
    {'D', 30, 5, "NP", "", 20, 2, 14, 11, 0, "", ""},
    {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
    {'Z', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "Z'"},
    {'Z', 16, 9, "NU", "", 0, 0, 0, 0, 0, "06", ""},
    {'Z', 25, 9, "NU", "", 0, 0, 0, 0, 0, "06", ""},
    {'Z', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
};

// Puts the two values where kFile looks for them: the VAT number in table 20, row 1, column 42,
// and the amount in row 2, column 14. An empty VAT number still creates row 1 as blanks, which
// tests an empty value and not an unreadable record.
Company Ready(const std::string& vat, const std::string& amount, int activity = 1) {
  Company c;
  c.Put(20, 1, 42, vat);
  c.Put(20, 2, 14, amount);
  c.activity = activity;
  return c;
}

TEST(TelematicRecords, OneHeaderACompanyRecordEachAndTheTrailerAtTheEnd) {
  Writer w;
  const std::vector<LayoutLine> lines = Lines(kFile);
  const Company first = Ready("1234567", "1500");
  const Company second = Ready("04567890902", "7");
  EXPECT_TRUE(w.writer.Company(lines, first.Input()).wrote);
  EXPECT_TRUE(w.writer.Company(lines, second.Input()).wrote);
  EXPECT_TRUE(w.writer.Finish());
  // Six records from two companies: the header once, B and D for either company, then the trailer.
  // The VAT field of eleven is filled with zeros on the left, 1234567 becoming 00001234567, while
  // the NP field of five is filled with blanks, 1500 becoming " 1500".
  const std::vector<std::string> expected{
      Record({{1, "AFILERDATA"}}),
      Record({{1, "B00001234567"}, {20, "001"}}),
      Record({{1, "D05/03/26 1020 000101"}, {30, " 1500"}}),
      Record({{1, "B04567890902"}, {20, "001"}}),
      Record({{1, "D05/03/26 1020 000101"}, {30, "    7"}}),
      Record({{1, "Z"}, {16, "000000002"}, {25, "000000002"}}),
  };
  EXPECT_EQ(w.written, expected);
  EXPECT_EQ(w.writer.companiesWritten(), 2);
  EXPECT_EQ(w.writer.detailRecords(), 2);
}

TEST(TelematicRecords, ASecondActivityWritesItsDetailsButNoCompanyRecord) {
  Writer w;
  const std::vector<LayoutLine> lines = Lines(kFile);
  w.writer.Company(lines, Ready("1234567", "1500").Input());
  // The writer keeps its state between calls. Activity 2 adds a D record without a B, giving A, B,
  // D, D, Z, and the trailer shows 1 company record at column 16 but 2 detail records at column
  // 25.
  const CompanyOutcome second = w.writer.Company(lines, Ready("1234567", "20", 2).Input());
  EXPECT_TRUE(second.wrote);
  w.writer.Finish();
  ASSERT_EQ(w.written.size(), 5U);
  EXPECT_EQ(w.written[3], Record({{1, "D05/03/26 1020 000101"}, {30, "   20"}}));
  EXPECT_EQ(w.written[4], Record({{1, "Z"}, {16, "000000001"}, {25, "000000002"}}));
  EXPECT_EQ(w.writer.companiesWritten(), 1);
}

TEST(TelematicRecords, AnEmptyRequiredValueLeavesTheCompanyOut) {
  Writer w;
  const std::vector<LayoutLine> lines = Lines(kFile);
  const CompanyOutcome missing = w.writer.Company(lines, Ready("", "1500").Input());
  EXPECT_TRUE(missing.discarded);
  // The name reported is the last text of the layout's O1 line. The discarded company leaves no
  // trace in the counts, and its header serves the next company, so the file is A, B, D, Z with 1
  // and 1 in the trailer.
  EXPECT_EQ(missing.missing, "partita IVA");
  w.writer.Company(lines, Ready("1", "2").Input());
  w.writer.Finish();
  ASSERT_EQ(w.written.size(), 4U);
  EXPECT_EQ(w.written[0][0], 'A');
  EXPECT_EQ(w.written[1], Record({{1, "B00000000001"}, {20, "001"}}));
  EXPECT_EQ(w.written[3], Record({{1, "Z"}, {16, "000000001"}, {25, "000000001"}}));
}

TEST(TelematicRecords, NothingWrittenMeansNoTrailer) {
  Writer w;
  w.writer.Company(Lines(kFile), Ready("", "1").Input());
  // Success here means that nothing failed, not that a file worth sending exists;
  // companyDataWritten tells the two apart.
  EXPECT_TRUE(w.writer.Finish());
  EXPECT_FALSE(w.writer.companyDataWritten());
  // The header of the discarded company went out: the file is not empty, but
  // no company record was written.
  ASSERT_EQ(w.written.size(), 1U);
  EXPECT_EQ(w.writer.companiesWritten(), 0);
}

TEST(TelematicRecords, AnUnreadableArchiveRecordOrAFailedWriteStopsTheFile) {
  Writer w;
  Company noRecord;
  // A company without rows answers the first archive lookup with nullopt, which is a failure and
  // not a discard.
  EXPECT_TRUE(w.writer.Company(Lines(kFile), noRecord.Input()).failed);
  Writer full;
  full.full = true;
  EXPECT_TRUE(full.writer.Company(Lines(kFile), Ready("1", "2").Input()).failed);
  // The one entry is the refused header: after a failed write no further record is tried.
  EXPECT_EQ(full.written.size(), 1U);
}

// A value of 40 characters as items of sixteen, then "+" and fifteen.
TEST(TelematicRecords, ALongValueGoesOnInItemsOfTheSameCode) {
  Writer w;
  Company c;
  c.Put(20, 5, 14, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  const std::vector<LayoutLine> lines = Lines({
      {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
      {'D', 100, 24, "AN", "VA001001", 20, 5, 14, 40, 10, "", ""},
      {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
  });
  w.writer.Company(lines, c.Input());
  ASSERT_EQ(w.written.size(), 1U);
  // The 40 characters split as 16 + 15 + 9, because a continued item spends one of its sixteen
  // places on "+". An item is 24 wide, 8 for the code and 16 for the value, so the items start at
  // columns 100, 124 and 148.
  EXPECT_EQ(w.written[0], Record({{1, "D"},
                                  {100, "VA001001ABCDEFGHIJKLMNOP"},
                                  {124, "VA001001+QRSTUVWXYZ01234"},
                                  {148, "VA001001+56789abcd"}}));
}

// A full item zone: "A" in column 1898, the record written, and the next
// one a copy of it with the zone blanked.
TEST(TelematicRecords, AFullItemZoneContinuesInTheNextRecord) {
  Writer w;
  Company c;
  c.Put(20, 1, 14, "UNO");
  c.Put(20, 1, 20, "DUE");
  c.Put(20, 1, 26, "TRE");
  // The zone opened at column 50 has room for 2 items, at 50 and 74, and the lines with column 0
  // take the next free place. The third item finds the zone full and forces the new record. END
  // follows the items in the layout, so it is set after the change of record and shows in the
  // second one alone.
  const std::vector<LayoutLine> lines = Lines({
      {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
      {'D', 10, 3, "AN", "", 0, 0, 0, 0, 0, "C", "KEY'"},
      {'D', 50, 24, "AN", "VA001001", 20, 1, 14, 5, 2, "", ""},
      {'D', 0, 24, "AN", "VA001002", 20, 1, 20, 5, 0, "", ""},
      {'D', 0, 24, "AN", "VA001003", 20, 1, 26, 5, 0, "", ""},
      {'D', 200, 3, "AN", "", 0, 0, 0, 0, 0, "C", "END'"},
      {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
  });
  w.writer.Company(lines, c.Input());
  ASSERT_EQ(w.written.size(), 2U);
  EXPECT_EQ(w.written[0],
            Record({{1, "D"}, {10, "KEY"}, {50, "VA001001UNO"}, {74, "VA001002DUE"}, {kContinuedColumn, "A"}}));
  EXPECT_EQ(w.written[1], Record({{1, "D"}, {10, "KEY"}, {50, "VA001003TRE"}, {200, "END"}}));
}

TEST(TelematicRecords, AnEmptyItemValueGivesNoItem) {
  Writer w;
  Company c;
  c.Put(20, 1, 14, "  ");
  c.Put(20, 1, 20, "7");
  const std::vector<LayoutLine> lines = Lines({
      {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
      {'D', 50, 24, "AN", "VA001001", 20, 1, 14, 5, 4, "", ""},
      {'D', 0, 24, "NU", "VA001002", 20, 1, 20, 5, 0, "", ""},
      {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
  });
  w.writer.Company(lines, c.Input());
  ASSERT_EQ(w.written.size(), 1U);
  // A skipped item uses up no place: VA001002 stands at column 50, not 74. Its number is set to
  // the right of the sixteen places.
  EXPECT_EQ(w.written[0], Record({{1, "D"}, {50, "VA001002               7"}}));
}

// The commands that work on remembered values, the join, the boxes and the
// close-up.
TEST(TelematicRecords, CommandsOfSlotsJoinsBoxesAndCloseUp) {
  struct Case {
    const char* what;
    std::string letterOrDigit;  // slot 1's value
    std::string expected;       // columns 1-40
  };
  const std::vector<LayoutFields> fields{
      {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
      {'D', 2, 5, "AN", "", 20, 1, 14, 5, 0, "M1", ""},    // slot 1
      {'D', 7, 3, "AN", "", 20, 1, 20, 3, 0, "M2", ""},    // slot 2
      {'D', 10, 3, "AN", "", 20, 1, 23, 3, 0, "M3", ""},   // slot 3
      {'D', 13, 4, "AN", "", 20, 1, 26, 4, 0, "03", ""},   // keeps its own value after a letter
      {'D', 17, 1, "AN", "", 20, 1, 30, 2, 0, "S", ""},
      {'D', 18, 6, "AN", "", 20, 1, 32, 6, 0, "B", ""},
      {'D', 24, 10, "AN", "", 20, 1, 38, 3, 0, "N", ""},
      {'D', 0, 0, "AN", "", 20, 1, 41, 3, 0, "", ""},
      {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
  };
  // The row from column 20 is cut into 222, 333, WXYZ, "X ", "1 2345", "AB " and "CD ". In both
  // cases S turns the first box into M, B closes "1 2345" up to 12345, and N joins its value with
  // that of the next line to ABCD. With ROSSI in slot 1 columns 7-9 go blank and WXYZ stays; with
  // 12345 columns 10-12 and 13-16 go blank and 222 stays.
  const Case cases[] = {
      {"a letter: slot 2's field blanked", "ROSSI", "DROSSI   333WXYZM12345 ABCD             "},
      {"no letter: slot 3's field blanked", "12345", "D12345222       M12345 ABCD             "},
  };
  for (const Case& c : cases) {
    Writer w;
    Company co;
    co.Put(20, 1, 14, c.letterOrDigit);
    co.Put(20, 1, 20, "222333WXYZX 1 2345AB CD ");
    w.writer.Company(Lines(fields), co.Input());
    ASSERT_EQ(w.written.size(), 1U) << c.what;
    EXPECT_EQ(w.written[0].substr(0, 40), c.expected) << c.what;
  }
}

TEST(TelematicRecords, ComputedValuesOfMarksQuadriActivityAndZero) {
  Writer w;
  Company c;
  c.Put(20, 1, 14, "X  X           X");
  c.Put(20, 2, 14, "0");
  c.Put(20, 2, 20, "0");
  c.activity = 3;
  const std::vector<LayoutLine> lines = Lines({
      {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
      {'D', 2, 10, "AN", "", 20, 1, 14, 16, 0, "05", ""},
      {'D', 12, 4, "NU", "", 0, 0, 0, 0, 0, "07", ""},
      {'D', 16, 3, "NP", "", 20, 2, 20, 5, 0, "", ""},     // zero: nothing before the flag
      {'D', 19, 3, "AN", "", 20, 2, 14, 1, 0, "M1", ""},
      {'D', 0, 0, "AN", "", 0, 0, 0, 0, 0, "08", ""},
      {'D', 22, 3, "NP", "", 20, 2, 20, 5, 0, "", ""},     // zero: "0" after it
      {'D', 25, 1, "AN", "", 0, 0, 0, 0, 0, "04", ""},     // the slots were cleared
      {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
  });
  w.writer.Company(lines, c.Input());
  ASSERT_EQ(w.written.size(), 1U);
  // The marks in positions 1 and 4 give VA and VD, and activity 3 fills its four places as 0003.
  // The same zero amount is blank in columns 16-18, before the 08 line, and "  0" in 22-24, after
  // it.
  EXPECT_EQ(w.written[0].substr(0, 26), "DVAVDVN    0003   0    0  ");
}

}  // namespace
}  // namespace kevul::telematic
