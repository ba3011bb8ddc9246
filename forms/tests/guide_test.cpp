/*
 * Tests the operating guide: its index, the choice of a section for a page and field, the window
 * that scrolls through it, and its printing. R6001 is called once to open the window and again for
 * each key, keeping its position in the shared state between calls. F9 prepares the print options,
 * after which R6011 prints either one section as an extract or the whole guide in numbered pages.
 */
#include "forms/guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/base/textutil.h"
#include "common/screen/input.h"
#include "forms/paymentplaces.h"
#include "platform/headless.h"
#include "sample_fixture.h"

namespace kevul {
namespace {

// The instructions window as map 201 of the sample gives it: rows 3 to 22,
// its text from column 6.
class GuideTest : public testsupport::SampleInstallationFixture {
 protected:
  GuideTest() {
    state[WindowTop] = 3;
    state[WindowBottom] = 22;
    state[WindowLeft] = 5;
    state[ColorSet(MapColorSets, colorset::kDataFields, colorset::kForeground)] = 0;
    state[ColorSet(MapColorSets, colorset::kDataFields, colorset::kBackground)] = 7;
  }
  // Clearing GuideOpen makes R6001 start afresh from the page and field. Key leaves it alone, so
  // its call continues in the window already open and must come after an Open.
  void Open(int map, int field) {
    state[MainMap] = static_cast<std::int16_t>(map);
    state[MainField] = static_cast<std::int16_t>(field);
    state[GuideOpen] = 0;
    R6001(program, state, text);
  }
  void Key(int key) {
    state[FieldKey] = static_cast<std::int16_t>(key);
    R6001(program, state, text);
  }
  // WindowLeft is 5, so the text starts at index 5 of the screen row, column 6.
  std::string Row(int r) { return kevul::text::LeftIn(platform->screen.RowText(r).substr(5), 69); }
  std::string Top() { return std::string(kevul::text::TrimRight(Row(4))); }
};

TEST_F(GuideTest, TheSampleGuidesIndexPointsAtItsSections) {
  const std::string doc = folder.Read("KEVULDOC");
  std::size_t at = 0;
  int entries = 0;
  while (doc.compare(at, 1, "@") == 0) {
    const std::size_t eol = doc.find("\r\n", at);
    const std::string line = doc.substr(at, eol - at);
    // An index line is the @, six characters of key and then the section's position, counted from
    // 1; the section's first character is therefore at index position - 1.
    const std::size_t position = std::stoul(line.substr(7));
    // The three characters before the section must be a full stop and a line end. The first
    // section is exempt because the index itself comes before it.
    EXPECT_TRUE(doc.compare(position - 4, 3, ".\r\n") == 0 || entries == 0) << line << ": after a section's end";
    EXPECT_NE(doc.compare(position - 1, 1, " "), 0) << line << ": a section begins with its title";
    at = eol + 2;
    ++entries;
  }
  // Without this a guide that has no index lines would pass, as the loop would not run at all.
  EXPECT_GE(entries, 10);
}

TEST_F(GuideTest, AKeyFindsItsLongestSectionAndItsFormsGeneralNotes) {
  const std::vector<GuideIndexEntry> sections = {{"0101", 100}, {"6001", 200}, {"600111", 300}, {"6002", 400},
                                              {"600299", 500}, {"6003", 600}};
  struct Case {
    const char* key;
    std::int64_t start, general;
  };
  // 600105 has no section of its own and falls back to its page, 6001, at 200. 600207 does the
  // same with 6002 and also finds the general notes under 600299, at 500. 700001 matches nothing
  // and gets 50, the start of the text passed in.
  const Case cases[] = {{"600111", 300, 0}, {"600105", 200, 0}, {"600207", 400, 500},
                        {"700001", 50, 0},  {"010102", 100, 0}};
  for (const Case& c : cases) {
    const GuideSection s = FindGuideSection(sections, 50, c.key);
    EXPECT_EQ(s.start, c.start) << c.key;
    EXPECT_EQ(s.general, c.general) << c.key;
  }
}

TEST_F(GuideTest, TheWindowShowsThePagesSectionAndMovesByTheKeys) {
  Open(6002, 7);
  EXPECT_EQ(Top(), "MODELLO F24 - SEZIONE ERARIO");
  // The text lies between the window's edges: rows 4 to 21, 22 - 3 - 1 = 18.
  EXPECT_EQ(state[GuideRows], 18);
  EXPECT_EQ(state[GuideEntryCount], 32767);
  EXPECT_EQ(state[CloseFileAfter], 3);
  // The section ends before the window does: the rows after it are blank.
  EXPECT_EQ(kevul::text::TrimRight(Row(21)), "");
  Key(keycode::kDown);
  EXPECT_EQ(Top(), "--");
  Key(keycode::kUp);
  EXPECT_EQ(Top(), "MODELLO F24 - SEZIONE ERARIO");
  Key(4);
  EXPECT_EQ(Top(), "MODELLO F24 - NOTE GENERALI") << "F4: the general notes of the page";
  Key(3);
  EXPECT_EQ(Top(), "MODELLO F24 - SEZIONE ERARIO") << "F3: the section's start";
  Key(keycode::kPgDn);
  // The position may move to the end of the section but not beyond it, so what follows in the
  // guide does not come into view.
  EXPECT_EQ(Top(), "") << "PgDn: the section's end is its last page";
  Key(keycode::kDown);
  EXPECT_EQ(Top(), "") << "nothing after the section's end";

  Open(101, 2);
  EXPECT_EQ(Top(), "ELENCO DITTE");
  Key(keycode::kPgUp);
  EXPECT_EQ(Top(), "ELENCO DITTE") << "PgUp at the top of the text stays there";
  Open(7001, 1);
  EXPECT_EQ(Top(), "ELENCO DITTE") << "no section: the text start";
}

TEST_F(GuideTest, F9AsksThePrintOptionsThenPrintsTheSectionAsAnExtract) {
  // An opened form limits the print to the section on show; the next test sets 0 here and gets the
  // whole guide.
  state[OpenedFormMap] = 6001;
  Open(6002, 7);
  Key(keycode::kF9);
  EXPECT_EQ(state[PopupMap], -206);
  EXPECT_EQ(state[PopupKey], 5);
  EXPECT_EQ(state[PrintRoutine], 6011);
  EXPECT_EQ(text[OptionsTitle], "Estratto GUIDA");
  // The options page confirmed: printer 1.
  state[MapNumber] = 206;
  state[PrintPrinter] = 1;
  // The keys are queued before the call because R6011 reads them while it runs and does not return
  // to the test in between.
  platform->input()->Append(ParseKeyScript("{Wait 1}{Enter}"));
  R6011(program, state, text);
  const std::string expected = std::string(
      " Programma KEVUL - Gestione moduli di fine anno - Estratto dalla Guida Operativa\r") +
      std::string(80, '-') + "\r" +
      "MODELLO F24 - SEZIONE ERARIO\r"
      "--\r"
      "       Ogni riga contiene il codice tributo, la rateazione o il\r"
      "       mese di riferimento, l'anno e gli importi a debito o a\r"
      "       credito.\r"
      "       Il codice e' controllato sulla tabella dei codici tributo:\r"
      "       la finestra in alto ne mostra la descrizione e i requisiti.\r"
      "\r"
      "       I codici 6001-6012 sono riservati ai contribuenti mensili, i\r"
      "       codici 6031-6034 ai trimestrali. Il codice 6099 richiede la\r"
      "       rateazione nella forma NNRR (rata e numero di rate).\r"
      "\r"
      "SEZIONE INPS\r"
      "--\r"
      "       Indicare il codice della sede, la causale del contributo, la\r"
      "       matricola e il periodo di riferimento.\r"
      "\f";
  EXPECT_EQ(Printed(), expected);
  EXPECT_EQ(state[FieldKey], 5);
}

TEST_F(GuideTest, TheWholeGuideRunsToItsEndInNumberedPages) {
  state[OpenedFormMap] = 0;
  Open(101, 2);
  Key(keycode::kF9);
  state[MapNumber] = 206;
  state[PrintPrinter] = 1;
  platform->input()->Append(ParseKeyScript("{Wait 1}{Enter}"));
  R6011(program, state, text);
  const std::string printed = Printed();
  EXPECT_EQ(printed.find("Programma KEVUL"), std::string::npos) << "no extract heading";
  EXPECT_NE(printed.find("ELENCO DITTE\r"), std::string::npos);
  EXPECT_NE(printed.find("Nota 30: importi espressi in euro con due decimali.\r"), std::string::npos)
      << "past the first section's end, to the guide's end";
  // Pages of 62 lines, each ended by its number.
  const std::size_t first = printed.find("pag. 1\f");
  ASSERT_NE(first, std::string::npos);
  // 61 line ends before the page number, and the number's own line, make the 62 lines of a page.
  EXPECT_EQ(std::count(printed.begin(), printed.begin() + static_cast<std::ptrdiff_t>(first), '\r'), 61);
  const std::size_t second = printed.find("pag. 2\f");
  ASSERT_NE(second, std::string::npos);
  // The count starts at "pag. 1" itself, which ends in a form feed and not a carriage return, so
  // the second page gives 61 as well.
  EXPECT_EQ(std::count(printed.begin() + static_cast<std::ptrdiff_t>(first), printed.begin() + static_cast<std::ptrdiff_t>(second), '\r'), 61);
  EXPECT_EQ(printed.back(), '\f');
}

}  // namespace
}  // namespace kevul
