#include "common/files/fileopen.h"

#include <gtest/gtest.h>

#include "file_services_fixture.h"
#include "platform/cp437.h"
#include "platform/syscalls.h"

#include <cerrno>

namespace kevul {
namespace {

using namespace kevul::literals;
using testsupport::FileServices;

struct Opened {
  std::string name;
  std::int16_t mode, number, length;
  int status;
};

Opened Open(FileServices& f, std::string name, int mode, int number = 0, int length = 0) {
  Opened o{std::move(name), static_cast<std::int16_t>(mode), static_cast<std::int16_t>(number),
           static_cast<std::int16_t>(length), 0};
  OpenWithRetry(*f.lib, o.name, o.mode, o.number, o.length);
  o.status = f.shared.StatusCode;
  return o;
}

// ---------------------------------------------------------------- the codes

enum class Before { Missing, Empty, Content };

struct CodeCase {
  Before before;
  int mode;
  int status;
  bool open;    // the number is open afterwards
  bool exists;  // the file exists afterwards
  std::int64_t length;  // its length when it exists
};

TEST(OpenWithRetry, EachCodeOpensActsAndReports) {
  const CodeCase cases[] = {
      {Before::Missing, 10, 101, true, true, 0},     // created by the open
      {Before::Content, 10, 0, true, true, 5},
      {Before::Missing, 18, 101, false, false, 0},   // created, found empty, removed
      {Before::Empty, 18, 101, false, false, 0},
      {Before::Content, 18, 0, true, true, 5},
      {Before::Missing, 20, 102, true, true, 0},
      {Before::Empty, 28, 102, false, false, 0},
      {Before::Content, 30, 0, true, true, 5},
      {Before::Missing, 40, 104, true, true, 0},
      {Before::Missing, 50, 53, false, false, 0},    // text input needs the file
      {Before::Content, 50, 0, true, true, 5},
      {Before::Empty, 58, 105, false, false, 0},
      {Before::Content, 58, 0, true, true, 5},
      {Before::Content, 60, 106, true, true, 0},     // replaced by an empty one
      {Before::Missing, 60, 0, true, true, 0},
      {Before::Content, 69, 0, true, true, 0},       // emptied: no 106
      {Before::Missing, 70, 107, true, true, 0},
      {Before::Content, 80, 0, true, true, 5},
      {Before::Empty, 88, 108, false, false, 0},
      {Before::Content, 89, 0, true, true, 0},       // deleted and opened again, empty
      {Before::Missing, 89, 0, true, true, 0},
      {Before::Missing, 90, 109, true, true, 0},
      {Before::Content, 121, 0, false, true, 5},     // test and release
      {Before::Empty, 121, 0, false, false, 0},
      {Before::Missing, 121, 102, false, false, 0},
      {Before::Content, 129, 0, true, true, 0},
      {Before::Content, 100, 0, false, true, 5},     // D 0 opens nothing
      {Before::Content, 110, 0, true, true, 5},
      {Before::Empty, 118, 101, false, false, 0},
      {Before::Missing, 120, 102, true, true, 0},
      {Before::Empty, 128, 102, false, false, 0},
      {Before::Missing, 150, 53, false, false, 0},
      {Before::Content, 169, 0, true, true, 0},
      {Before::Content, 820, 207, false, true, 5},   // no year-extract request in the name
  };
  for (const auto& c : cases) {
    FileServices f;
    if (c.before == Before::Empty) f.Write("c/DATA.DAT", "");
    if (c.before == Before::Content) f.Write("c/DATA.DAT", "12345");
    const Opened o = Open(f, "DATA.DAT", c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " before " + std::to_string(static_cast<int>(c.before)));
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(f.files().IsOpen(o.number), c.open);
    EXPECT_EQ(f.Exists("c/DATA.DAT"), c.exists);
    if (c.exists) {
      EXPECT_EQ(static_cast<std::int64_t>(f.Read("c/DATA.DAT").size()), c.length);
    }
    EXPECT_EQ(o.mode, c.mode);
  }
}

TEST(OpenWithRetry, NumberAndLengthDefaults) {
  FileServices f;
  f.Write("c/DATA.DAT", "x");
  ASSERT_EQ(f.files().Open(1, "DATA.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 1}), DosError::None);
  Opened o = Open(f, "OTHER.DAT", 20);
  EXPECT_EQ(o.number, 2);  // the next free one
  EXPECT_EQ(o.length, 128);
  o = Open(f, "DATA.DAT", 50);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.number, 3);
  EXPECT_EQ(o.length, 2048);
  o = Open(f, "DATA.DAT", 50, -7, 80);  // a negative number is its absolute value
  EXPECT_EQ(o.number, 7);
  EXPECT_EQ(o.length, 80);
  EXPECT_TRUE(f.files().IsOpen(7));
}

TEST(OpenWithRetry, CloseFirstFreesTheNumber) {
  FileServices f;
  f.Write("c/OLD.DAT", "old");
  ASSERT_EQ(f.files().Open(5, "OLD.DAT", OpenSpec{FileMode::Binary, Access::Default, Share::DenyNone, 1}), DosError::None);
  EXPECT_EQ(Open(f, "PRINT.TXT", 69, 5).status, Code(DosError::FileAlreadyOpen));
  EXPECT_EQ(Open(f, "PRINT.TXT", 169, 5).status, 0);
  EXPECT_EQ(f.files().DosName(5), "C:\\PRINT.TXT");
}

TEST(OpenWithRetry, TestAndReleaseOfAHeldFile) {
  FileServices f;
  f.Write("c/KEVULARC", "records");
  ASSERT_EQ(f.files().Open(9, "KEVULARC", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 80}), DosError::None);
  const Opened o = Open(f, "KEVULARC", 121, 3);
  EXPECT_EQ(o.status, 70);
  EXPECT_FALSE(f.files().IsOpen(3));
  f.files().Close(9);
  EXPECT_EQ(Open(f, "KEVULARC", 121, 3).status, 0);
  EXPECT_FALSE(f.files().IsOpen(3));
}

TEST(OpenWithRetry, AnEmptyFileThatAnotherHandleHoldsIsNotDeleted) {
  FileServices f;
  f.Write("c/KEDROPAR", "");
  ASSERT_EQ(f.files().Open(9, "KEDROPAR", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 80}), DosError::None);
  const Opened o = Open(f, "KEDROPAR", 18);
  EXPECT_EQ(o.status, 101);
  EXPECT_FALSE(f.files().IsOpen(o.number));
  EXPECT_TRUE(f.Exists("c/KEDROPAR"));
  EXPECT_TRUE(f.files().IsOpen(9));
}

// ---------------------------------------------------------------- tries, pauses and the retry box

TEST(OpenWithRetry, TriesArePausedOneSecondApartUnlessTheNumberIsNegative) {
  FileServices f;
  f.Write("c/HELD.DAT", "x");
  ASSERT_EQ(f.files().Open(9, "HELD.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyReadWrite, 1}),
            DosError::None);
  double start = f.Seconds();
  EXPECT_EQ(Open(f, "HELD.DAT", 3020, 4).status, 70);
  EXPECT_GE(f.Seconds() - start, 2.0);
  EXPECT_LT(f.Seconds() - start, 2.5);
  start = f.Seconds();
  EXPECT_EQ(Open(f, "HELD.DAT", 3020, -4).status, 70);
  EXPECT_LT(f.Seconds() - start, 0.1);
  start = f.Seconds();
  EXPECT_EQ(Open(f, "HELD.DAT", 20, 4).status, 70);  // one try
  EXPECT_LT(f.Seconds() - start, 0.1);
}

TEST(OpenWithRetry, NegativeCodeLetsTheOperatorRetryUntilEsc) {
  // Two tries a second apart, the box; Enter tries again (and fails into the
  // box at once), Esc gives up.
  FileServices f("{Wait 2}{Enter}{Wait 1}{Esc}");
  f.Write("c/HELD.DAT", "x");
  ASSERT_EQ(f.files().Open(9, "HELD.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyReadWrite, 1}),
            DosError::None);
  f.platform->screen.PrintAt(3, 40, "under the box");
  const double start = f.Seconds();
  const Opened o = Open(f, "HELD.DAT", -2020, 4);
  EXPECT_EQ(o.status, 70);
  EXPECT_EQ(o.mode, 2020);
  EXPECT_EQ(f.shared.KeyCode, 11);
  EXPECT_FALSE(f.files().IsOpen(4));
  EXPECT_GE(f.Seconds() - start, 3.0);  // the scripted waits passed in the box
  EXPECT_EQ(f.Row(3).substr(39, 13), "under the box");
  EXPECT_TRUE(f.platform->input()->Exhausted());
}

TEST(OpenWithRetry, EnterRetriesAndSucceedsOnceTheDeviceAnswers) {
  FileServices f("{F1}{Enter}");
  f.Write("c/DATA.DAT", "x");
  FaultySysCalls faulty;
  f.files().SetSysCalls(&faulty);
  faulty.FailOnce(SysCall::Open, EIO);
  const Opened o = Open(f, "DATA.DAT", -20, 4);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(f.shared.KeyCode, -1);
  EXPECT_TRUE(f.files().IsOpen(4));
  f.files().Close(4);
  f.files().SetSysCalls(nullptr);
}

TEST(FileErrorBox, ArchiveTextWithNameAndErrorNumberAndShadow) {
  FileServices f;
  f.platform->screen.SetColor(7, 0);
  for (int r = 1; r <= 25; ++r) f.platform->screen.PrintAt(r, 1, std::string(80, '.'));
  DrawFileErrorBox(*f.lib, "C:\\KEVUL\\KEVULARC", 70);
  // MessageRow 0: the default message place, row 1 column 33; the box below it.
  EXPECT_EQ(f.Row(2).substr(32, 45), "┌───────────────────────────────────────────┐"_cp);
  EXPECT_EQ(f.Row(3).substr(32, 45), "│ L'accesso all'archivio:                   │"_cp);
  EXPECT_EQ(f.Row(4).substr(32, 45), "│ C:\\KEVUL\\KEVULARC                         │"_cp);
  EXPECT_EQ(f.Row(5).substr(32, 45), "│ risulta inibito per errore 70             │"_cp);
  EXPECT_EQ(f.Row(6).substr(32, 45), "└──────Invio=riprova───ESC=interrompi───────┘"_cp);
  EXPECT_EQ(f.platform->screen.At(4, 33).attr, 0x70);
  // The shadow: the column after the box and the row below it, characters kept.
  EXPECT_EQ(f.platform->screen.At(2, 78), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(6, 78), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(7, 34), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(7, 78), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(7, 33), (Cell{'.', 0x07}));
  EXPECT_EQ(f.platform->screen.At(8, 40), (Cell{'.', 0x07}));
  EXPECT_EQ(f.platform->screen.Attribute(), 0x07);
}

TEST(FileErrorBox, DisketteTextAndAPlaceKeptForTheRun) {
  FileServices f;
  f.shared.MessageRow = -1;
  DrawFileErrorBox(*f.lib, "A:\\KEVULDP1.ARJ", 71);
  EXPECT_EQ(f.Row(1).substr(30, 45), "┌───────────────────────────────────────────┐"_cp);
  EXPECT_EQ(f.Row(2).substr(30, 45), "│  Il dischetto è probabilmente protetto    │"_cp);
  EXPECT_EQ(f.Row(3).substr(30, 45), "│  da scrittura.  Controllare il dischetto  │"_cp);
  EXPECT_EQ(f.platform->screen.At(1, 76).attr, 0x07);  // no shadow on row 1
  EXPECT_EQ(f.platform->screen.At(2, 76).attr, 0x08);
  f.shared.MessageRow = 10;
  f.shared.MessageColumn = 2;
  f.platform->screen.Clear();
  DrawFileErrorBox(*f.lib, "B:X", 71);
  EXPECT_EQ(f.Row(1).substr(30, 1), "┌"_cp);
}

TEST(FileErrorBox, ABoxBelowARowNearTheBottomStaysOnTheScreen) {
  FileServices f;
  f.shared.MessageRow = 24;
  f.shared.MessageColumn = 60;
  DrawFileErrorBox(*f.lib, "C:\\X", 53);
  EXPECT_EQ(f.Row(21).substr(35, 1), "┌"_cp);
  EXPECT_EQ(f.Row(25).substr(35, 45), "└──────Invio=riprova───ESC=interrompi───────┘"_cp);
}

TEST(FileErrorBox, KeysOtherThanEnterEscAndF5AreIgnoredAndTheScreenComesBack) {
  FileServices f("xy{F2}{F5}");
  f.platform->screen.PrintAt(4, 40, "kept");
  FileErrorBox(*f.lib, "C:\\X", 70);
  EXPECT_EQ(f.shared.KeyCode, 5);
  EXPECT_EQ(f.Row(4).substr(39, 4), "kept");
  EXPECT_EQ(f.Row(2).substr(32, 1), " ");
}

// ---------------------------------------------------------------- the year extract

// A journal record: kind, flag, identifier, reference, day and month.
std::string Entry(const std::string& id, const std::string& ddmm, char kind = 'F', char flag = ' ',
                  const std::string& ref = "000001") {
  std::string r = std::string(1, kind) + flag + id + ref + ddmm;
  r.resize(128, ' ');
  return r;
}

std::string MarkRecord(const std::string& id) {
  std::string r = Entry(id, "0101", 'X');
  r.replace(80, 8, "F " + id);
  return r;
}

// The records of a file of 128-byte records, by their identifier.
std::vector<std::string> Ids(const std::string& content) {
  std::vector<std::string> ids;
  for (std::size_t at = 0; at + 128 <= content.size(); at += 128) ids.push_back(content.substr(at + 2, 6));
  return ids;
}

class YearExtractTest : public ::testing::Test {
 protected:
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
  EXPECT_EQ(Ids(f.Read("c/KEDRO/QVP01/GIORNALE.ANN")), (std::vector<std::string>{"MAR15P", "AUG15A", "JUL01A"}));
}

struct FailCase {
  const char* name;
  int status;
  const char* message;
  const char* nameAfter;
};

TEST_F(YearExtractTest, FailuresShowTheirMessageAndOpenNothing) {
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
  EXPECT_EQ(o.status, 206);
  EXPECT_EQ(f.shared.MessageText, "*E'necessario eseguire un ingresso nell'eserc.04");
  EXPECT_EQ(o.name, "C:\\KEDRO\\QVE01\\GIORNALE.ANN");
  EXPECT_FALSE(f.files().IsOpen(o.number));
}

TEST_F(YearExtractTest, AJournalHeldByAnotherOperator) {
  ASSERT_EQ(f.files().Open(9, "C:\\KEDRO\\QVE01\\GIORNALE", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 128}),
            DosError::None);
  const Opened o = Extract("01070430060505");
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
    EXPECT_FALSE(f.Exists("c/KEDRO/QVE01/NOJOURN"));
  }
}

TEST(YearExtract, AKeyEndsTheMessagePause) {
  FileServices f("x");
  const double start = f.Seconds();
  Opened o = Open(f, "C:\\QVE\\G@01070430060505", 820);
  EXPECT_EQ(o.status, 207);
  EXPECT_LT(f.Seconds() - start, 0.5);
}

}  // namespace
}  // namespace kevul
