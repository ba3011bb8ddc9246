/*
 * Checks ReadArchiveField, which answers a text query with one field of an archive, and
 * QueryArchiveName, which turns the name in a query into a path. Each test builds an archive from
 * a written description, puts it on the headless drive C and asks queries in order. The opening
 * part of a query names the archive and its file number; the field part picks company, table, row,
 * column and length. The open file, its index and the last company found last from one query to
 * the next, so the order of the calls matters. An empty query closes the archive.
 */
#include "telematic/archivequery.h"

#include <gtest/gtest.h>

#include "drive_world.h"
#include "forms/archive.h"
#include "forms/archivewriter.h"

namespace kevul {
namespace {

using testsupport::DriveWorld;

// An earlier year's archive: a company linked to the accounting product,
// one kept by hand whose description starts with five digits, and one
// whose code is followed by a colon. Table 20 has 79 rows, so table 21
// starts right after them.
constexpr const char* kYearArchive = R"(
table 20 79
table 21 4
list 6
company "123.456 ROSSI"
  field 20/002/14:42 "ROSSI MARIO"
  field 20/079/14:6 1.0100
  field 21/002/37:11 00000012345
company "12345 BIANCHI"
  field 20/002/14:42 "BIANCHI SRL"
company "654321:NERI"
  field 20/002/14:42 "NERI SPA"
)";

// Reports the first problem of a bad description and still returns the bytes: a function with a
// return value cannot use ASSERT.
std::string Archive(const char* description = kYearArchive) {
  const ArchiveFileResult a = WriteArchiveFile(description);
  EXPECT_TRUE(a.ok()) << (a.problems.empty() ? "" : a.problems.front());
  return a.bytes;
}

// Builds the 14-character opening part: the name padded with blanks to 12, then the file number. A
// field part adds 16 characters, which makes the 30-character query. "1234562000201442" reads as
// company 123456, table 20, row 002, column 014, length 42.
std::string Open(std::string_view name, std::string_view number) {
  std::string q(name);
  q.resize(12, ' ');
  return q + std::string(number);
}

// The same archive lies in a year's own folder and, with the year as extension, in the program
// folder, so both ways of naming it can be asked. The program folder has no plain KEVULARC until a
// test writes one.
struct QueryWorld : DriveWorld {
  QueryWorld() {
    Folder("c/KEVUL");
    Write("c/KEVUL07/KEVULARC", Archive());
    Write("c/KEVUL/KEVULARC.07", Archive());
  }
  // Takes the query by value so that temporaries can be passed. The cut that ReadArchiveField
  // makes in its argument is lost here, so tests of that cut call it directly.
  std::string Ask(std::string query) { return ReadArchiveField(*lib, query); }
  std::int16_t Status() const { return shared.StatusCode; }
  bool Shows(std::string_view s) const {
    for (int r = 1; r <= TextScreen::kRows; ++r)
      if (Row(r).find(s) != std::string::npos) return true;
    return false;
  }
};

// A leading backslash marks a folder, which gets the plain archive name; another name is a file in
// \KEVUL\. A name without extension ends in a dot. An empty result is a refusal: for a step to the
// parent folder, a drive letter, a wildcard or a forward slash.
TEST(ArchiveQuery, NamesStayInTheirFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\KEVUL07\\", "\\KEVUL07\\KEVULARC."},   {"\\KEVUL07", "\\KEVUL07\\KEVULARC."},
      {"KEVULARC.07", "\\KEVUL\\KEVULARC.07"},    {"KEVULARC", "\\KEVUL\\KEVULARC."},
      {"", "\\KEVUL\\KEVULARC."},                 {"            ", "\\KEVUL\\KEVULARC."},
      {"..\\KEVULARC", ""},                       {"\\KEVUL\\..\\X", ""},
      {"C:\\KEVULARC", ""},                       {"KEVULARC.*", ""},
      {"A/B", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(QueryArchiveName(name), expected) << name;
}

// An opening query alone answers with an empty text, just as a failure does, so only status 0 and
// the open file show that it worked.
TEST(ArchiveQuery, OpeningQueriesOpenTheNamedArchiveAndLeaveNoFieldPart) {
  for (const char* name : {"\\KEVUL07\\", "KEVULARC.07"}) {
    QueryWorld w;
    std::string q = Open(name, "06");
    EXPECT_EQ(ReadArchiveField(*w.lib, q), "") << name;
    EXPECT_EQ(q, "") << name;
    EXPECT_EQ(w.Status(), 0) << name;
    EXPECT_TRUE(w.files().IsOpen(6)) << name;
    // A 30-character query cuts the caller's text to its field part.
    std::string full = Open(name, "06") + "1234562000201442";
    EXPECT_EQ(ReadArchiveField(*w.lib, full), "ROSSI MARIO") << name;
    EXPECT_EQ(full, "1234562000201442");
    std::string none;
    ReadArchiveField(*w.lib, none);
    EXPECT_FALSE(w.files().IsOpen(6)) << "the empty query closes the archive";
  }
}

TEST(ArchiveQuery, AnswersFieldsByCompanyCode) {
  QueryWorld w;
  // The 16-character queries below name no archive; they work on the one this query leaves open.
  w.Ask(Open("\\KEVUL07\\", "06"));
  struct Case {
    const char* query;
    const char* answer;
    std::int16_t status;
  };
  // The description "123.456 ROSSI" gives the code 123456. The other two give none, so those
  // companies answer to their place in the list, 000002 and 000003. The blanks that fill a field
  // up to its length are dropped: 42 columns are asked and "ROSSI MARIO" comes back.
  const Case cases[] = {
      {"1234562000201442", "ROSSI MARIO", 0},
      {"1234562007901406", "1.0100", 0},
      {"1234562100203711", "00000012345", 0},  // table 21 starts after table 20's 79 rows
      {"0000022000201442", "BIANCHI SRL", 0},  // five digits: the company number
      {"0000032000201442", "NERI SPA", 0},     // digits followed by ":" are no code
      {"6543212000201442", "", kQueryCompanyMissing},
      {"1234562000201480", "ROSSI MARIO", 0},  // a length past the record's end
      {"1234562000201404", "ROSS", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w.Ask(c.query), c.answer) << c.query;
    EXPECT_EQ(w.Status(), c.status) << c.query;
  }
  EXPECT_FALSE(w.Shows("Archivio")) << "no message for a missing company";
}

TEST(ArchiveQuery, FailuresGiveAnEmptyTextAndTheirMessage) {
  struct Case {
    const char* name;
    std::string query;
    std::int16_t status;
    const char* message;  // "" when none is shown
  };
  // The right length is not enough: the second query has 16 characters, but the X among its digits
  // gives kQueryBadLength too. File number 02 is refused because the forms archive uses it.
  const Case cases[] = {
      {"fifteen characters", "123456200020144", kQueryBadLength, "*Stringa di ricerca non valida"},
      {"letters in the numbers", "12345620002X1442", kQueryBadLength, "*Stringa di ricerca non valida"},
      {"file number not digits", Open("\\KEVUL07\\", "0X"), kQueryBadLength, "*Stringa di ricerca non valida"},
      {"the forms archive's number", Open("\\KEVUL07\\", "02"), 52, "*Archivio KEVUL non disponibile (err.52)"},
      {"a name out of its folder", Open("..\\KEVUL", "06"), 64, "*Archivio KEVUL non disponibile (err.64)"},
      {"missing archive", Open("KEVULARC.99", "06") + "1234562000201442", 53, ""},
      {"row beyond the table", std::string("1234562099901442"), kQueryKeyMismatch, "*Errore di lettura KEVUL 20999 "},
  };
  for (const Case& c : cases) {
    QueryWorld w;
    // With an archive already open, the queries without an opening part fail for their own text
    // and not for want of a file.
    w.Ask(Open("\\KEVUL07\\", "06"));
    EXPECT_EQ(w.Ask(c.query), "") << c.name;
    EXPECT_EQ(w.Status(), c.status) << c.name;
    // The missing archive is reported by its status alone; neither the message text nor the screen
    // may show anything.
    if (*c.message != '\0')
      EXPECT_TRUE(w.Shows(c.message)) << c.name << ": " << w.Row(1);
    else
      EXPECT_TRUE(w.shared.MessageText.empty() && !w.Shows("*")) << c.name;
  }
}

TEST(ArchiveQuery, DamagedArchivesAnswerEmptyWithoutHarm) {
  const std::string good = Archive();
  struct Case {
    const char* name;
    std::string bytes;
    std::int16_t status;
  };
  std::string wrongKey = good;
  // The key of the first company's row 2 of table 20 spoiled.
  const std::size_t at = good.find("ROSSI MARIO");
  // Dividing and multiplying by 80 gives the start of the record. Its key, 20002, takes offsets 8
  // to 12, just before the field at column 14. The name itself stays intact, so a reader that
  // skipped the key check would still answer it.
  wrongKey.replace(at / 80 * 80 + 8, 5, "20077");
  // An empty file gets the same status as a missing one. Ten records of Z can be opened but hold
  // no company. The cut leaves five bytes of the wanted record, too few to reach its key.
  const Case cases[] = {
      {"empty file", "", 53},
      {"no directory", std::string(800, 'Z'), kQueryCompanyMissing},
      {"cut inside the company block", good.substr(0, at / 80 * 80 + 5), kQueryKeyMismatch},
      {"a record with another key", wrongKey, kQueryKeyMismatch},
  };
  for (const Case& c : cases) {
    QueryWorld w;
    w.Write("c/KEVUL07/KEVULARC", c.bytes);
    EXPECT_EQ(w.Ask(Open("\\KEVUL07\\", "06") + "1234562000201442"), "") << c.name;
    EXPECT_EQ(w.Status(), c.status) << c.name;
    EXPECT_EQ(w.Read("c/KEVUL07/KEVULARC"), c.bytes) << "the archive is only read: " << c.name;
  }
}

TEST(ArchiveQuery, TheSameCompanyAgainIsNotSearchedAgain) {
  QueryWorld w;
  w.Ask(Open("\\KEVUL07\\", "06"));
  EXPECT_EQ(w.Ask("1234562000201442"), "ROSSI MARIO");
  // With the codes gone, only the remembered company can still answer.
  w.lib->ProgramModule<ArchiveQueryState>().codes.assign(18, ' ');
  EXPECT_EQ(w.Ask("1234562007901406"), "1.0100");
  EXPECT_EQ(w.Ask("0000022000201442"), "");
  EXPECT_EQ(w.Status(), kQueryCompanyMissing);
}

TEST(ArchiveQuery, OnlyTheOwnArchiveFillsAnEmptySharedIndex) {
  {
    QueryWorld w;
    w.Write("c/KEVUL/KEVULARC", Archive());
    w.Ask(Open("KEVULARC", "06"));
    EXPECT_EQ(w.shared.QuadroBases.size(), 200U);
    // Six characters for each company: 123456 from the description, then 000002 for the one
    // without a code.
    EXPECT_EQ(w.shared.CompanyCodes.substr(0, 12), "123456000002");
  }
  {
    QueryWorld w;
    w.Ask(Open("KEVULARC.07", "06"));
    EXPECT_TRUE(w.shared.QuadroBases.empty() && w.shared.CompanyCodes.empty()) << "another year's index";
  }
  {
    // A shared index already there is the own archive's index and stays.
    QueryWorld w;
    w.Write("c/KEVUL/KEVULARC", Archive());
    w.shared.CompanyCodes = "999999";
    w.shared.QuadroBases = std::string(200, '\0');
    // The file does hold 123456, so the miss shows that the shared codes are searched in place of
    // the file's own.
    EXPECT_EQ(w.Ask(Open("KEVULARC", "06") + "1234562000201442"), "");
    EXPECT_EQ(w.Status(), kQueryCompanyMissing);
    EXPECT_EQ(w.shared.CompanyCodes, "999999");
  }
  {
    // Table bases without company codes, as the start programs leave them:
    // the codes come from the file, and the shared block stays as it was.
    QueryWorld w;
    w.Write("c/KEVUL/KEVULARC", Archive());
    w.shared.QuadroBases = std::string(200, '\0');
    EXPECT_EQ(w.Ask(Open("KEVULARC", "06") + "1234562000201442"), "ROSSI MARIO");
    EXPECT_TRUE(w.shared.CompanyCodes.empty());
  }
}

TEST(ArchiveQuery, AnotherArchiveClosesTheOneOpenAndTheFormsArchiveStays) {
  QueryWorld w;
  w.Write("c/KEVUL/KEVULARC", Archive());
  // Opened here as the forms hold it, to show that the queries close only the file they opened
  // themselves.
  ASSERT_EQ(w.files().Open(kArchiveFile, "C:\\KEVUL\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80}),
            DosError::None);
  w.Ask(Open("\\KEVUL07\\", "06"));
  EXPECT_EQ(w.Ask(Open("KEVULARC.07", "07") + "1234562000201442"), "ROSSI MARIO");
  EXPECT_FALSE(w.files().IsOpen(6));
  EXPECT_TRUE(w.files().IsOpen(7));
  // Number 0 with the archive open keeps it and its index.
  EXPECT_EQ(w.Ask(Open("KEVULARC.07", "00") + "0000022000201442"), "BIANCHI SRL");
  EXPECT_TRUE(w.files().IsOpen(7));
  std::string none;
  ReadArchiveField(*w.lib, none);
  EXPECT_TRUE(w.files().IsOpen(kArchiveFile));
  EXPECT_FALSE(w.files().IsOpen(7));
}

}  // namespace
}  // namespace kevul
