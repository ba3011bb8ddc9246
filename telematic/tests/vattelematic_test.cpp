/*
 * Runs BuildVatTelematicFile on a small generated archive and compares the file it leaves in
 * ZAZAVE with records put together here by hand. The fixture lays out what a successful build
 * needs: archive, layout tables, ZAZAVE folder and two register files that open with a filer
 * record. A test then bends one of these, calls Build, and looks at the file, the companies'
 * status letters, the log and the message together. Success and failure leave the same exit state,
 * so ExpectLeftWith serves both.
 */
#include "telematic/vattelematic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/base/textutil.h"
#include "platform/dospath.h"
#include "forms/registers.h"
#include "layout_lines.h"
#include "telematic/places.h"
#include "telematic/telematicregisters.h"
#include "telematic_world.h"

namespace kevul {
namespace {

using testsupport::LayoutFields;
using testsupport::LayoutText;

// Three companies: one ready, one sent already, one ready without its VAT
// number; the fourth row is empty.
constexpr const char* kArchive = R"(
table 20 4
list 4
company "000.101 CAFFE"
  field 20/001/42:11 01234560017
  field 20/002/14:11 1500
  status 32 c
company "BETA SRL"
  field 20/001/42:11 04567890902
  field 20/002/14:11 7
  status 32 t
  status 35 c
company "GAMMA"
  field 20/002/14:11 9
  status 32 i
)";

// A header with the filer's first nine characters, a company record with
// its VAT number (required) and the stamp, a detail record with an amount,
// and the trailer with the number of companies.
const std::vector<LayoutFields> kLayout{
    {'A', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "A'"},
    {'A', 2, 9, "AN", "", 0, 0, 1, 9, 0, "01", ""},
    {'A', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
    {'B', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "B'"},
    {'B', 2, 11, "CN", "", 20, 1, 42, 11, 0, "O1", "partita IVA"},
    {'B', 13, 20, "AN", "", 0, 0, 0, 0, 0, "02", ""},
    {'B', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
    {'D', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "D'"},
    {'D', 2, 11, "NP", "", 20, 2, 14, 11, 0, "", ""},
    {'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
    {'Z', 1, 1, "AN", "", 0, 0, 0, 0, 0, "C", "Z'"},
    {'Z', 16, 9, "NU", "", 0, 0, 0, 0, 0, "06", ""},
    {'Z', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""},
};

// Builds one fixed-length record: 1898 blanks plus CR LF make 1900 bytes. Columns count from 1, so
// {13, text} overwrites from offset 12. A text running past column 1898 would stretch the string
// and shift the line end.
std::string Record(const std::vector<std::pair<int, std::string>>& at) {
  std::string r(1898, ' ');
  for (const auto& [column, text] : at) r.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return r + "\r\n";
}

const std::string kHeader = Record({{1, "AROSSI SPA"}});
// The VAT number fills columns 2 to 12 and the 20-character stamp columns 13 to 32: date, time and
// six characters of the company, here 000101 from the code 000.101. The D record right-aligns 1500
// in columns 2 to 12.
const std::string kCaffe = Record({{1, "B01234560017"}, {13, "01/01/26 0900 000101"}}) + Record({{1, "D       1500"}});
const std::string kBeta = Record({{1, "B04567890902"}, {13, "01/01/26 0900 BETA S"}}) + Record({{1, "D          7"}});

// The filer record with the two names: a new file (column 350) or the
// last one again (341).
std::string Filer(bool rebuild, const std::string& last = "IVA06_01", const std::string& next = "IVA06_02") {
  // The last name stands in columns 333 to 340 with its mark in 341, the next name in 342 to 349
  // with its mark in 350; CR LF brings the record to 352 bytes. Names need eight characters each
  // to keep the marks in their columns.
  std::string r = text::LeftIn("ROSSI SPA", 332) + last + (rebuild ? "X" : " ") + next + (rebuild ? " " : "X");
  return r + "\r\n";
}

class VatTelematicTest : public testsupport::TelematicWorld {
 public:
  VatTelematicTest() {
    Generate(kArchive);
    // An empty ZAZAVE folder is treated as not installed, so the build needs a file in it.
    Zazave("KEVULDP1.ARJ");
    std::string layout;
    for (const LayoutFields& f : kLayout) layout += LayoutText(f) + "\r\n";
    folder.Write("KEVULTTI", "* the layout of the tests\r\n" + layout);
    folder.Write("KEVULTTC", layout);
    folder.Write("KEVULIVA.USE", Filer(false));
    folder.Write("KEVULENT.USE", Filer(false));
    state[OperationVariant] = kVatReturnRegister;
    // The file name comes from this edited copy and not from the .USE file: the rebuild test
    // changes the copy alone and gets IVA06_01.
    text[EditedFilerRecord] = Filer(false);
  }
  void Build(const std::string& keys = "{Wait 100}{Enter}") {
    Keys(keys);
    BuildVatTelematicFile(*lib, state, text);
  }
  // Another archive in place of the first.
  void Regenerate(const std::string& description) {
    platform->files.Close(kArchiveFile);
    Generate(description);
  }
  void Kill(const std::string& name) { std::filesystem::remove(folder.path() / "ZAZAVE" / name); }
  // Column, counted from 1, is 32 for the VAT return and 35 for the communication; c marks a ready
  // company, t one already sent.
  char Status(int entry, int column = 32) { return FileRecord(RecordOf(2, entry, 1))[static_cast<std::size_t>(column - 1)]; }
  // Skips the filer record of 352 bytes, so a register without log lines gives an empty string. A
  // shorter file would make substr throw.
  std::string Log(const char* file = "KEVULIVA.USE") { return folder.Read(file).substr(352); }
  void ExpectLeftWith(const std::string& message) {
    EXPECT_EQ(shared.MessageText, message);
    EXPECT_EQ(state[FieldError], -2);
    EXPECT_EQ(state[FieldKey], 5);
    EXPECT_EQ(state[CurrentActivity], 0);
    EXPECT_FALSE(platform->files.IsOpen(kTelematicFile));
  }
};

// CAFFE is the one company with c in column 32. BETA is at t and GAMMA at i, so both are passed
// over, and GAMMA's missing VAT number is not counted as a discard: 1 written, 0 discarded.
TEST_F(VatTelematicTest, ANewFileHoldsTheReadyCompaniesAndIsLogged) {
  Build();
  ExpectLeftWith("File telematico preparato: 1 ditte");
  EXPECT_EQ(FromZazave("IVA06_02"), kHeader + kCaffe + Record({{1, "Z"}, {16, "000000001"}}));
  EXPECT_FALSE(InZazave("IVA06_02.$$$"));
  EXPECT_EQ(Status(1), 't');
  EXPECT_EQ(Status(2), 't');
  EXPECT_EQ(Status(3), 'i');
  EXPECT_EQ(Log(), RegisterLogLine("IVA06_02", " 1/01/26 09:00", 1, 0));
  EXPECT_EQ(state[PopupState], 4);
  EXPECT_TRUE(ScreenShows("IVA06_02"));
}

// The mark in column 341 picks the last name, and companies at t then join those at c: CAFFE and
// BETA make 2. The old content is replaced whole.
TEST_F(VatTelematicTest, BuildingTheLastFileAgainTakesTheCompaniesSentToo) {
  Zazave("IVA06_01", "the file sent before");
  text[EditedFilerRecord] = Filer(true);
  Build();
  ExpectLeftWith("File telematico preparato: 2 ditte");
  EXPECT_EQ(FromZazave("IVA06_01"), kHeader + kCaffe + kBeta + Record({{1, "Z"}, {16, "000000002"}}));
  EXPECT_EQ(Log(), RegisterLogLine("IVA06_01", " 1/01/26 09:00", 2, 0));
}

// BETA is at t in column 32 but at c in column 35, and this variant must go by the second. CAFFE
// has no letter c there, so it is neither written nor marked.
TEST_F(VatTelematicTest, TheCommunicationReadsItsOwnTableStatusAndRegister) {
  state[OperationVariant] = kCommunicationRegister;
  text[EditedFilerRecord] = Filer(false, "________", "IVC06_01");
  Build();
  ExpectLeftWith("File telematico preparato: 1 ditte");
  EXPECT_EQ(FromZazave("IVC06_01"), kHeader + kBeta + Record({{1, "Z"}, {16, "000000001"}}));
  EXPECT_EQ(Status(2, 35), 't');
  EXPECT_EQ(Status(1), 'c');
  EXPECT_EQ(Log("KEVULENT.USE"), RegisterLogLine("IVC06_01", " 1/01/26 09:00", 1, 0));
}

// A company without its required value: left out, its status kept, told
// on the message line and in the count.
TEST_F(VatTelematicTest, ACompanyWithoutARequiredValueIsDiscarded) {
  // Both strings are 11 characters long, so GAMMA turns from i to c and the rest of the
  // description stays as it was. Once ready, GAMMA is read and fails on the VAT number it lacks,
  // which kLayout marks O1.
  Regenerate(std::string(kArchive).replace(std::string(kArchive).rfind("status 32 i"), 11, "status 32 c"));
  Build();
  ExpectLeftWith("File preparato: 1 ditte, 1 scartate");
  EXPECT_EQ(FromZazave("IVA06_02"), kHeader + kCaffe + Record({{1, "Z"}, {16, "000000001"}}));
  EXPECT_EQ(Status(1), 't');
  EXPECT_EQ(Status(3), 'c');
  EXPECT_EQ(Log(), RegisterLogLine("IVA06_02", " 1/01/26 09:00", 1, 1));
  EXPECT_TRUE(ScreenShows("ESC=rinuncia"));
}

// The messages of a company discarded stay on the message line when no
// company is written; the first ("manca" and the value's description)
// stood for four seconds after the company's own second.
TEST_F(VatTelematicTest, ADiscardedCompanyIsToldOnTheMessageLine) {
  Regenerate("table 20 4\nlist 2\ncompany GAMMA\n  field 20/002/14:11 9\n  status 32 c\n");
  const std::int64_t before = platform->virtualClock()->Micros();
  Build("");
  ExpectLeftWith("*Nessuna ditta pronta per la trasmissione");
  EXPECT_TRUE(ScreenShows("*Ditta GAMMA scartata"));
  // One second for the company and four for the message make 5,000,000 microseconds, measured on
  // the virtual clock.
  EXPECT_GE(platform->virtualClock()->Micros() - before, 5'000'000);
  EXPECT_FALSE(InZazave("IVA06_02"));
}

// Every failure: its message, the filer pages left, no file, no mark, no
// log line; a file of that name from before stays as it was.
struct FailureCase {
  const char* what;
  std::function<void(VatTelematicTest&)> arrange;
  const char* keys;
  const char* message;
};

class VatTelematicFailure : public VatTelematicTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VatTelematicFailure, LeavesFilesMarksAndLogAsTheyWere) {
  const FailureCase& c = GetParam();
  // Written before arrange runs, because some cases remove it again.
  Zazave("IVA06_02", "the file of before");
  c.arrange(*this);
  Build(c.keys);
  ExpectLeftWith(c.message);
  // Where a case emptied or removed ZAZAVE, the old file went with it and there is nothing to
  // compare.
  if (InZazave("KEVULDP1.ARJ")) {
    EXPECT_EQ(FromZazave("IVA06_02"), "the file of before");
    EXPECT_FALSE(InZazave("IVA06_02.$$$"));
  }
  EXPECT_EQ(Log(), "");
  // An archive without companies has no status letter to read.
  if (shared.CompanyCount >= 1) {
    EXPECT_NE(Status(1), 't');
  }
}

// Each entry spoils one condition of the build. With no box ticked, columns 341 and 350 are both
// blank; a record of five characters does not reach them; eight underscores count as no name. The
// Esc cases differ in time: a key at once falls into the reading, one after half a second into the
// display of a company.
const FailureCase kFailures[] = {
        FailureCase{"another kind", [](VatTelematicTest& w) { w.state[OperationVariant] = 3; }, "",
                    "*Errore P%(499)= 3"},
        FailureCase{"no box ticked",
                    [](VatTelematicTest& w) { w.text[EditedFilerRecord] = text::LeftIn("ROSSI", 350) + "\r\n"; }, "",
                    "*Nome del file telematico non definito"},
        FailureCase{"a filer record cut short", [](VatTelematicTest& w) { w.text[EditedFilerRecord] = "ROSSI"; }, "",
                "*Nome del file telematico non definito"},
    FailureCase{"no name", [](VatTelematicTest& w) { w.text[EditedFilerRecord] = Filer(true, "________"); }, "",
                    "*Nome del file telematico non definito"},
        FailureCase{"a name that leaves the folder",
                    [](VatTelematicTest& w) { w.text[EditedFilerRecord] = Filer(false, "", "..\\KEVUL"); }, "",
                    "*Nome del file telematico non definito"},
        FailureCase{"an empty telematic folder",
                    [](VatTelematicTest& w) { std::filesystem::remove(w.folder.path() / "ZAZAVE" / "KEVULDP1.ARJ"); w.Kill("IVA06_02"); },
                    "", "*ZAZAVE non installato"},
        FailureCase{"no telematic folder",
                    [](VatTelematicTest& w) { std::filesystem::remove_all(w.folder.path() / "ZAZAVE"); }, "",
                    "*ZAZAVE non installato"},
        FailureCase{"no layout table",
                    [](VatTelematicTest& w) { std::filesystem::remove(w.folder.path() / "KEVULTTI"); }, "",
                    "File KEVULTTI non accessibile"},
        FailureCase{"no company ready",
                    [](VatTelematicTest& w) { w.Regenerate("table 20 4\nlist 3\ncompany ALFA\n  status 32 i\n"); }, "",
                    "*Nessuna ditta pronta per la trasmissione"},
        FailureCase{"no company at all", [](VatTelematicTest& w) { w.Regenerate("table 20 4\nlist 3\n"); }, "",
                    "*Nessuna ditta in archivio"},
        FailureCase{"Esc while the companies are read", [](VatTelematicTest&) {}, "{Esc}",
                    "*Preparazione file telematico interrotta"},
        FailureCase{"Esc while a company is shown", [](VatTelematicTest&) {}, "{Wait 0.5}{Esc}",
                    "*Preparazione file telematico interrotta"}};

std::string CaseName(const ::testing::TestParamInfo<FailureCase>& p) {
  std::string name;
  // googletest wants unique names of letters, digits and underscores. "no name" becomes no_name,
  // so two cases must differ in more than digits or punctuation.
  for (const char ch : std::string(p.param.what)) name += text::IsLetter(ch) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Each, VatTelematicFailure, ::testing::ValuesIn(kFailures), CaseName);

TEST_F(VatTelematicTest, ADamagedArchiveRecordEndsTheBuildWithItsKey) {
  std::string archive = folder.Read("KEVULARC");
  // Archive records are 80 bytes long and numbered from 1, so record n starts at byte (n - 1) *
  // 80; the key overwritten here starts 8 bytes further on.
  const std::size_t at = static_cast<std::size_t>(RecordOf(20, 1, 1) - 1) * 80 + 8;
  archive.replace(at, 5, "99999");
  folder.Write("KEVULARC", archive);
  Zazave("IVA06_02", "the file of before");
  Build();
  // The number joins table 20 and record 001.
  ExpectLeftWith("*Errore di lettura dell'archivio 20001");
  EXPECT_EQ(FromZazave("IVA06_02"), "the file of before");
  EXPECT_EQ(Status(1), 'c');
  EXPECT_EQ(Log(), "");
}

// A file of that name that cannot be replaced (read-only): the build ends
// in error and the file stays as it was.
TEST_F(VatTelematicTest, AFileThatCannotBeReplacedIsNotAccessible) {
  Zazave("IVA06_02", "the file of before");
  ASSERT_EQ(platform->files.SetAttributes("\\ZAZAVE\\IVA06_02", dosattr::ReadOnly), DosError::None);
  Build();
  ExpectLeftWith("*File telematico IVA06_02 non accessibile");
  EXPECT_EQ(FromZazave("IVA06_02"), "the file of before");
  EXPECT_FALSE(InZazave("IVA06_02.$$$"));
  // Neither the status nor the log may record a file that did not take its place.
  EXPECT_EQ(Status(1), 'c');
  EXPECT_EQ(Log(), "");
}

TEST_F(VatTelematicTest, TheRecordRoutinesArgumentsArePutBack) {
  // Three different numbers, so that registers put back in the wrong order would show as well as
  // lost ones.
  state[RecordTypeArg] = 7;
  state[RecordNoArg] = 9;
  state[RecordsPerEntry] = 2;
  text[RecordText] = "kept";
  Build();
  EXPECT_EQ(state[RecordTypeArg], 7);
  EXPECT_EQ(state[RecordNoArg], 9);
  EXPECT_EQ(state[RecordsPerEntry], 2);
  EXPECT_EQ(text[RecordText], "kept");
}

// A damaged layout table: lines that place nothing or place beyond the
// record, numbers where letters belong; the records keep their length and
// their line end.
TEST_F(VatTelematicTest, ADamagedLayoutTableGivesRecordsOfTheirOwnLength) {
  std::string layout;
  for (const LayoutFields& f : kLayout) layout += LayoutText(f) + "\r\n";
  layout += "D  abc xyz ZZ junk\r\n";
  // A field of 40 columns from 1890 would end at 1929, over the CR LF in 1899 and 1900; the next
  // line starts at 9999, outside the record altogether.
  layout += LayoutText({'D', 1890, 40, "AN", "", 0, 0, 0, 0, 0, "C", "OVERFLOWING THE LINE END'"}) + "\r\n";
  layout += LayoutText({'D', 9999, 5, "AN", "", 0, 0, 0, 0, 0, "C", "FAR'"}) + "\r\n";
  layout += LayoutText({'D', 0, 0, "", "", 0, 0, 0, 0, 0, "F", ""}) + "\r\n";
  layout += "\x1a";
  folder.Write("KEVULTTI", layout);
  Build();
  ExpectLeftWith("File telematico preparato: 1 ditte");
  const std::string file = FromZazave("IVA06_02");
  // One record cut or stretched would break this multiple or move the CR LF of the records after
  // it.
  ASSERT_EQ(file.size() % 1900, 0U);
  for (std::size_t at = 0; at < file.size(); at += 1900) EXPECT_EQ(file.substr(at + 1898, 2), "\r\n") << at;
}

TEST_F(VatTelematicTest, ALayoutLineOutsideTheArchiveEndsTheBuildWithTheArchivesMessage) {
  std::string layout;
  for (const LayoutFields& f : kLayout) layout += LayoutText(f) + "\r\n";
  // The companies of kArchive fill records 001 and 002 of table 20. A layout line that asks for
  // record 900 counts as an archive error, not as a blank value, and no file appears.
  layout += LayoutText({'D', 40, 5, "AN", "", 20, 900, 14, 5, 0, "", ""}) + "\r\n";
  folder.Write("KEVULTTI", layout);
  Build();
  ExpectLeftWith("*Errore di lettura dell'archivio 20900");
  EXPECT_FALSE(InZazave("IVA06_02"));
  EXPECT_EQ(Status(1), 'c');
}

}  // namespace
}  // namespace kevul
