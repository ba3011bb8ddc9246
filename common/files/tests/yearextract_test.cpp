/*
 * Opens a journal by a name with a request after "@" and checks the file of one calendar year that
 * results. The request holds the first and last day of a fiscal year and the wanted year: 010704,
 * 300605 and 05 ask for the 2005 part. Records carry only day and month, so their year follows
 * from the fiscal year of the journal they stand in, and the other half of a calendar year comes
 * from the neighbouring journal. The tests write journals, open the name, close the result and
 * compare identifiers, or check the status and message of a refusal.
 */
#include "common/files/yearextract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_file.h"

namespace kevul {
namespace {

using testsupport::FileServices;
using testsupport::Open;
using testsupport::Opened;

// A journal record: kind, flag, identifier, reference, day and month.
std::string Entry(const std::string& id, const std::string& ddmm, char kind = 'F', char flag = ' ',
                  const std::string& ref = "000001") {
  // Identifiers are meant to have six characters: they fill offsets 2 to 7, where Ids reads them,
  // and the reference and date follow directly.
  std::string r = std::string(1, kind) + flag + id + ref + ddmm;
  r.resize(128, ' ');
  return r;
}

std::string MarkRecord(const std::string& id) {
  std::string r = Entry(id, "0101", 'X');
  // "F " and a six-character identifier are exactly the eight bytes replaced, so the record keeps
  // its length of 128.
  r.replace(80, 8, "F " + id);
  return r;
}

// The records of a file of 128-byte records, by their identifier.
std::vector<std::string> Ids(const std::string& content) {
  std::vector<std::string> ids;
  // An incomplete record at the end is ignored.
  for (std::size_t at = 0; at + 128 <= content.size(); at += 128) ids.push_back(content.substr(at + 2, 6));
  return ids;
}

class YearExtractTest : public ::testing::Test {
 protected:
  // JAN15A and JUN30A belong to 2005, AUG15A and JUL01A to 2004. The other three never appear in
  // an extract: one has the flag D, one a zero reference, one the kind X. JUL01A stands last
  // although it is the earliest date, which shows that file order is kept and nothing is sorted.
  void SetUp() override {
    // Fiscal year 1 July 2004 to 30 June 2005, current journal.
    f.Write("c/KEDRO/QVE01/GIORNALE", Entry("JAN15A", "1501") + Entry("AUG15A", "1508") + Entry("JUN30A", "3006") +
                                          Entry("DELETD", "1002", 'F', 'D') + Entry("NOREF0", "1002", 'F', ' ', "000000") +
                                          Entry("OTHERK", "1002", 'X') + Entry("JUL01A", "0107"));
  }
  Opened Extract(const std::string& request) { return Open(f, "C:\\KEDRO\\QVE01\\GIORNALE@" + request, 820); }
  FileServices f;
};

TEST_F(YearExtractTest, TheEndYearOfTheCurrentJournal) {
  const Opened o = Extract("01070430060505");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.name, "C:\\KEDRO\\QVE01\\GIORNALE.ANN");
  EXPECT_TRUE(f.files().IsOpen(o.number));
  EXPECT_EQ(o.length, 128);
  f.files().Close(o.number);
  EXPECT_EQ(Ids(f.Read("c/KEDRO/QVE01/GIORNALE.ANN")), (std::vector<std::string>{"JAN15A", "JUN30A"}));
  EXPECT_EQ(f.shared.MessageText, "");
}

TEST_F(YearExtractTest, TheStartYearWithoutThePreviousJournal) {
  const double start = f.Seconds();
  // January to June 2004 belong to the fiscal year before, whose journal is not there. The extract
  // still succeeds with the second half of 2004 and only warns.
  const Opened o = Extract("01070430060504");
  EXPECT_EQ(o.status, 0);
  f.files().Close(o.number);
  EXPECT_EQ(Ids(f.Read("c/KEDRO/QVE01/GIORNALE.ANN")), (std::vector<std::string>{"AUG15A", "JUL01A"}));
  EXPECT_EQ(f.Row(1).substr(32, 45), " Manca l'esercizio precedente: Iva parziale? ");
  EXPECT_GE(f.Seconds() - start, 4.0);  // the message's pause
}

TEST_F(YearExtractTest, TheStartYearWithThePreviousJournalReadsItFirst) {
  f.Write("c/KEDRO/QVP01/GIORNALE.03", Entry("MAR15P", "1503") + Entry("SEP01P", "0109"));
  const Opened o = Extract("01070430060504");
  EXPECT_EQ(o.status, 0);
  f.files().Close(o.number);
  // The previous journal is sought in the "P" folder with the extension of its own start year, 04
  // - 1 = 03. Its 15 March falls in 2004 and is taken, its 1 September in 2003 and is left out.
  EXPECT_EQ(Ids(f.Read("c/KEDRO/QVE01/GIORNALE.ANN")), (std::vector<std::string>{"MAR15P", "AUG15A", "JUL01A"}));
}

TEST_F(YearExtractTest, AJournalOfAnEarlierYearReadsTheNextOne) {
  // The fiscal year 2003/04 lies in the "P" folder with extension 03; the
  // next one is 04 there, or the current journal.
  f.Write("c/KEDRO/QVP01/GIORNALE.03", Entry("MAR15P", "1503") + Entry("SEP01P", "0109"));
  Opened o = Open(f, "C:\\KEDRO\\QVP01\\GIORNALE@01070330060404", 820);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.name, "C:\\KEDRO\\QVP01\\GIORNALE.ANN");
  f.files().Close(o.number);
  // There is no GIORNALE.04, so the current journal supplies the rest of 2004; its JAN15A is
  // already 2005 and stays out.
  EXPECT_EQ(Ids(f.Read("c/KEDRO/QVP01/GIORNALE.ANN")), (std::vector<std::string>{"MAR15P", "AUG15A", "JUL01A"}));
}

struct FailCase {
  const char* name;
  int status;
  const char* message;
  // What the caller's name holds afterwards: unchanged for a wrong request, without the request
  // when a journal is missing.
  const char* nameAfter;
};

TEST_F(YearExtractTest, FailuresShowTheirMessageAndOpenNothing) {
  // The second case is a fiscal year within one calendar year, the third asks for 03 when only 04
  // or 05 is possible, and the fourth has 10 digits instead of 14. QVP03 has its own journal but
  // no next one; QVP02 has neither.
  const FailCase cases[] = {
      {"C:\\QVE\\GIORN@01070430060505", 207, "*Richiesta errata", "C:\\QVE\\GIORN@01070430060505"},
      {"C:\\KEDRO\\QVE01\\GIORNALE@01010431120404", 207, "*Richiesta errata", "C:\\KEDRO\\QVE01\\GIORNALE@01010431120404"},
      {"C:\\KEDRO\\QVE01\\GIORNALE@01070430060503", 207, "*Richiesta errata", "C:\\KEDRO\\QVE01\\GIORNALE@01070430060503"},
      {"C:\\KEDRO\\QVE01\\GIORNALE@0107043006", 207, "*Richiesta errata", "C:\\KEDRO\\QVE01\\GIORNALE@0107043006"},
      {"C:\\KEDRO\\QVP03\\GIORNALE@01070430060505", 202, "*Manca l'esercizio successivo !", "C:\\KEDRO\\QVP03\\GIORNALE"},
      {"C:\\KEDRO\\QVP02\\GIORNALE@01070430060505", 203, "*Mancano gli archivi di due esercizi !", "C:\\KEDRO\\QVP02\\GIORNALE"},
  };
  // A journal of the "P" folder whose next year is missing in both places.
  f.Write("c/KEDRO/QVP03/GIORNALE.04", Entry("X", "0101"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the text of the case before cannot satisfy the check.
    f.shared.MessageText.clear();
    const Opened o = Open(f, c.name, 820, 6);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(f.shared.MessageText, c.message);
    EXPECT_EQ(o.name, c.nameAfter);
    EXPECT_FALSE(f.files().IsOpen(6));
  }
}

TEST_F(YearExtractTest, AFiscalYearMarkStopsTheExtract) {
  f.Write("c/KEDRO/QVE01/GIORNALE", Entry("JAN15A", "1501") + MarkRecord("MARKED"));
  const Opened o = Extract("01070430060505");
  // The record before the mark would qualify, but one mark refuses the whole extract. The name
  // already ends in .ANN although no file is open.
  EXPECT_EQ(o.status, 206);
  EXPECT_EQ(f.shared.MessageText, "*E'necessario eseguire un ingresso nell'eserc.04");
  EXPECT_EQ(o.name, "C:\\KEDRO\\QVE01\\GIORNALE.ANN");
  EXPECT_FALSE(f.files().IsOpen(o.number));
}

TEST_F(YearExtractTest, AJournalHeldByAnotherOperator) {
  ASSERT_EQ(f.files().Open(9, "C:\\KEDRO\\QVE01\\GIORNALE", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 128}),
            DosError::None);
  const Opened o = Extract("01070430060505");
  // The holder's DenyNone allows others everything, so the refusal comes from the extract asking
  // for more exclusive access than an open journal permits.
  EXPECT_EQ(o.status, 205);
  EXPECT_EQ(f.shared.MessageText, "*Archivio inaccessibile: altri utenti?");
  EXPECT_FALSE(f.files().IsOpen(o.number));
}

TEST_F(YearExtractTest, AMissingJournalIsInaccessibleAndNotCreated) {
  // The current journal is read in every case; when it is not there the
  // extract fails, and the accounting product's folder gains no file.
  for (const char* request : {"01070430060505", "01070430060504"}) {
    SCOPED_TRACE(request);
    const Opened o = Open(f, std::string("C:\\KEDRO\\QVE01\\NOJOURN@") + request, 820, 6);
    EXPECT_EQ(o.status, 205);
    EXPECT_EQ(f.shared.MessageText, "*Archivio inaccessibile: altri utenti?");
    EXPECT_EQ(o.name, "C:\\KEDRO\\QVE01\\NOJOURN.ANN");
    EXPECT_FALSE(f.files().IsOpen(6));
    // A DOS open for random access creates a file that is not there, so the absence has to be
    // noticed without leaving an empty journal behind.
    EXPECT_FALSE(f.Exists("c/KEDRO/QVE01/NOJOURN"));
  }
}

TEST(YearExtract, AKeyEndsTheMessagePause) {
  // The "x" is a key already waiting; with it the error message returns at once instead of holding
  // the screen.
  FileServices f("x");
  const double start = f.Seconds();
  Opened o = Open(f, "C:\\QVE\\G@01070430060505", 820);
  EXPECT_EQ(o.status, 207);
  EXPECT_LT(f.Seconds() - start, 0.5);
}

}  // namespace
}  // namespace kevul
