/*
 * Tests of OpenAccountingArchive against a sample KEDRO installation written to disk. Product
 * describes the companies, the fixture writes them out, and Open puts a request into the form
 * state and runs it. The tests then look at the error code, the settings left in the state, the
 * message on the screen, the open files and the files on disk.
 */
#include "forms/accountingarchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/text/codetables.h"
#include "common/text/taxid.h"
#include "generated_archive.h"
#include "sample/kedro_installation.h"

namespace kevul {
namespace {

using sample::CompanyArchive;
using sample::Installation;
using sample::JournalEntry;

// The name is built from a.company because code has been moved from by then. The "PX" in the third
// account's description is what the journal marking test relies on.
CompanyArchive Current(std::string code, std::string folder) {
  CompanyArchive a;
  a.company = std::move(code);
  a.folder = std::move(folder);
  a.year.year = "05";
  a.year.name = "DITTA " + a.company;
  a.accounts = {{"10001", ' ', "CLIENTI", std::string(16, '0')},
                {"20010", ' ', "IVA SU VENDITE", std::string(16, '0')},
                {"20030", ' ', "IVA INDETRAIBILE PX", std::string(16, '0')}};
  return a;
}

// A closed earlier year (2005) in the folder of earlier years.
CompanyArchive Closed(std::string code, std::string folder, char state) {
  CompanyArchive a = Current(std::move(code), std::move(folder));
  // Together with the state letter this makes the variants: '-' opens, 'D' is reported as unsorted
  // and 'T' as in transfer.
  a.previousYears = true;
  a.year.firstDay = "010105";
  a.year.lastDay = "311205";
  a.settings.state = state;
  return a;
}

// A plain entry of 15 January 2005 with 1000.00 taxable and 200.00 VAT, 20 per cent. The marks
// "AB" count as not yet marked.
JournalEntry Entry(int causal, std::string account, std::string counter) {
  JournalEntry e;
  e.company = "000101";
  e.day = 15;
  e.month = 1;
  e.causal = causal;
  e.document = "000001";
  e.year = "05";
  e.account = std::move(account);
  e.counterAccount = std::move(counter);
  e.rateCode = "20";
  e.taxableCents = 100000;
  e.vatCents = 20000;
  e.marks = "AB";
  return e;
}

// Gives nearly every outcome a company of its own, so a case can be changed without touching the
// others. The expected codes and messages below depend on these numbers and letters.
Installation Product() {
  Installation inst;
  inst.taxYear = "05";
  inst.windowsFolder.clear();
  CompanyArchive cafe = Current("000101", "00001");
  cafe.settings.vatPeriodKind = 1;
  cafe.settings.proRata = 40;
  cafe.settings.regimeLetter = 'C';
  cafe.settings.flatRate = 50;
  cafe.settings.activitiesLetter = 'B';
  // Of the six entries in this journal the first alone is to be marked; the other five each differ
  // from it in one respect that rules marking out, except the second, which has other accounts and
  // another causal.
  JournalEntry converted = Entry(1, "10001", "20030");
  converted.rateCode = "E0";
  JournalEntry marked = Entry(1, "10001", "20030");
  marked.marks = "IX";
  JournalEntry leftOut = Entry(1, "10001", "20030");
  leftOut.leftOut = true;
  cafe.journal = {Entry(1, "10001", "20030"), Entry(501, "40001", "20010"), converted,
                  marked,                     Entry(300, "10001", "20030"), leftOut};
  CompanyArchive closed = Closed("000102", "00002", '-');
  CompanyArchive worked = Current("000106", "00006");
  worked.settings.state = 'E';
  CompanyArchive unbalanced = Current("000107", "00007");
  unbalanced.settings.unbalanced = true;
  CompanyArchive lire = Current("000108", "00008");
  lire.flags.euro = false;
  CompanyArchive noJournal = Current("000109", "00009");
  noJournal.hasJournal = false;
  CompanyArchive sorted = Closed("000110", "00010", 'D');
  CompanyArchive transferring = Closed("000111", "00011", 'T');
  // A business year from July 2005 to June 2006. With the earlier archive of the same company,
  // ending on 30 June 2005, it covers the whole calendar year 2005.
  CompanyArchive multiYear = Current("000103", "00003");
  multiYear.year.firstDay = "010705";
  multiYear.year.lastDay = "300606";
  multiYear.flags.multiYearJournal = true;
  multiYear.journal = {Entry(1, "10001", "20010")};
  CompanyArchive previous = Current("000103", "00003");
  previous.previousYears = true;
  // The extension is 04 although the year text and the last day say 05.
  previous.yearExtension = "04";
  previous.year.year = "05";
  previous.year.firstDay = "010704";
  previous.year.lastDay = "300605";
  previous.settings.state = '-';
  previous.journal = {Entry(1, "10001", "20010")};
  inst.archives = {cafe, closed, worked, unbalanced, lire, noJournal, sorted, transferring, multiYear, previous};
  // A code without an archive, whose folder name breaks the rule of five letters or digits.
  inst.extraCodes = {{"000105", "AB_12", false}};
  return inst;
}

class AccountingArchiveTest : public testsupport::GeneratedArchiveFixture {
 protected:
  // GoogleTest makes a new fixture for each test, so the installation is written afresh and a test
  // may alter it. A constructor cannot use ASSERT, hence EXPECT with the first problem as its
  // text.
  AccountingArchiveTest() {
    const auto written = sample::WriteInstallation(Product(), folder.path());
    EXPECT_TRUE(written.ok()) << (written.problems.empty() ? "" : written.problems.front());
    shared.ProgramDir = "C:\\KEVUL";
    state[TaxYear] = 5;
  }
  // The request travels in places named for other things: kind (1 current, 0 earlier years) in
  // FieldSelector, year in DescColumn, journal in DescWidth. Currency 0 asks for none in
  // particular, 1 for lire, 2 for euro. Clearing the screen keeps an old message from satisfying
  // the next check.
  void Open(const std::string& code, int kind, int year = -1, bool journal = false, int currency = 0) {
    state[FieldSelector] = static_cast<std::int16_t>(kind);
    state[DescColumn] = static_cast<std::int16_t>(year);
    state[DescWidth] = journal ? 1 : 0;
    state[Currency] = static_cast<std::int16_t>(currency);
    text[AccountingCode] = code;
    platform->screen.Clear();
    OpenAccountingArchive(archive, *lib, state, text);
  }
  std::string Kedro(const std::string& rel) { return folder.File("KEVUL/KEDRO/" + rel); }

  AccountingArchiveState archive;
  FormState state;
  FormText text;
};

TEST_F(AccountingArchiveTest, TheCompanysArchiveGivesItsSettings) {
  Open("000101", 1, -1, true);
  ASSERT_EQ(state[FieldError], 0) << platform->screen.RowText(1);
  EXPECT_TRUE(platform->files.IsOpen(kProductFile));
  EXPECT_TRUE(platform->files.IsOpen(kJournalFile));
  // The request was 0, so the -2 for euro comes from the archive.
  EXPECT_EQ(state[Currency], -2);
  EXPECT_EQ(state[ClosingRecorded], 0);
  EXPECT_EQ(state[VatPeriodKind], 1);
  EXPECT_EQ(state[ActivityDigit], 0) << "a blank column reads 0, not a number further on";
  EXPECT_EQ(state[ActivityOfEntry], 0);
  EXPECT_EQ(state[VatPeriodLetter], 3 + 10 * 50) << "regime C with its flat rate";
  // B is the second letter, hence 2.
  EXPECT_EQ(state[ActivitiesOfCompany], 2);
  EXPECT_EQ(state[ProRata], 40);
  platform->files.CloseAll();
  Open("000102", 0, 5);
  EXPECT_EQ(state[FieldError], 0) << platform->screen.RowText(1);
  EXPECT_EQ(state[ClosingRecorded], -1);
  EXPECT_EQ(platform->files.DosName(kProductFile).find("HEPUL.05") != std::string::npos, true);
}

TEST_F(AccountingArchiveTest, WhatIsNotThereOrCannotBeUsedIsReported) {
  struct Case {
    const char* what;
    const char* code;
    int kind;
    int year;
    bool journal;
    int currency;
    std::int16_t error;
    const char* message;  // "" none
  };
  // Error 114 stands for both a bad folder name and a missing journal, so the message has to tell
  // them apart. Year 104 ends in the same 111 as year 4, but silently.
  const Case cases[] = {
      {"a company the codes do not name (earlier years)", "000199", 0, 5, false, 0, 111,
       "*000.199 manca KEDRO chiusura 05"},
      {"a company the codes do not name (current)", "000199", 1, -1, false, 0, 112,
       "*000.199 contab.KEDRO 05 mancante o incompleta"},
      {"an archive of another year", "000102", 0, 4, false, 0, 111, "*000.102 manca KEDRO chiusura 04"},
      {"asked above 99: no message", "000102", 0, 104, false, 0, 111, ""},
      {"a folder code that is not five letters or digits", "000105", 1, -1, false, 0, 114,
       "*000.105 cartella KEDRO \"AB_12\" non valida"},
      {"a current archive marked E opens", "000106", 1, -1, false, 0, 0, ""},
      {"an earlier year in transfer", "000111", 0, 5, false, 0, 115, "*000.111 in elaborazione"},
      {"an earlier year still to sort", "000110", 0, 5, false, 0, 119, "*000.110 primanota KEDRO non riordinata"},
      {"debit and credit do not balance", "000107", 1, -1, false, 0, 116, "*000.107 squadra Dare-Avere"},
      {"a lire archive asked in euro", "000108", 1, -1, false, 2, 118, "*000.108 in KEDRO non impostata in Euro"},
      {"a euro archive asked in lire", "000101", 1, -1, false, 1, 117, "*000.101 in KEDRO non impostata in Lire"},
      {"a lire archive asked in lire", "000108", 1, -1, false, 1, 0, ""},
      {"a company without its journal", "000109", 1, -1, true, 0, 114, "*000.109 accesso impossibile102"},
  };
  for (const Case& c : cases) {
    Open(c.code, c.kind, c.year, c.journal, c.currency);
    EXPECT_EQ(state[FieldError], c.error) << c.what;
    if (*c.message != '\0') {
      EXPECT_TRUE(ScreenShows(c.message)) << c.what << ": " << platform->screen.RowText(1);
    } else {
      // The messages expected here begin with an asterisk, so a first row without one counts as
      // silence.
      EXPECT_TRUE(platform->screen.RowText(1).find('*') == std::string::npos) << c.what;
    }
    if (c.error != 0) {
      EXPECT_FALSE(platform->files.IsOpen(kProductFile)) << c.what;
    }
    // The next case must start with nothing open, or its IsOpen check would see this one's file.
    platform->files.CloseAll();
  }
  // A random-access open can create a missing file, so the names tried by the failing cases must
  // still be absent.
  EXPECT_FALSE(std::filesystem::exists(Kedro("QVE00009/TIPUL1"))) << "no journal is made";
  EXPECT_FALSE(std::filesystem::exists(Kedro("QVP00002/HEPUL.04"))) << "no archive is made";
}

TEST_F(AccountingArchiveTest, AMissingProductOrAnArchiveInUseIsReported) {
  // An archive held by the product: in use.
  ASSERT_EQ(platform->files.Open(9, "C:\\KEVUL\\KEDRO\\QVE00001\\HEPUL",
                                 {FileMode::Random, Access::ReadWrite, Share::DenyReadWrite, 128}),
            DosError::None);
  // File 9 still holds the archive with both reading and writing denied, which makes this second
  // open fail.
  Open("000101", 1);
  EXPECT_EQ(state[FieldError], accounting::kInUse);
  EXPECT_TRUE(ScreenShows("*000.101 in uso KEDRO"));
  platform->files.CloseAll();
  // No product at all: nothing is made.
  std::filesystem::remove(Kedro("KEDROCOD"));
  Open("000101", 1);
  EXPECT_EQ(state[FieldError], accounting::kCodesUnreadable);
  EXPECT_TRUE(ScreenShows("*000.101 *Errore n.53"));
  EXPECT_FALSE(std::filesystem::exists(Kedro("KEDROCOD")));
}

TEST_F(AccountingArchiveTest, AJournalKeptOverSeveralYearsOpensAsItsCalendarYearExtract) {
  Open("000103", 1, -1, true);
  ASSERT_EQ(state[FieldError], 0) << platform->screen.RowText(1);
  // The file opened is the extract, known by its .ANN extension, not the journal itself.
  EXPECT_NE(platform->files.DosName(kJournalFile).find(".ANN"), std::string::npos)
      << platform->files.DosName(kJournalFile);
}

TEST_F(AccountingArchiveTest, TheVatOfficeLetterAndTheJournalMarksOfTheTaxYear04) {
  // Ten digits plus the check digit. The last three before it, 001, name the office, which the
  // table below gives the letter C, read back as 3.
  std::string vat = "1234567001";
  vat += VatCheckDigit(vat);
  Generate("table 20 2\ncompany A\nfield 20/001/58:11 " + vat + "\n");
  shared.CurrentCompany = 1;
  const OfficeEntry offices[] = {{1, "UFFICIO UNO", 'C'}, {2, "UFFICIO DUE", 'D'}};
  folder.Write("KETAB02", BuildOfficeTable(offices));
  std::string messages;
  // Message 501 is found by its place, so 500 blank records of 80 characters and a line end come
  // before it.
  for (int n = 1; n <= 501; ++n) {
    std::string record = n == 501 ? "Marcatura della primanota in corso" : "";
    record.resize(80, ' ');
    messages += record + "\r\n";
  }
  folder.Write("KEVULMSG", messages);
  const std::string before = folder.Read("KEVUL/KEDRO/QVE00001/TIPUL1");
  state[TaxYear] = 4;
  // A starting value that no letter gives, so the 3 must come from the open.
  state[VatOfficeLetter] = -1;
  Open("000101", 1, -1, true);
  ASSERT_EQ(state[FieldError], 0) << platform->screen.RowText(1);
  EXPECT_EQ(state[VatOfficeLetter], 3) << "office 001 of the VAT number: letter C";
  EXPECT_TRUE(platform->files.IsOpen(kJournalFile)) << "opened again after the marks";
  platform->files.CloseAll();
  const std::string after = folder.Read("KEVUL/KEDRO/QVE00001/TIPUL1");
  ASSERT_EQ(after.size(), before.size());
  // n counts from 0, in records of 128 bytes.
  const auto entry = [](const std::string& journal, int n) { return journal.substr(static_cast<std::size_t>(n) * 128, 128); };
  // Entry 1: a sale on the account with "PX" and no balance.
  EXPECT_EQ(entry(after, 0).substr(67, 26), "IXX " + entry(before, 0).substr(67, 22));
  // The new mark takes four places: 22 of the old 26 characters move right, the last four drop
  // out, and the columns after 93 keep their position.
  EXPECT_EQ(entry(after, 0).substr(93), entry(before, 0).substr(93)) << "columns 94-128 stay";
  EXPECT_EQ(entry(after, 0).substr(0, 67), entry(before, 0).substr(0, 67));
  for (int n : {1, 2, 3, 4, 5})
    EXPECT_EQ(entry(after, n), entry(before, n)) << "entry " << n + 1 << ": another account, converted, marked, "
                                                    "not counted or left out";
  // Any other year marks nothing.
  state[TaxYear] = 5;
  state[VatOfficeLetter] = -1;
  // The first open has already marked the file, so the original goes back before the year 05 is
  // tried.
  folder.Write("KEVUL/KEDRO/QVE00001/TIPUL1", before);
  Open("000101", 1, -1, true);
  platform->files.CloseAll();
  EXPECT_EQ(folder.Read("KEVUL/KEDRO/QVE00001/TIPUL1"), before);
}

}  // namespace
}  // namespace kevul
