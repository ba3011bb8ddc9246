// Row groups in the cycle: go-tos into a list, the verdicts of the fields
// drawn in it, its rows without an entry, its hot spots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine/formpage.h"
#include "common/screen/input.h"
#include "engine_fixture.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::literals;
using testsupport::Engine;
using testsupport::File;
using testsupport::L;

namespace {

// Map 300: a list of fields 1 and 2 (four rows from line 2, five entries,
// one record each, scrolled by four), then field 3 on line 6 outside it.
// Map 400: one field. Map 500: field 1, then a list of field 2 from line 3.
std::vector<std::string> ListMaps(const std::string& rowText = "") {
  return {
      L("F10000MAPPE.IDX"),
      L("F20010DATI"),
      L("M03000,G0102040411000000050001", "Elenco"),
      L("D01100521120000100105R3001R6001R9001,D02200521120000100605R3002", "Voce"),
      L("", rowText),
      L("", rowText),
      L("", rowText),
      L("D03100521100000000005", "Cerca"),
      L("M04000", "Scheda"),
      L("D01100521120000100105R9004", "Campo"),
      L("M05000,G0202040411000000050001", "Altro elenco"),
      L("D01100521100000000005", "Cerca"),
      L("D02100521120000100105"),
  };
}

struct ListEngine : Engine {
  explicit ListEngine(std::string_view script, const std::vector<std::string>& lines = ListMaps()) : Engine(script, lines) {
    h.folder.Write("DATI", "UNO  1    DUE  2    TRE  3    QUAT 4    CINQ 5    ");
    for (int r : {3001, 3002, 6001, 9004}) routines.routines[r] = {};
  }
  // Each entry into field 1 of the list: its list offset and the text of
  // its row, and the fields were drawn completely.
  struct Entered {
    int offset, pageDrawn;
    std::string row;
  };
  void NoteEntries() {
    routines.routines[6001] = [this](FormState& s, FormText&) {
      entered.push_back({s[ListOffset], s[PageDrawn], h.Text(s[InputRow], 10, 5)});
    };
  }
  std::vector<Entered> entered;
};

}  // namespace

TEST(ListsInTheCycle, AGoToKeepsItsListOffsetThroughTheFirstDrawing) {
  struct Case {
    int firstEntry, offset;
    std::string row;  // the entry on the row the cursor lands on
  };
  for (const Case& c : {Case{1, 2, "TRE  "}, Case{2, 1, "TRE  "}, Case{1, 3, "QUAT "}}) {
    SCOPED_TRACE(testing::Message() << "first entry " << c.firstEntry << " offset " << c.offset);
    // From map 400, whose field sends the cursor to a row of the list; the
    // list's map has a field after the list, outside it.
    ListEngine g("{Wait 0.1}{Enter}{Wait 0.1}{Esc}");
    g.routines.routines[9004] = [&](FormState& s, FormText&) {
      s[TargetMap] = 300;
      s[GotoMap] = 300;
      s[GotoGroup] = 1;
      s[GotoFirstEntry] = static_cast<std::int16_t>(c.firstEntry);
      s[GotoListOffset] = static_cast<std::int16_t>(c.offset);
      s[GotoField] = 1;
    };
    g.NoteEntries();
    g.Run(1, 400);
    EXPECT_FALSE(g.e.ended) << g.h.Row(1);
    ASSERT_EQ(g.entered.size(), 1u);
    EXPECT_EQ(g.entered[0].offset, c.offset);
    EXPECT_EQ(g.entered[0].row, c.row);
  }
}

TEST(ListsInTheCycle, AGoToSetWhileTheFieldsAreDrawnHasThemDrawnAgainFromIt) {
  ListEngine g("{Wait 0.1}{Esc}");
  int values = 0;
  g.routines.routines[3001] = [&](FormState& s, FormText&) {
    if (++values != 1) return;
    s[GotoMap] = s[MapNumber];
    s[GotoGroup] = 1;
    s[GotoFirstEntry] = 2;
    s[GotoListOffset] = 1;
    s[GotoField] = 1;
  };
  g.NoteEntries();
  g.Run(1, 300);
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(g.h.Text(2, 10, 5), "DUE  ") << "the list starts at the go-to's entry";
  ASSERT_EQ(g.entered.size(), 1u);
  EXPECT_EQ(g.entered[0].offset, 1);
  EXPECT_EQ(g.entered[0].row, "TRE  ");
  EXPECT_EQ(g.e.state[GotoMap], 0) << "taken";
}

TEST(ListsInTheCycle, EndingTheFieldsOnTheFirstDrawingStillCompletesIt) {
  ListEngine g("{Wait 0.1}{Esc}");
  g.routines.routines[3002] = [](FormState& s, FormText&) { s[RoutineResult] = 7; };
  g.NoteEntries();
  g.Run(1, 300);
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  ASSERT_EQ(g.entered.size(), 1u);
  EXPECT_EQ(g.entered[0].pageDrawn, -1);
  EXPECT_EQ(g.routines.Count(3002), 1) << "the fields ended at the first field 2";
  EXPECT_EQ(g.h.Text(2, 10, 5), "UNO  ") << "field 1 was drawn on each row before";
  EXPECT_EQ(g.h.Text(3, 20, 5), "     ") << "nothing was drawn after it";
}

TEST(ListsInTheCycle, AFieldsVerdictSkipsTheRestOfItsEntry) {
  ListEngine g("{Wait 0.1}{Esc}");
  std::vector<int> secondFieldRows;
  g.routines.routines[3001] = [](FormState& s, FormText&) {
    if (s[ListOffset] == 1) s[RoutineResult] = 5;
  };
  g.routines.routines[3002] = [&](FormState& s, FormText&) { secondFieldRows.push_back(s[ListOffset]); };
  g.Run(1, 300);
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(secondFieldRows, (std::vector<int>{0, 2, 3})) << "entry 2's field 2 is not drawn";
  EXPECT_EQ(g.h.Text(3, 10, 15), std::string(15, ' ')) << "nor is its field 1";
  EXPECT_EQ(g.h.Text(4, 10, 15), "TRE       3    ");
}

TEST(ListsInTheCycle, RowsWithoutAnEntryAreClearedOverTheListsColumns) {
  struct Case {
    const char* name;
    std::string rowText;  // the screen text of the list's rows below the first
    std::string cleared;  // columns 10-24 of a row without an entry
  };
  const std::string rule("│"_cp);
  const std::string ruled = "_____" + rule + "____" + rule + "____";
  const Case cases[] = {
      {"plain rows are blanked from the first field to the end of the last", std::string(9, ' ') + "...............",
       std::string(15, ' ')},
      {"rows ruled in columns keep their blank form", std::string(9, ' ') + ruled, ruled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListEngine g("{Wait 0.1}{PgDn}{Wait 0.1}{Esc}", ListMaps(c.rowText));
    g.Run(1, 300);
    EXPECT_FALSE(g.e.ended) << g.h.Row(1);
    EXPECT_EQ(g.e.state[FirstEntry], 5);
    EXPECT_EQ(g.h.Text(2, 10, 15), "CINQ      5    ");
    for (int row = 3; row <= 5; ++row) {
      EXPECT_EQ(g.h.Text(row, 10, 15), c.cleared) << "row " << row;
      EXPECT_EQ(g.e.text[MapLines(row)].substr(9, 15), c.cleared) << "as the map line shows it";
    }
  }
}

TEST(ListsInTheCycle, AMapChangeLeavesNoRowGroupOfTheMapBefore) {
  // From field 2 of map 300's list to map 500, whose list comes after a
  // field outside it.
  std::vector<std::string> lines = ListMaps();
  lines[3] = L("D01100521120000100105,D02200521120000100605R9002", "Voce");
  ListEngine g("{Wait 0.1}{Tab}{Wait 0.1}{Enter}{Wait 0.1}{Esc}", lines);
  g.routines.routines[9002] = [](FormState& s, FormText&) {
    if (s[FieldKey] == keycode::kEnter) s[TargetMap] = 500;
  };
  g.Run(1, 300);
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(g.e.state[MapNumber], 500);
  EXPECT_EQ(g.h.Text(3, 10, 5), "UNO  ") << "map 500's list starts at its first entry";
  EXPECT_EQ(g.h.Text(4, 10, 5), "DUE  ");
}

TEST(ListsInTheCycle, TheListsHotSpotsFollowItsRowsThatHoldAnEntry) {
  ListEngine g("{Wait 0.1}{PgDn}{Wait 0.1}{Esc}");
  g.h.shared.MousePosition = 1341;
  std::vector<std::string> handedOver;
  g.routines.routines[9001] = [&](FormState&, FormText& t) { handedOver.push_back(t[HotSpotText]); };
  g.Run(1, 300);
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  ASSERT_EQ(handedOver.size(), 2u) << "field 1 left by PgDn, then by Esc on the last page";
  std::vector<HotSpotRecord> first = UnpackHotSpots(handedOver[0]);
  const std::vector<HotSpotRecord> last = UnpackHotSpots(handedOver[1]);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], (HotSpotRecord{2, 4, 0, 0})) << "four rows hold an entry on the first page";
  first[0].first = 1;
  EXPECT_EQ(last, first) << "on the last page one row does; nothing else is built again";
  EXPECT_EQ(g.h.lib->input->mapText, handedOver[1]) << "and GetKey has them";
}

TEST(ListsInTheCycle, AnEntryOfAListInOneRecordIsStoredAtItsOwnColumns) {
  // Five entries of ten columns each in record 1 (no record per entry):
  // entry e is drawn from, and stored at, column 1 + (e - first entry) * 10.
  const std::vector<std::string> lines = {
      L("F10000MAPPE.IDX"),
      L("F20050DATI"),
      L("M06000,G0101040410100000050001", "Voci"),
      L("D01101021120000100110"),
  };
  ListEngine g("{Wait 0.1}{Down}{Down}NUOVO{Enter}{Wait 0.1}{Esc}", lines);
  g.h.folder.Write("DATI", "UNO       DUE       TRE       QUATTRO   CINQUE    ");
  g.Run(1, 600);
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(g.h.Text(3, 10, 10), "DUE       ");
  EXPECT_EQ(g.h.folder.Read("DATI"), "UNO       DUE       NUOVO     QUATTRO   CINQUE    ");
}
