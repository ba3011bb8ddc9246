// The control lists: a page of KEVULLST per company, its runs of "_"
// filled from the forms archive through the form's map.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/base/textutil.h"
#include "print/controllists.h"
#include "print/printjob.h"
#include "print_fixture.h"

namespace kevul {
namespace {

class ControlListsTest : public testsupport::PrintFixture {};

constexpr int kReturnList = 1;
const std::string kSetUp = "\x12\x1b" "CB\x1b" "2\x1b" "O\x1b" "F";

// The sample's list of the return for a company, as printed: map columns
// and row numbers blanked, the tax codes, the company's name and the amounts
// filled, the rest of the name's run left as its picture.
std::string ReturnList(const std::string& name, const std::string& vat, const std::string& denomination,
                       const std::string& amounts, const std::string& activity = {}) {
  const std::string map = std::string(67, ' ') + "-----------";
  std::string activityLine(78, ' ');
  if (!activity.empty()) activityLine.replace(33, activity.size(), activity);
  std::string out = "\r KEVUL  LISTA DI CONTROLLO - DICHIARAZIONE IVA ANNUALE     Ditta " + name + "\r";
  out += "\r" + map + "\r";
  out += "    Codice fiscale..........      " + vat + "\r";
  out += "    Partita IVA............. " + vat + "\r";
  out += "    Denominazione........... " + denomination + std::string(42 - denomination.size(), '_') + "\r";
  out += activityLine + "\r";
  out += map + "\r";
  out += "    Imponibile 4%........... " + amounts + "\r";
  out += ".\r\f";
  return out;
}

TEST_F(ControlListsTest, TheReturnsListPrintsAPageACompanyWithItsAmounts) {
  AddToArchive("000.102 BIANCHI", "  field 20/023/14:11 00001234567\n  field 20/024/25:11 00000027161\n");
  const ChainRecord run = Print(ListJob(kReturnList, 20, 1, 2));
  EXPECT_EQ(run.failure, "");
  const std::string expected = kSetUp + ReturnList("000.101 CAFFE__", "01234560017", "CAFFE ROMA S.N.C.", "___________,00    Imposta ___________,00") +
                               ReturnList("000.102 BIANCHI", "02345670125", "BIANCHI FERRAMENTA S.R.L.", "__1.234.567,00    Imposta _____27.161,00");
  EXPECT_EQ(Sink(), expected);
  EXPECT_EQ(returned.MessageText, "LISTE CONTROLLO Stampa terminata");
  EXPECT_TRUE(archiveOpenOnReturn) << "the forms archive stays open for the chain back";
  EXPECT_EQ(Letter(2, 32), 'c') << "a control list marks nothing";
}

TEST_F(ControlListsTest, TheSelectionPrintsOnlyTheCompaniesMarkedAsItAsks) {
  struct Case {
    int selection;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{mapset::kMarkedComplete, {"000.102 BIANCHI", "GAMMA SPA"}},
                        Case{mapset::kMarkedStarted, {"000.101 CAFFE", "ALFA SRL"}}}) {
    FormState job = ListJob(kReturnList, 20, 1, 14);
    job[MapSet] = static_cast<std::int16_t>(c.selection);
    Print(job);
    std::vector<std::string> printed;
    const std::string sink = Sink();
    for (std::size_t at = sink.find("Ditta "); at != std::string::npos; at = sink.find("Ditta ", at + 1)) {
      std::string name = sink.substr(at + 6, 15);
      printed.push_back(std::string(text::TrimRight(name.substr(0, name.find('_')))));
    }
    // ALFA's two activities have their own rows, marked as the company.
    if (c.selection == mapset::kMarkedStarted) printed.erase(std::unique(printed.begin(), printed.end()), printed.end());
    EXPECT_EQ(printed, c.names) << c.selection;
  }
}

TEST_F(ControlListsTest, NoCompanyToPrintAndAMissingListFileAreReported) {
  FormState job = ListJob(kReturnList, 20, 12, 12);
  job[MapSet] = mapset::kMarkedComplete;
  Print(job);
  EXPECT_EQ(returned.MessageText, "*Ditta non predisposta per la stampa");
  job[LastPrintEntry] = 14;
  Print(job);
  EXPECT_EQ(returned.MessageText, "*Non trovata alcuna ditta predisposta per la stampa");
  std::filesystem::remove(folder.path() / "c" / "KEVUL" / "KEVULLST");
  Print(job);
  EXPECT_EQ(returned.MessageText, "*File C:\\KEVUL\\KEVULLST non trovato");
  EXPECT_EQ(Sink(), kSetUp);
}

TEST_F(ControlListsTest, AListToAFileGoesIntoTheAccountingProductsFolderAsPlainText) {
  FormState job = ListJob(kReturnList, 20, 2, 2);
  job[PrintKind] = -14;  // "F": a text file
  job[ListFileSelector] = -1;  // asked from inside a form: the form names the file
  Print(job, "");
  EXPECT_EQ(Sink(), "") << "nothing reaches the printer";
  // The text file is handed over: it has become the document, its lines
  // the document's paragraphs; no program takes an "F" document.
  EXPECT_FALSE(std::filesystem::exists(folder.File("c/KEVUL/STAMPE/IVALISTA.TXT")));
  const std::string list = folder.Read("c/KEVUL/STAMPE/IVALISTA.DOC");
  EXPECT_NE(list.find("\\par  KEVUL  LISTA DI CONTROLLO - DICHIARAZIONE IVA ANNUALE     Ditta 000.102 BIANCHI\r\n"),
            std::string::npos)
      << list;
  EXPECT_EQ(returned.ParameterRecord.substr(127, 2), "NF");
  EXPECT_EQ(returned.ParameterRecord.substr(129, 12), "IVALISTA.TXT");
  EXPECT_EQ(returned.ParameterRecord.substr(141, 4), "0172");
}

TEST(ListFileName, TheSelectorOrElseTheFormNamesTheListFile) {
  EXPECT_EQ(ListFileName(20, 23), "IVALISTA");
  EXPECT_EQ(ListFileName(23, 20), "CDALISTA");
  EXPECT_EQ(ListFileName(-1, 23), "CDALISTA");
  EXPECT_EQ(ListFileName(0, 23), "CDALISTA");
  EXPECT_EQ(ListFileName(0, 20), "IVALISTA");
  EXPECT_EQ(ListFileName(-1, 60), "IVALISTA");
}

// A source of fields by map row: the value, picture code and print length
// of each row, and the rows asked.
struct Rows {
  std::map<int, ListField> fields;
  std::vector<int> asked;
  ListFieldSource Source() {
    return [this](int row) {
      asked.push_back(row);
      const auto f = fields.find(row);
      return f == fields.end() ? ListField{} : f->second;
    };
  }
};

// The run is the template: the places the value leaves free keep their
// "_".
TEST(FillListLine, RunsTakeTheMapRowsInTurnAndAPlusSkipsRows) {
  Rows rows;
  for (int r = 5; r <= 8; ++r) rows.fields[r] = {true, std::to_string(r), 30, 3};
  EXPECT_EQ(FillListLine("05- A ___ B ___ C ___", 5, true, rows.Source(), 2026), "05- A __5 B __6 C __7");
  EXPECT_EQ(rows.asked, (std::vector<int>{5, 6, 7}));
  rows.asked.clear();
  // "+02" just after the first run: the second run takes row 8, the plus
  // sign and its digits are blanked.
  EXPECT_EQ(FillListLine("05- A ___+02 B ___", 5, true, rows.Source(), 2026), "05- A __5    B __8");
  EXPECT_EQ(rows.asked, (std::vector<int>{5, 8}));
  rows.asked.clear();
  // Not filled (single-activity lines of a company with activities): the
  // rows still count.
  EXPECT_EQ(FillListLine("05- ___ ___", 5, false, rows.Source(), 2026), "05- ___ ___");
}

TEST(FillListLine, PicturesFollowTheRunsWidth) {
  struct Case {
    std::string line;
    ListField field;
    std::string filled;
  };
  const Case cases[] = {
      // An amount that needs more places than the run: without points.
      {"01- _______ ", {true, "00001234567", 55, 12}, "01- 1234567 "},
      {"01- ___________,00", {true, "00001234567", 55, 12}, "01- __1.234.567,00"},
      // A tax code field holding zeros stays a run.
      {"01- ________________ ", {true, "00000000000     ", 90, 16}, "01- ________________ "},
      {"01- ___________ ", {true, "           ", 90, 11}, "01- ___________ "},
      {"01- ___________ ", {true, "01234560017", 90, 11}, "01- 01234560017 "},
      // A field whose D item lacks its parts: the run stays.
      {"01- ____ ", {false, {}, 0, 0}, "01- ____ "},
      // A run followed by another character: the scan goes on after it.
      {"01- ____x ____", {false, {}, 0, 0}, "01- ____x ____"},
  };
  for (const Case& c : cases) {
    Rows rows;
    rows.fields[1] = c.field;
    EXPECT_EQ(FillListLine(c.line, 1, true, rows.Source(), 2026), c.filled) << c.line;
  }
}

}  // namespace
}  // namespace kevul
