/*
 * Runs the change of year, the deletions and the company list upkeep on a sample archive in a real
 * folder, and judges them by the bytes left in KEVULARC and its copy, the parameter columns and
 * FieldError. A typical scenario builds a fixture, plants text at fixed columns, queues the
 * operator's keys and then starts the run; the keys must be queued first, because the run takes
 * them while it works. Expected contents are read before the run, after the planting, so that
 * planted data counts as part of the archive. Later tests go through the operations list and look
 * at the confirmation box on the screen.
 */
#include "telematic/yearchange.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "archive_ops_fixture.h"
#include "common/screen/input.h"
#include "common/text/numtext.h"
#include "telematic/archivequery.h"
#include "telematic/operations.h"
#include "platform/cp437.h"
#include "write_faults.h"

namespace kevul {
namespace {

using testsupport::ArchiveOpsSample;

// PutAt and At take table, row, block and column. In this table the row is the list entry and the
// block is 1, while in table 20 the company is the block: entry 10 is (2, 10, 1, ...) here but
// (20, row, 10, ...) there.
constexpr int kListTable = 2;
// List entries (and blocks) of the sample's companies.
constexpr int kCafe = 1, kBianchi = 2, kAlfa = 5, kBeta = 10, kDelta = 12;
const std::string kBlank11(11, ' ');

// The change of year on the sample as it was before its first change: the
// change pending, no copy of the year before yet.
struct FreshChange : ArchiveOpsSample {
  // The base sample stands after a change of year, with a copy in place. Both traces of it have to
  // go: the copy file, and the mark in column 37, where "N" means that the change is still to be
  // done.
  FreshChange() {
    std::filesystem::remove(folder.path() / "KEVUL" / "KEVULARC.04");
    Column(37, "N");
  }
};

// The list entry the saved list position names.
void AtEntry(ArchiveOpsSample& s, int entry) {
  // With the first entry at 0 the offset alone gives the entry, counted from 1. An offset of 0
  // therefore names no company, which a later test relies on.
  s.state[KeptListFirstEntry] = 0;
  s.state[KeptListOffset] = static_cast<std::int16_t>(entry);
}

TEST(ChangeOfYear, SavesTheArchiveThenBlanksTheYearAndKeepsMasterData) {
  FreshChange s;
  s.PutAt(20, 23, kCafe, 36, "00000001234");  // a figure of the year, on a page of the map file
  s.PutAt(20, 10, kCafe, 50, "KEPT");         // no field of the map file lies there
  // Read after the planting, so the copy must contain the figure 1234 too. That proves the save
  // comes before the blanking: a copy made afterwards would have blanks there.
  const std::string before = s.File("KEVULARC");
  s.Keys("{Enter}");  // message 439: go on
  s.Run1(yearop::kChangeOfYear);
  EXPECT_EQ(s.state[FieldError], linkresult::kDone) << s.shared.MessageText;
  EXPECT_EQ(s.File("KEVULARC.04"), before) << "the copy holds the archive as it was";
  EXPECT_EQ(s.File("KEVULARC").size(), before.size());
  EXPECT_EQ(s.At(20, 23, kCafe, 36, 11), kBlank11);
  EXPECT_EQ(s.At(20, 10, kCafe, 50, 4), "KEPT");
  EXPECT_EQ(s.At(20, 2, kCafe, 14, 17), "CAFFE ROMA S.N.C.") << "master data stays";
  EXPECT_EQ(s.At(20, 1, kBianchi, 42, 11), "02345670125");
  EXPECT_EQ(s.At(kListTable, kCafe, 1, 16, 13), "000.101 CAFFE");
  EXPECT_EQ(s.ColumnOf(37), '*');
  EXPECT_EQ(s.ColumnOf(36), 'U');
  EXPECT_EQ(s.ColumnOf(38), '2');
  // Offset 80 is column 81, so the run leaves "*" in column 81 and blanks in columns 82 to 108.
  EXPECT_EQ(s.shared.ParameterRecord.substr(80, 28), "*" + std::string(27, ' '));
  EXPECT_TRUE(s.platform->files.IsOpen(kArchiveFile)) << "the archive is open again";
}

TEST(ChangeOfYear, RepeatedRestoresFromTheCopyAndGivesTheSameArchive) {
  FreshChange s;
  const std::string before = s.File("KEVULARC");
  s.Keys("{Enter}");
  s.Run1(yearop::kChangeOfYear);
  ASSERT_EQ(s.state[FieldError], linkresult::kDone);
  const std::string changed = s.File("KEVULARC");
  // Guards the comparison at the end: if the first change did nothing, two equal archives would
  // prove nothing about the second one.
  ASSERT_NE(changed, before);
  // The operator works on, then changes the year again: the box tells that
  // it was done, and Enter brings the copy back before blanking.
  s.PutAt(20, 23, kCafe, 36, "00000009999");
  // The changed name is the telling edit. Blanking keeps master data, so "NEW NAME" would survive
  // a second change that skipped the restore, whereas the figure 9999 would be blanked either way.
  s.PutAt(20, 2, kCafe, 14, "NEW NAME");
  s.Column(37, " ");
  // A change already done asks twice, first with the box and then with the warning; a pending one
  // asks just the warning and needs a single Enter.
  s.Keys("{Enter}{Enter}");
  s.Run1(yearop::kChangeOfYear);
  EXPECT_EQ(s.state[FieldError], linkresult::kDone) << s.shared.MessageText;
  EXPECT_EQ(s.File("KEVULARC"), changed) << "the same change from the same saved archive";
  EXPECT_EQ(s.File("KEVULARC.04"), before) << "the copy is only read";
}

TEST(ChangeOfYear, ACopyOfAnotherLengthIsNoCopy) {
  FreshChange s;
  const std::string before = s.File("KEVULARC");
  // Takes off exactly one record of 80 bytes. The copy still consists of whole records, so it is
  // the comparison with the archive's length that rejects it.
  s.Put("KEVULARC.04", before.substr(0, before.size() - 80));
  s.Keys("{Enter}");
  s.Run1(yearop::kChangeOfYear);
  EXPECT_EQ(s.state[FieldError], linkresult::kDone);
  EXPECT_EQ(s.File("KEVULARC.04"), before) << "saved again";
}

TEST(ChangeOfYear, StatusLettersTurnInAChangeOfYearAndStayInADeletion) {
  struct Case {
    std::int16_t subKind;
    const char* keys;
    const char* after;
  };
  // In the change of year the letters turn place by place: s to c, C to c, t stays, 3 to i, and
  // the blank stays. The deletion must give back the same five characters.
  const Case cases[] = {{yearop::kChangeOfYear, "{Enter}", "ccti "}, {yearop::kDeleteYearData, "{Enter}", "sCt3 "}};
  for (const Case& c : cases) {
    FreshChange s;
    s.PutAt(kListTable, kCafe, 1, 32, "sCt3 ");
    // The deletion works on the company at the list position; the change of year goes through all
    // companies and gets the same setting without needing it.
    AtEntry(s, kCafe);
    s.Keys(c.keys);
    s.Run1(c.subKind);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone) << c.subKind;
    EXPECT_EQ(s.At(kListTable, kCafe, 1, 32, 5), c.after) << c.subKind;
  }
}

TEST(ChangeOfYear, CarriesTheNextYearsMonthsAndTheCredit) {
  FreshChange s;
  // Three fields of 11 from column 14: zeros in 14 to 24, blanks in 25 to 35, and 321 in 36 to 46.
  // The amount at column 36 of row 88 must arrive at column 36 of row 32.
  s.PutAt(20, 88, kCafe, 14, "00000000000" + std::string(11, ' ') + "00000000321");  // debit of month 2
  s.PutAt(20, 78, kCafe, 14, "00000004200");                                      // credit carried
  s.PutAt(20, 90, kBianchi, 14, "00000000500");                                    // a credit, no amount
  s.Keys("{Enter}");
  s.Run1(yearop::kChangeOfYear);
  ASSERT_EQ(s.state[FieldError], linkresult::kDone) << s.shared.MessageText;
  EXPECT_EQ(s.At(20, 32, kCafe, 36, 11), "00000000321");
  // The 67 characters from column 14 reach column 80, so the whole data part of the source row is
  // emptied once its amounts have moved.
  EXPECT_EQ(s.At(20, 88, kCafe, 14, 67), std::string(67, ' '));
  EXPECT_EQ(s.At(kListTable, kCafe, 1, 32, 1), "q") << "a moved amount asks for a recalculation";
  EXPECT_EQ(s.At(20, 34, kBianchi, 14, 11), "00000000500");
  // Only a credit moved from row 90 to row 34 for this company, and that does not ask for a
  // recalculation; the letter q depends on an amount having moved.
  EXPECT_NE(s.At(kListTable, kBianchi, 1, 32, 1), "q");
  // Compared as a number, so the test does not depend on how the field is padded or punctuated.
  EXPECT_DOUBLE_EQ(ReadDecimal(s.At(20, 49, kCafe, 69, 11)), 4200) << "the credit of the new year";
  EXPECT_DOUBLE_EQ(ReadDecimal(s.At(21, 2, kCafe, 48, 11)), 4200);
}

TEST(ChangeOfYear, FailuresChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(FreshChange&)> setUp;
    const char* keys;
    std::int16_t result;
    const char* message;  // what MessageText begins with
  };
  const Case cases[] = {
      {"another operator holds the archive",
       [](FreshChange& s) {
         // A second open number on the archive stands for the other operator. Even with DenyNone
         // sharing it is enough for kUsersConnected, and the refusal comes before the warning, so
         // this case has no keys.
         ASSERT_EQ(s.platform->files.Open(7, "C:\\KEVUL\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80}),
                   DosError::None);
       },
       "", linkresult::kUsersConnected, ""},
      {"Esc on the warning", [](FreshChange&) {}, "{Esc}", linkresult::kInterrupted, ""},
      {"the copy's disk is full",
       [](FreshChange& s) {
         // Static because the file layer keeps the pointer after this function has returned; a
         // local object would be gone when the run writes. The assignment below clears whatever
         // state an earlier use left.
         static testsupport::WriteFaults faults;
         faults = {};
         faults.FailWrite("*", 0, ENOSPC);
         s.platform->files.SetSysCalls(&faults);
       },
       "{Enter}", linkresult::kOwnMessage, "*Salvataggio archivio 04 non riuscito"},
      {"the copy is read-only",
       [](FreshChange& s) {
         // Three bytes cannot match the archive's length, so the run has to save anew and meets
         // the read-only file.
         s.Put("KEVULARC.04", "OLD");
         ::chmod((s.folder.path() / "KEVUL" / "KEVULARC.04").c_str(), 0444);
       },
       "{Enter}", linkresult::kOwnMessage, "*Salvataggio archivio 04 non riuscito"},
      {"no map file",
       [](FreshChange& s) { std::filesystem::remove(s.folder.path() / "KEVUL" / "KEVULMAP"); },
       "{Enter}", linkresult::kOwnMessage, "*File delle maschere KEVULMAP non accessibile"},
  };
  for (const Case& c : cases) {
    FreshChange s;
    c.setUp(s);
    // Read after setUp and before the run, so the comparison covers just what the run itself did.
    const std::string before = s.File("KEVULARC");
    s.Keys(c.keys);
    s.Run1(yearop::kChangeOfYear);
    s.platform->files.SetSysCalls(nullptr);
    EXPECT_EQ(s.state[FieldError], c.result) << c.name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty expected message matches any text, which leaves those cases to the result code.
    EXPECT_EQ(s.shared.MessageText.rfind(c.message, 0), 0U) << c.name << ": " << s.shared.MessageText;
    EXPECT_EQ(s.File("KEVULARC"), before) << c.name;
    EXPECT_EQ(s.ColumnOf(37), 'N') << c.name;
    // Wrapped in a string because comparing two char pointers would compare addresses, not
    // letters.
    if (std::string(c.name) == "the copy is read-only") {
      EXPECT_EQ(s.File("KEVULARC.04"), "OLD");
    }
  }
}

TEST(ChangeOfYear, AMissingOrDamagedArchiveComesBackFromItsCopyOrStaysAsItIs) {
  struct Case {
    const char* name;
    bool missing;      // else cut inside a record
    bool copy;
    std::int16_t subKind;
    std::int16_t result;
  };
  // The last case has a usable copy and still fails: a deletion does not bring the archive back
  // from it, while a change of year does.
  const Case cases[] = {
      {"missing, copy there", true, true, yearop::kChangeOfYear, linkresult::kDone},
      {"damaged, copy there", false, true, yearop::kChangeOfYear, linkresult::kDone},
      {"missing, no copy", true, false, yearop::kChangeOfYear, linkresult::kOwnMessage},
      {"damaged, no copy", false, false, yearop::kChangeOfYear, linkresult::kOwnMessage},
      {"damaged, deletion", false, true, yearop::kDeleteAllData, linkresult::kOwnMessage},
  };
  for (const Case& c : cases) {
    ArchiveOpsSample s;
    s.platform->files.Close(kArchiveFile);
    const std::string good = s.File("KEVULARC");
    if (c.missing) {
      std::filesystem::remove(s.folder.path() / "KEVUL" / "KEVULARC");
    } else {
      // Half of an 80-byte record is cut off, so the length is no longer a multiple of the record
      // length. Cutting a whole record would not show as damage in this way.
      s.Put("KEVULARC", good.substr(0, good.size() - 40));
    }
    if (!c.copy) std::filesystem::remove(s.folder.path() / "KEVUL" / "KEVULARC.04");
    const std::string damaged = c.missing ? "" : s.File("KEVULARC");
    // Needed by the deletion case, since a deletion without a company at the list position ends
    // with kNoConditions.
    s.state[KeptListOffset] = kCafe;
    s.Keys("{Enter}{Enter}");
    s.Run1(c.subKind);
    EXPECT_EQ(s.state[FieldError], c.result) << c.name << ": " << s.shared.MessageText;
    if (c.result != linkresult::kDone) {
      EXPECT_EQ(s.shared.MessageText, std::string(c.missing ? "*Archivio KEVULARC mancante" : "*Archivio KEVULARC danneggiato") +
                                          ": operazione non eseguita") << c.name;
    }
    if (c.result == linkresult::kDone) {
      EXPECT_EQ(s.File("KEVULARC").size(), s.yearBefore.size()) << c.name;
      EXPECT_EQ(s.At(20, 2, kCafe, 14, 17), "CAFFE ROMA S.N.C.") << c.name;
      EXPECT_EQ(s.File("KEVULARC.04"), s.yearBefore) << c.name;
    } else {
      EXPECT_EQ(s.Exists("KEVULARC"), !c.missing) << "no archive made anew: " << c.name;
      if (!c.missing) {
        EXPECT_EQ(s.File("KEVULARC"), damaged) << c.name;
      }
      if (c.copy) {
        EXPECT_EQ(s.File("KEVULARC.04"), s.yearBefore) << c.name;
      }
    }
  }
}

TEST(ChangeOfYear, AFailedRestoreLeavesTheArchiveAsItWas) {
  ArchiveOpsSample s;  // the change was done and the copy has the archive's length
  const std::string before = s.File("KEVULARC");
  testsupport::WriteFaults faults;
  faults.FailWrite("*", 0, ENOSPC);
  s.Keys("{Enter}{Enter}");
  s.platform->files.SetSysCalls(&faults);
  s.Run1(yearop::kChangeOfYear);
  // Must be undone before the test ends: faults is declared after the fixture and so destroyed
  // before it, and the fixture's file layer would be left with a dangling pointer.
  s.platform->files.SetSysCalls(nullptr);
  EXPECT_EQ(s.state[FieldError], linkresult::kOwnMessage);
  EXPECT_EQ(s.shared.MessageText.rfind("*Recupero archivio 04 non riuscito", 0), 0U) << s.shared.MessageText;
  EXPECT_EQ(s.File("KEVULARC"), before);
  EXPECT_EQ(s.File("KEVULARC.04"), s.yearBefore);
}

TEST(ChangeOfYear, ARecordWithAnotherKeyIsShownAndLeftAsItWas) {
  FreshChange s;
  s.platform->files.Close(kArchiveFile);
  // Columns 9 to 13 hold the table and the row, so row 23 should carry 20023. With 20077 the
  // record claims to be row 77, and the run must not blank it.
  s.PutAt(20, 23, kCafe, 9, "20077");  // the record of row 23 carries another key
  s.PutAt(20, 23, kCafe, 36, "00000001234");
  s.PutAt(20, 24, kCafe, 14, "00000005678");
  s.OpenArchive();
  s.Keys("{Enter}");
  s.Run1(yearop::kChangeOfYear);
  EXPECT_EQ(s.state[FieldError], linkresult::kOwnMessage);
  EXPECT_EQ(s.shared.MessageText.rfind("*Archivio danneggiato: ", 0), 0U) << s.shared.MessageText;
  EXPECT_EQ(s.At(20, 23, kCafe, 36, 11), "00000001234") << "the damaged record keeps its data";
  EXPECT_EQ(s.At(20, 24, kCafe, 14, 11), kBlank11) << "the others are blanked";
  EXPECT_EQ(s.ColumnOf(37), 'N') << "a change that did not go through is not marked done";
}

TEST(ChangeOfYear, TheBoxRefusedOrEscDuringTheWorkStops) {
  {
    ArchiveOpsSample s;  // the change was done: the box is shown
    const std::string before = s.File("KEVULARC");
    s.Keys("{Esc}");
    s.Run1(yearop::kChangeOfYear);
    EXPECT_EQ(s.state[FieldError], linkresult::kInterrupted);
    EXPECT_EQ(s.state[FieldKey], keycode::kEsc);
    EXPECT_EQ(s.File("KEVULARC"), before);
  }
  {
    ArchiveOpsSample s;
    AtEntry(s, kCafe);
    // Since x is passed over, it is F5 that answers the box, and the run ends with error 0 instead
    // of kInterrupted.
    s.Keys("x{F5}");  // a key that is not taken, then F5
    s.Run1(yearop::kDeleteAllData);
    EXPECT_EQ(s.state[FieldError], 0);
  }
  {
    FreshChange s;
    s.PutAt(20, 23, kCafe, 36, "00000001234");
    s.PutAt(20, 23, kBianchi, 36, "00000001234");
    // Enter accepts the warning; Esc is then taken during the work, after block 1 and before block
    // 2. The work done is not rolled back, and column 37 keeps N, so the change still counts as
    // pending.
    s.Keys("{Enter}{Esc}");
    s.Run1(yearop::kChangeOfYear);
    EXPECT_EQ(s.state[FieldError], linkresult::kInterrupted);
    EXPECT_EQ(s.At(20, 23, kCafe, 36, 11), kBlank11) << "the company done stays done";
    EXPECT_EQ(s.At(20, 23, kBianchi, 36, 11), "00000001234");
    EXPECT_EQ(s.ColumnOf(37), 'N');
  }
}

TEST(ChangeOfYear, DeletionsTakeTheOneCompanyOrItsMasterDataToo) {
  {
    ArchiveOpsSample s;
    s.PutAt(20, 23, kBeta, 36, "00000001234");
    s.PutAt(20, 23, kDelta, 36, "00000001234");
    AtEntry(s, kBeta);
    s.Keys("{Enter}");
    s.Run1(yearop::kDeleteYearData);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone);
    EXPECT_EQ(s.At(20, 23, kBeta, 36, 11), kBlank11);
    EXPECT_EQ(s.At(20, 2, kBeta, 14, 11), "BETA S.N.C.");
    EXPECT_EQ(s.At(20, 23, kDelta, 36, 11), "00000001234") << "another company";
    EXPECT_EQ(s.ColumnOf(36), 'U');
  }
  {
    ArchiveOpsSample s;
    AtEntry(s, kBeta);
    s.Keys("{Enter}");
    s.Run1(yearop::kDeleteCompany);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone);
    EXPECT_EQ(s.At(20, 2, kBeta, 14, 11), std::string(11, ' ')) << "master data too";
    // The list row moves but the blocks do not: block 10 is now empty, while row 10 shows the
    // company that stood in row 11. After a deletion a row number is therefore no longer a block
    // number.
    EXPECT_EQ(s.At(kListTable, kBeta, 1, 16, 9), "GAMMA SPA") << "the emptied row went to the end";
    EXPECT_EQ(s.ColumnOf(37), 'U');
  }
}

TEST(ChangeOfYear, ADeletionWithoutACompanyAtTheListPositionAsksNothing) {
  // One value on either side of the list, whose last row is 30.
  for (int entry : {0, 31}) {
    ArchiveOpsSample s;
    const std::string before = s.File("KEVULARC");
    AtEntry(s, entry);
    s.Run1(yearop::kDeleteCompany);  // no key scripted: a box would end the run
    EXPECT_EQ(s.state[FieldError], linkresult::kNoConditions) << entry;
    EXPECT_EQ(s.File("KEVULARC"), before) << entry;
  }
}

TEST(CompanyEntryRange, ACompanysActivitiesMakeOneRange) {
  ArchiveOpsSample s;
  s.platform->files.Close(kArchiveFile);
  // Numbers entries 5, 6 and 7 as activities 1, 2 and 3 in column 31. The search has to find both
  // ends from any of them, so starting at 6 gives 5 to 7.
  for (int entry = kAlfa; entry <= kAlfa + 2; ++entry) s.PutAt(kListTable, entry, 1, 31, std::to_string(entry - kAlfa + 1));
  s.OpenArchive();
  // Each row holds the starting entry, then the expected first and last. Entries without an
  // activity number are a range of their own, and 0 gives 0 to 0.
  const int cases[][3] = {{kAlfa + 1, kAlfa, kAlfa + 2}, {kAlfa, kAlfa, kAlfa + 2}, {kAlfa + 2, kAlfa, kAlfa + 2},
                          {kCafe, kCafe, kCafe},         {9, 9, 9},               {0, 0, 0}};
  for (const auto& c : cases) {
    s.state[EntryRangeFrom] = static_cast<std::int16_t>(c[0]);
    FindCompanyEntryRange(*s.lib, s.state, s.text);
    EXPECT_EQ(s.state[EntryRangeFirst], c[1]) << c[0];
    EXPECT_EQ(s.state[EntryRangeLast], c[2]) << c[0];
  }
}

TEST(CompanyListUpkeep, InsertsSortsAndRefuses) {
  {
    ArchiveOpsSample s;
    AtEntry(s, kBianchi);
    s.Keys("{Enter}{Enter}");  // two more within a second: three rows
    s.Run2(listop::kInsertEmpty);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone);
    EXPECT_EQ(s.At(kListTable, kBianchi, 1, 16, 15), std::string(15, ' '));
    // Three empty rows went in at entry 2, so the company that stood there is now at 2 + 3 = 5.
    EXPECT_EQ(s.At(kListTable, kBianchi + 3, 1, 16, 15), "000.102 BIANCHI");
    EXPECT_EQ(s.ColumnOf(36), 'U');
  }
  {
    ArchiveOpsSample s;
    s.platform->files.Close(kArchiveFile);
    // Fills the rest of the list up to row 30. With no row free, the insertion is refused before
    // it waits for a key or writes anything.
    for (int entry = 15; entry <= 30; ++entry) s.PutAt(kListTable, entry, 1, 16, "TAKEN " + std::to_string(entry));
    s.OpenArchive();
    const std::string before = s.File("KEVULARC");
    AtEntry(s, kBianchi);
    s.Run2(listop::kInsertEmpty);
    EXPECT_EQ(s.state[FieldError], directory::kNoEmptyRows);
    EXPECT_EQ(s.File("KEVULARC"), before);
  }
  {
    ArchiveOpsSample s;
    s.Column(89, "AB");
    s.Run2(listop::kSortByName);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone);
    // Entry 1 began with "000.101 CAFFE", and digits come before letters in plain text order. ALFA
    // in first place shows that the sort does not go by the raw text of the row.
    EXPECT_EQ(s.At(kListTable, 1, 1, 16, 8), "ALFA SRL");
    EXPECT_EQ(s.shared.ParameterRecord.substr(88, 20), std::string(20, ' '));
  }
  {
    // An emptied row in the middle goes behind the others; the rows are
    // renumbered from 001 with their companies' blocks.
    ArchiveOpsSample s;
    s.platform->files.Close(kArchiveFile);
    s.PutAt(kListTable, kBianchi, 1, 16, std::string(16, ' '));
    s.OpenArchive();
    AtEntry(s, 1);
    s.Run2(listop::kEmptyLast);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone);
    EXPECT_EQ(s.At(kListTable, kBianchi, 1, 16, 12), "000.103 NERI");
    EXPECT_EQ(s.At(kListTable, kBianchi, 1, 11, 3), "002");
    // Undoes the move above: sorting by block puts the emptied row back in second place, because
    // its block number stayed with it.
    s.Run2(listop::kRenumber);
    EXPECT_EQ(s.state[FieldError], linkresult::kDone);
    EXPECT_EQ(s.At(kListTable, kBianchi, 1, 16, 15), std::string(15, ' ')) << "back in the order of the blocks";
  }
  {
    ArchiveOpsSample s;
    ASSERT_EQ(s.platform->files.Open(7, "C:\\KEVUL\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80}),
              DosError::None);
    const std::string before = s.File("KEVULARC");
    s.Run2(listop::kRenumber);
    EXPECT_EQ(s.state[FieldError], linkresult::kUsersConnected);
    EXPECT_EQ(s.File("KEVULARC"), before);
  }
}

TEST(YearBeforeArchive, TheSampleAnswersThePaymentLinesQueries) {
  ArchiveOpsSample s;
  // The two literals join into one query that starts with the file name. The last two digits are
  // the length to read: 11 gives eleven characters here, and 06 gives "0.0000" below.
  std::string q = "KEVULARC.04 06" "0001012004203611";
  EXPECT_EQ(ReadArchiveField(*s.lib, q), "00000150000");
  EXPECT_EQ(s.shared.StatusCode, 0);
  // Names no file, so it goes on reading the copy that the first query named.
  q = "0001022007704711";
  EXPECT_EQ(ReadArchiveField(*s.lib, q), "00000080000");
  q = "0001032007901406";
  EXPECT_EQ(ReadArchiveField(*s.lib, q), "0.0000");
  q.clear();
  ReadArchiveField(*s.lib, q);
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

TEST(ArchiveOperations, RunFromTheOperationsList) {
  struct Case {
    int number, subKind;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {operation::kCompanyList, listop::kRenumber, "", "Operazione terminata"},
      {operation::kChangeOfYear, yearop::kDeleteYearData, "{Esc}", "*Operazione interrotta"},
  };
  for (const Case& c : cases) {
    // The change of year takes its slot in the operation table together
    // with the scenarios of the pending change of year.
    if (FindOperation(c.number) == nullptr) continue;
    testsupport::ArchiveOpsSample s;
    s.state[KeptListOffset] = 1;
    s.state[OperationNumber] = static_cast<std::int16_t>(c.number);
    s.state[OperationSubKind] = static_cast<std::int16_t>(c.subKind);
    s.text[OperationLineText] = "x";
    s.Keys(c.keys);
    RunLinkOperation(*s.lib, s.state, s.text);
    EXPECT_TRUE(s.ScreenShows(c.message)) << c.number << ": " << s.platform->screen.RowText(1);
  }
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

using namespace kevul::literals;

// The box as the operator saw it while it waited for the key.
std::string ShownRow(testsupport::ArchiveOpsSample& s, int row) {
  // Takes the last frame presented, not the live screen, because the box is already gone from the
  // live one when the run returns. Without a frame the row is empty, and the substr calls below
  // throw, which fails the test.
  const TextScreen* shown = s.platform->headlessDisplay()->Shown();
  return shown == nullptr ? "" : shown->RowText(row);
}

TEST(ConfirmationBox, SaysWhatIsDeletedAndFitsTheScreenFromTheMessagePlace) {
  testsupport::ArchiveOpsSample s;
  s.shared.MessageRow = 0;  // the default place, column 33: the box would pass column 80
  s.shared.MessageColumn = 33;
  AtEntry(s, kBeta);
  s.Keys("{Esc}");
  s.Run1(yearop::kDeleteCompany);
  // The box is 49 wide, so from column 33 it would end at 81. It moves one column left and fills
  // 32 to 80, hence offset 31. The _cp literals have one byte per character, so offsets equal
  // columns.
  EXPECT_EQ(ShownRow(s, 1).substr(31), std::string("┌───────────────────────────────────────────────┐"_cp));
  EXPECT_EQ(ShownRow(s, 2).substr(31), std::string("│ Attenzione! verrà eliminata la ditta n.10 !   │"_cp));
  EXPECT_EQ(ShownRow(s, 3).substr(31), std::string("│                           sulla ditta n.10    │"_cp));
  EXPECT_EQ(ShownRow(s, 4).substr(31), std::string("│ Invio per confermare, ESC per rinunciare      │"_cp));
  EXPECT_EQ(s.platform->screen.RowText(2).find("Attenzione"), std::string::npos) << "the screen under the box comes back";

  // A change of year done already: the box says so on its top line.
  testsupport::ArchiveOpsSample again;
  again.Keys("{Esc}");
  again.Run1(yearop::kChangeOfYear);
  // This fixture leaves the message place alone, and the box then starts at row 5, column 20,
  // ending at 20 + 49 - 1 = 68. The first 27 characters cover the corner, one line piece and the
  // notice.
  EXPECT_EQ(ShownRow(again, 5).substr(19, 27), std::string("┌─*Operazione già eseguita."_cp));
  EXPECT_EQ(ShownRow(again, 7).substr(19, 49), std::string("│ dei dati, non anagrafici, su tutte le ditte.  │"_cp));
}

}  // namespace
}  // namespace kevul
