#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/base/colors.h"
#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "library_fixture.h"
#include "map_lines.h"

using namespace kevul;
using testsupport::File;
using testsupport::HeadlessLibrary;
using testsupport::L;

namespace {

// Routines by number; each call is logged.
class TestRoutines final : public RoutineTable {
 public:
  using Routine = std::function<void(FormState&, FormText&)>;
  bool Run(int number, FormState& s, FormText& t) override {
    const auto it = routines.find(number);
    if (it == routines.end()) return false;
    calls.push_back(number);
    if (it->second) it->second(s, t);
    return true;
  }
  int Count(int number) const { return static_cast<int>(std::count(calls.begin(), calls.end(), number)); }
  std::map<int, Routine> routines;
  std::vector<int> calls;
};

// Map 100 (kind 1: PgDn goes on) with two text fields on record 1 of data
// file 2, field 1 with a check and a leave routine; map 200 with one field.
const std::vector<std::string> kMaps = {
    L("F10000MAPPE.IDX"),
    L("F20010DATI"),
    L("M01001", "Anagrafica"),
    L("D01100521120000100105R7001R9001", "Nome"),
    L("D02100521120000100605", "Citta"),
    L("M02000", "Seconda pagina"),
    L("D01100521120000100105", "Campo"),
};

struct Engine {
  explicit Engine(std::string_view script, const std::vector<std::string>& lines = kMaps) : h(script) {
    h.folder.Write("MAPPE", File(lines));
    h.folder.Write("DATI", "ROSSIROMA ");
    EXPECT_EQ(h.p().files.Open(1, "C:\\MAPPE", {FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::None);
    routines.routines[7001] = {};
    routines.routines[9001] = {};
  }
  void Run(int file = 1, int start = 0) {
    std::int16_t f = static_cast<std::int16_t>(file), m = static_cast<std::int16_t>(start);
    RunFormMap(e, f, m);
  }
  HeadlessLibrary h;
  TestRoutines routines;
  FormEngine e{*h.lib, routines};
};

}  // namespace

TEST(RunFormMap, StartMapZeroShowsTheFirstMapAndEscLeavesWithoutStoring) {
  Engine g("{Wait 0.1}XY{Esc}");
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 100);
  EXPECT_EQ(g.h.Text(2, 1, 4), "Nome");
  EXPECT_EQ(g.h.Text(3, 10, 4), "ROMA") << "the second field drawn from its record";
  EXPECT_EQ(g.e.state[TargetMap], 0);
  EXPECT_EQ(g.e.state[TargetMapPos], 0);
  EXPECT_EQ(g.routines.Count(9001), 1) << "the leave routine runs after Esc";
  EXPECT_EQ(g.h.folder.Read("DATI"), "ROSSIROMA ") << "Esc stores nothing";
}

TEST(RunFormMap, ACheckThatRejectsKeepsTheFieldInEditThenTheValueIsStored) {
  Engine g("{Wait 0.1}BIANC{Enter}{Enter}{Esc}");
  int checks = 0;
  std::vector<std::string> seen;
  g.routines.routines[7001] = [&](FormState& s, FormText& t) {
    seen.push_back(t[EntryText]);
    if (++checks == 1) {
      s[FieldError] = 3;
      g.h.shared.MessageText = "Valore non ammesso";
    }
  };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  ASSERT_EQ(checks, 2) << "the rejected field is edited again";
  EXPECT_EQ(seen[0].substr(0, 5), "BIANC");
  EXPECT_EQ(g.h.folder.Read("DATI"), "BIANCROMA ") << "stored once accepted; Enter went on to field 2, Esc left";
  EXPECT_EQ(g.e.state[PreviousField], 2);
  EXPECT_EQ(g.routines.Count(9001), 1);
}

TEST(RunFormMap, KeysMoveBetweenFieldsAndMaps) {
  Engine g("{Wait 0.1}{Down}{Up}{PgDn}{Wait 0.1}{Esc}");
  std::vector<int> fields;
  g.routines.routines[9001] = [&](FormState& s, FormText&) { fields.push_back(s[FieldKey]); };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 200) << "PgDn on a kind-1 map shows the next map";
  EXPECT_EQ(g.h.Text(1, 1, 14), "Seconda pagina");
  EXPECT_EQ(g.routines.Count(9001), 2) << "field 1 left by Down, then again by PgDn after Up";
}

TEST(RunFormMap, ARoutineThatClearsBothTargetsLeavesTheEngine) {
  Engine g("{Wait 0.1}{Enter}");
  g.routines.routines[9001] = [](FormState& s, FormText&) { s[TargetMap] = s[TargetMapPos] = 0; };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.routines.Count(9001), 1);
  EXPECT_EQ(g.h.folder.Read("DATI"), "ROSSIROMA ") << "nothing typed: nothing changed";
}

TEST(RunFormMap, AMissingMapFieldOrRoutineEndsWithItsMessage) {
  {
    Engine g("");
    g.Run(1, 555);
    EXPECT_TRUE(g.e.ended);
    EXPECT_NE(g.h.Row(1).find("*Errore fase 1 : mappa 555 non trovata"), std::string::npos) << g.h.Row(1);
  }
  {
    Engine g("{Wait 0.1}{Esc}");
    g.Run(1, 299);
    EXPECT_FALSE(g.e.ended) << "a number ending in 99 lands on the last map before it";
    EXPECT_EQ(g.e.state[MapNumber], 200);
  }
  {
    Engine g("");
    g.routines.routines[5001] = [](FormState& s, FormText&) { s[FieldWord(1)] = 3010; };  // a line without D01
    std::vector<std::string> lines = kMaps;
    lines[2] = L("M01001R5001", "Anagrafica");
    g.h.folder.Write("MAPPE", File(lines));
    g.Run();
    EXPECT_TRUE(g.e.ended);
    EXPECT_NE(g.h.Row(1).find("*Errore fase 5 : campo 1 non trovato"), std::string::npos) << g.h.Row(1);
  }
  {
    Engine g("{Wait 0.1}X{Enter}");
    g.routines.routines.erase(7001);
    g.Run();
    EXPECT_TRUE(g.e.ended) << "the check routine of the field has no routine";
    EXPECT_NE(g.h.screen().RowText(1).find("routine R7001 non prevista"), std::string::npos) << g.h.Row(1);
    EXPECT_EQ(g.e.state[EngineStep], 12);
  }
}

namespace {

// A list of five entries shown four at a time, one record each.
std::vector<std::string> ListMaps(const std::string& thirdLine) {
  return {
      L("F10000MAPPE.IDX"),
      L("F20010DATI"),
      L("M03000,G0101040411000000050001", "Elenco"),
      L("D01100521120000100105", "Voce"),
      thirdLine,
      L(""),
      L(""),
      L("D02300521120000100605R3002", "Fuori dall'elenco"),
  };
}

struct ListEngine : Engine {
  explicit ListEngine(std::string_view script, const std::string& thirdLine = L(""))
      : Engine(script, ListMaps(thirdLine)) {
    h.folder.Write("DATI", "UNO       DUE       TRE       QUATTRO   CINQUE    ");
  }
};

}  // namespace

TEST(RunFormMap, AListShowsItsEntriesAndPgDnScrollsToTheLastPage) {
  ListEngine g("{Wait 0.1}{PgDn}{Wait 0.1}{PgDn}{Wait 0.1}{Esc}");
  g.routines.routines[3002] = {};
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[FirstEntry], 5) << "the second PgDn does nothing";
  EXPECT_EQ(g.h.Text(2, 10, 5), "CINQU");
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(g.h.Text(row, 10, 5), "     ") << "row " << row << " past the last entry";
  EXPECT_EQ(g.e.text[MapLines(3)].substr(9, 5), "     ");
  EXPECT_EQ(g.routines.Count(3002), 1) << "a field outside the list is not drawn again when the list scrolls";
}

TEST(RunFormMap, AListAreaWiderThanItsLinesIsReportedAndTheListGoesOn) {
  ListEngine g("{Wait 0.1}{PgDn}x{Wait 0.1}{Esc}", "");
  g.routines.routines[3002] = {};
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_NE(g.h.Row(1).find("*Errore n.801, 1, 10, 5, 13, 0 segnalare al serv.as"), std::string::npos) << g.h.Row(1);
  EXPECT_EQ(g.h.Text(2, 10, 5), "CINQU") << "drawing went on";
}

TEST(RunFormMap, NextStep104DrawsTheFieldsAgainAndStaysOnTheField) {
  std::vector<std::string> lines = kMaps;
  lines[4] = L("D02100521120000100605R3002", "Citta");
  Engine g("{Wait 0.1}{Tab}{Wait 0.1}{Esc}", lines);
  g.routines.routines[9001] = [](FormState& s, FormText&) { s[NextStep] = 104; };
  g.routines.routines[3002] = {};
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.routines.Count(3002), 2) << "the page's fields were drawn again";
  EXPECT_EQ(g.e.state[PreviousField], 2) << "Esc came on the field the key moved to";
  EXPECT_EQ(g.routines.Count(9001), 1);
}

TEST(RunFormMap, ANegativeFileNumberLeavesTheMapAfterItsFirstField) {
  Engine g("{Wait 0.1}{Enter}");
  g.Run(-1, 0);
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[TargetMap], 0);
  EXPECT_EQ(g.routines.Count(9001), 1);
  EXPECT_TRUE(g.e.cycle.oneShot);
}

TEST(RunFormMap, APopupDrawnAtOnceLeavesTheCallersFieldInEditAndGoesAfterIt) {
  std::vector<std::string> lines = kMaps;
  lines[3] = L("D01100521120000100105R6001R9001", "Nome");
  lines.push_back(L("M0900401020520", "    Finestra    "));
  lines.push_back(L("", "    riga due    "));
  Engine g("{Wait 0.1}{Enter}{Esc}", lines);
  int calls = 0;
  g.routines.routines[6001] = [&](FormState& s, FormText&) {
    if (++calls == 1) s[PopupMap] = 900;
  };
  std::string underWindow;
  g.routines.routines[9001] = [&](FormState&, FormText&) { underWindow = g.h.Text(1, 5, 8); };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(calls, 1) << "the caller's field is edited again without its before-input routine";
  EXPECT_EQ(underWindow, "Finestra") << "the window stood while the caller's field was edited";
  EXPECT_EQ(g.h.Text(1, 1, 10), "Anagrafica") << "the window was removed after the caller's field";
  EXPECT_EQ(g.e.state[MapNumber], 100);
  EXPECT_EQ(g.e.state[PreviousField], 2) << "Esc came on the caller's next field";
  EXPECT_EQ(g.e.state[PopupMode], 0);
}

TEST(RunFormMap, PgDnTypedWhileThePageIsDrawnGoesToTheNextPageAtOnce) {
  Engine g("{PgDn}{Wait 0.1}{Esc}");
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 200);
  EXPECT_EQ(g.routines.Count(9001), 0) << "the first page's field was never edited";
  EXPECT_EQ(g.h.Text(1, 1, 14), "Seconda pagina");
}

TEST(RunFormMap, TheFieldLeftAndItsPromptZoneGetThePageColoursBack) {
  std::vector<std::string> lines = kMaps;
  lines[2] = L("M01001C201030140C30007", "Anagrafica");  // prompt zone: columns 1-40
  Engine g("{Wait 0.1}{Enter}{Esc}", lines);
  std::uint8_t whileEdited = 0, zoneWhileEdited = 0;
  g.routines.routines[9001] = [&](FormState&, FormText&) {
    whileEdited = g.h.Attr(2, 10);
    zoneWhileEdited = g.h.Attr(2, 1);
  };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(whileEdited, MakeAttribute(0, 7)) << "the field under input in its own colours";
  EXPECT_EQ(zoneWhileEdited, MakeAttribute(1, 3)) << "its row's prompt zone";
  EXPECT_EQ(g.h.Attr(2, 10), MakeAttribute(7, 0)) << "the field left is back in the field colours";
  EXPECT_EQ(g.h.Attr(2, 1), MakeAttribute(7, 0)) << "the row left is back in the page colours";
  EXPECT_EQ(g.h.Attr(3, 10), MakeAttribute(0, 7)) << "the next field under input";
  EXPECT_EQ(g.h.Attr(3, 1), MakeAttribute(1, 3)) << "and its row's prompt zone";
}

TEST(RunFormMap, OnAMonochromeDisplayTheMapsColoursBecomeMonochromePairs) {
  std::vector<std::string> lines = kMaps;
  lines[2] = L("M01001C11401R0001", "Anagrafica");  // fields yellow on blue
  Engine g("{Wait 0.1}{Esc}", lines);
  g.routines.routines[1] = [](FormState& s, FormText&) { s[MonoFlag] = -1; };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  int fg = 14, bg = 1;
  MonoColors(fg, bg);
  EXPECT_EQ(g.e.state[ColorSet(MapColorSets, 1, colorset::kForeground)], fg);
  EXPECT_EQ(g.e.state[ColorSet(MapColorSets, 1, colorset::kBackground)], bg);
  EXPECT_EQ(g.h.Attr(3, 10), MakeAttribute(fg, bg)) << "the second field drawn in the monochrome pair";
}

TEST(RunFormMap, DamagedMapsNeverCrashTheEngine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a map without fields waits for a key", {L("F10000MAPPE.IDX"), L("M01000", "vuota")}},
      {"a field past the screen's right edge", {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000"), L("D01999921120009999999999")}},
      {"a field on a file never declared", {L("F10000MAPPE.IDX"), L("M01000"), L("D01100521170000100105")}},
      {"items of junk digits", {L("F10000MAPPE.IDX"), L("M0-0-0-0-0-0-0"), L("D--,G,C9,R,E99999,D0")}},
      {"a list with a zero row spacing and a huge count",
       {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000,G0101990900990099999999"), L("D01100521120000100105")}},
      {"no map at all", {L("F10000MAPPE.IDX")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine g("{Wait 0.1}{Esc}{Wait 0.1}{Esc}{Wait 0.1}{Esc}", c.lines);
    try {
      g.Run();
    } catch (const HeadlessScriptEnded&) {
      // Still waiting for the operator: a sound answer to a damaged map.
    }
    if (g.e.ended) {
      EXPECT_NE(g.h.Row(1).find_first_not_of(' '), std::string::npos) << "a stop shows its message";
    }
  }
}

TEST(RunFormMap, ANumberIsStoredAsFixedWidthDigits) {
  std::vector<std::string> lines = kMaps;
  lines[3] = L("D01100523320000100105", "Numero");  // a whole number, five digits in the record
  Engine g("{Wait 0.1}42{Enter}{Esc}", lines);
  g.h.folder.Write("DATI", "     ROMA ");
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.h.folder.Read("DATI"), "00042ROMA ");
}
