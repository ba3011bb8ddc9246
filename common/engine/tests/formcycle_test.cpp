/*
 * Plays key scripts through the form engine and checks what it leaves behind: state words, map
 * texts, the screen and the data file. Map lines and the routines they name by number have to be
 * in place before Run, which uses up the script. What stands only during the run, such as a window
 * or the colours of the field under input, is caught by a lambda in a routine and compared
 * afterwards. Routine 9001 hangs on the first field and runs when that field is left, so its call
 * count tells how often the field was really edited and left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/base/colors.h"
#include "common/engine/mapitem.h"
#include "engine_fixture.h"

using namespace kevul;
using testsupport::Engine;
using testsupport::TestRoutines;
using testsupport::File;
using testsupport::L;

namespace {

// Tests that change a line copy this list first and then go by index: 2 is the M line of map 100,
// 3 the line of field 1, 4 that of field 2, 5 the M line of map 200. Row r of map 100 is therefore
// index r + 1, which is why field 1 shows on row 2.
const std::vector<std::string>& kMaps = testsupport::kTwoMaps;

}  // namespace

TEST(RunFormMap, StartMapZeroShowsTheFirstMapAndEscLeavesWithoutStoring) {
  Engine g("{Wait 0.1}XY{Esc}");
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 100);
  EXPECT_EQ(g.h.Text(2, 1, 4), "Nome");
  EXPECT_EQ(g.h.Text(3, 10, 4), "ROMA") << "the second field drawn from its record";
  // Both targets at 0 are the engine's sign to return to its caller. Esc ends with them so, and a
  // routine can set the same pair itself.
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
    // The error is raised on the first call alone, so the second pass accepts the field and the
    // run can go on to the store.
    if (++checks == 1) {
      s[FieldError] = 3;
      g.h.shared.MessageText = "Valore non ammesso";
    }
  };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  // An ASSERT, since seen[0] is read next and would not exist if the check had never run.
  ASSERT_EQ(checks, 2) << "the rejected field is edited again";
  EXPECT_EQ(seen[0].substr(0, 5), "BIANC");
  // The record is ROSSI in bytes 1 to 5 and ROMA in bytes 6 to 10. Storing field 1 replaces its
  // own five bytes and leaves the rest as they were.
  EXPECT_EQ(g.h.folder.Read("DATI"), "BIANCROMA ") << "stored once accepted; Enter went on to field 2, Esc left";
  EXPECT_EQ(g.e.state[PreviousField], 2);
  EXPECT_EQ(g.routines.Count(9001), 1);
}

TEST(RunFormMap, KeysMoveBetweenFieldsAndMaps) {
  // Three fields are left before the last Esc: field 1 by Down, field 2 by Up, field 1 by PgDn.
  // Field 2 does not name routine 9001, so two calls are counted.
  Engine g("{Wait 0.1}{Down}{Up}{PgDn}{Wait 0.1}{Esc}");
  std::vector<int> fields;
  g.routines.routines[9001] = [&](FormState& s, FormText&) { fields.push_back(s[FieldKey]); };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 200) << "PgDn on a kind-1 map shows the next map";
  EXPECT_EQ(g.h.Text(1, 1, 14), "Seconda pagina");
  EXPECT_EQ(g.routines.Count(9001), 2) << "field 1 left by Down, then again by PgDn after Up";
}

// Enter alone would go on to field 2 and wait there. The script holds no further key, so the run
// ends because the routine zeroed the two targets.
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
    // 299 is not in the file either, but unlike 555 it ends in 99: the engine takes 200, the last
    // map up to that number.
    g.Run(1, 299);
    EXPECT_FALSE(g.e.ended) << "a number ending in 99 lands on the last map before it";
    EXPECT_EQ(g.e.state[MapNumber], 200);
  }
  {
    Engine g("");
    g.routines.routines[5001] = [](FormState& s, FormText&) { s[FieldWord(1)] = 3010; };  // a line without D01
    std::vector<std::string> lines = kMaps;
    lines[2] = L("M01001R5001", "Anagrafica");
    // Replaces the map file the constructor was given; this has to come before Run reads it.
    g.h.folder.Write("MAPPE", File(lines));
    g.Run();
    EXPECT_TRUE(g.e.ended);
    EXPECT_NE(g.h.Row(1).find("*Errore fase 5 : campo 1 non trovato"), std::string::npos) << g.h.Row(1);
  }
  {
    Engine g("{Wait 0.1}X{Enter}");
    // Taking the entry out makes the number unknown, which stops the engine. An entry with an
    // empty routine would be a known number that does nothing.
    g.routines.routines.erase(7001);
    g.Run();
    EXPECT_TRUE(g.e.ended) << "the check routine of the field has no routine";
    EXPECT_NE(g.h.screen().RowText(1).find("routine R7001 non prevista"), std::string::npos) << g.h.Row(1);
    // The stop leaves EngineStep at the step that was running, here the one that calls the field's
    // check.
    EXPECT_EQ(g.e.state[EngineStep], 12);
  }
}

namespace {

// A list of five entries shown four at a time, one record each.
std::vector<std::string> ListMaps(const std::string& thirdLine) {
  // Map 300 with its M line on row 1. The G item repeats field 1 over rows 2 to 5, one entry a
  // row, and field 2 on row 6 stays outside the list. The default third line is 80 blanks; a test
  // can pass a shorter one to give the list's second row too little text.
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

// Writes five records of ten bytes over the standard data file, so entry e shows the first five
// bytes of record e: entry 4 reads QUATT, entry 5 CINQU.
struct ListEngine : Engine {
  explicit ListEngine(std::string_view script, const std::string& thirdLine = L(""))
      : Engine(script, ListMaps(thirdLine)) {
    h.folder.Write("DATI", "UNO       DUE       TRE       QUATTRO   CINQUE    ");
  }
};

}  // namespace

// Four rows show entries 1 to 4. PgDn moves the first entry from 1 to 5, so entry 5 stands on row
// 2 and rows 3 to 5 have nothing to show and must be blanked. Another step of four would start at
// 9, past the fifth entry, so the list stays at 5.
TEST(RunFormMap, AListShowsItsEntriesAndPgDnScrollsToTheLastPage) {
  ListEngine g("{Wait 0.1}{PgDn}{Wait 0.1}{PgDn}{Wait 0.1}{Esc}");
  // An empty routine makes 3002 a known number: its calls are counted, and the engine does not
  // stop for a routine it lacks.
  g.routines.routines[3002] = {};
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[FirstEntry], 5) << "the second PgDn does nothing";
  EXPECT_EQ(g.h.Text(2, 10, 5), "CINQU");
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(g.h.Text(row, 10, 5), "     ") << "row " << row << " past the last entry";
  // Columns 10 to 14 of row 3, counted from 0 here. The engine's own copy of the line has to be
  // blanked along with the screen.
  EXPECT_EQ(g.e.text[MapLines(3)].substr(9, 5), "     ");
  EXPECT_EQ(g.routines.Count(3002), 1) << "a field outside the list is not drawn again when the list scrolls";
}

// The third line is passed as an empty string, not as 80 blanks, so it ends before columns 10 to
// 14 where the list's field lies. The scroll reports this on row 1 and must still bring entry 5 to
// row 2.
TEST(RunFormMap, AListAreaWiderThanItsLinesIsReportedAndTheListGoesOn) {
  ListEngine g("{Wait 0.1}{PgDn}x{Wait 0.1}{Esc}", "");
  g.routines.routines[3002] = {};
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_NE(g.h.Row(1).find("*Errore n.801, 1, 10, 5, 13, 0 segnalare al serv.as"), std::string::npos) << g.h.Row(1);
  EXPECT_EQ(g.h.Text(2, 10, 5), "CINQU") << "drawing went on";
}

// Routine 3002 on field 2 counts the drawings: once for the page, once for step 104. The second
// drawing must not send the cursor back to field 1, or 9001 would run again and Esc would come on
// the wrong field.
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

// The sign of the file number switches one-shot mode on. In an ordinary run Enter would go on to
// field 2 and wait for a key that this script does not have.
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
  // Map 900 is a window over rows 1 and 2 from column 5, which the four leading blanks of its text
  // match.
  lines.push_back(L("M0900401020520", "    Finestra    "));
  lines.push_back(L("", "    riga due    "));
  Engine g("{Wait 0.1}{Enter}{Esc}", lines);
  int calls = 0;
  g.routines.routines[6001] = [&](FormState& s, FormText&) {
    // PopupKey is left alone, so the window is drawn at once and no key is spent on it: Enter
    // already belongs to the caller's field.
    if (++calls == 1) s[PopupMap] = 900;
  };
  std::string underWindow;
  // Read while the caller's field is being left, because the window is gone by the time Run
  // returns.
  g.routines.routines[9001] = [&](FormState&, FormText&) { underWindow = g.h.Text(1, 5, 8); };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(calls, 1) << "the caller's field is edited again without its before-input routine";
  EXPECT_EQ(underWindow, "Finestra") << "the window stood while the caller's field was edited";
  // The title fills columns 1 to 10 and the window covered it from column 5 on, so the whole word
  // shows that the text beneath was put back.
  EXPECT_EQ(g.h.Text(1, 1, 10), "Anagrafica") << "the window was removed after the caller's field";
  EXPECT_EQ(g.e.state[MapNumber], 100);
  EXPECT_EQ(g.e.state[PreviousField], 2) << "Esc came on the caller's next field";
  EXPECT_EQ(g.e.state[PopupMode], 0);
}

TEST(RunFormMap, PgDnTypedWhileThePageIsDrawnGoesToTheNextPageAtOnce) {
  // No Wait stands before PgDn, so the key is already there while the first page is being drawn.
  Engine g("{PgDn}{Wait 0.1}{Esc}");
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 200);
  EXPECT_EQ(g.routines.Count(9001), 0) << "the first page's field was never edited";
  EXPECT_EQ(g.h.Text(1, 1, 14), "Seconda pagina");
}

TEST(RunFormMap, TheFieldLeftAndItsPromptZoneGetThePageColoursBack) {
  std::vector<std::string> lines = kMaps;
  // C2 gives the prompt zone colours 1 on 3 over columns 1 to 40, C3 gives the field under input 0
  // on 7. Without C0 and C1 the page and its other fields are both 7 on 0.
  lines[2] = L("M01001C201030140C30007", "Anagrafica");  // prompt zone: columns 1-40
  Engine g("{Wait 0.1}{Enter}{Esc}", lines);
  std::uint8_t whileEdited = 0, zoneWhileEdited = 0;
  // The colours have to be read in the leave routine: once the field is left, its row gets the
  // page's colours back.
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
  // R0001 on the M line calls this routine early enough for the flag to decide how the map's
  // colours are taken over.
  g.routines.routines[1] = [](FormState& s, FormText&) { s[MonoFlag] = -1; };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  int fg = 14, bg = 1;
  // MonoColors changes its two arguments in place, so the expected pair is worked out from the
  // map's own 14 on 1 by the same rule.
  MonoColors(fg, bg);
  EXPECT_EQ(g.e.state[ColorSet(MapColorSets, 1, colorset::kForeground)], fg);
  EXPECT_EQ(g.e.state[ColorSet(MapColorSets, 1, colorset::kBackground)], bg);
  // The second field is looked at because the first is under input when Esc comes and may show
  // other colours.
  EXPECT_EQ(g.h.Attr(3, 10), MakeAttribute(fg, bg)) << "the second field drawn in the monochrome pair";
}

namespace {

// A map whose one line of items, with its continuation lines and repeat
// items, expands past the last column a scan position reaches.
std::vector<std::string> OverLongItemText() {
  // Field 01 repeated 99 times with the field number growing by one.
  const std::string pair = "D01100521120000100105E991000,";
  // A pair is 29 characters, so five fit into 160. Four such lines and the single closing pair
  // make 21 pairs. Each repeats an item of 21 characters 99 times: 21 x 99 x 21 = 43659
  // characters, the figure compared with kLastItemColumn below.
  std::string items;
  while (items.size() + pair.size() <= 160) items += pair;  // ends with ","
  std::vector<std::string> lines = {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000", "lunga"), L(items, "campi")};
  for (int k = 0; k < 3; ++k) lines.push_back(L(items, "riga"));  // each continues the line: no ";"
  lines.push_back(L(pair.substr(0, pair.size() - 1) + ";", "ultima"));
  const std::size_t pairs = 4 * (items.size() / pair.size()) + 1;
  EXPECT_GT(pairs * 99 * (pair.size() - 8), static_cast<std::size_t>(kLastItemColumn)) << "the items reach past it";
  return lines;
}

}  // namespace

// Each map must end in a wait for the operator or in a stop with a visible message. Beyond that,
// the texts next to the map lines and the screen text as read must come through unchanged.
TEST(RunFormMap, DamagedMapsNeverCrashTheEngine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Sixty rows of entry numbers from line 2: the rows below line 25 are
      // no rows of the screen (nor of the map lines after them).
      {"a list whose rows run past line 25",
       {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000R0001,G0101600111000100990001", "lista"),
        L("D01100521120000100105")}},
      {"an item text longer than a scan position reaches", OverLongItemText()},
      {"an amount field of a negative length", {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000"), L("D0110-525520000100105")}},
      {"a map without fields waits for a key", {L("F10000MAPPE.IDX"), L("M01000", "vuota")}},
      {"a field past the screen's right edge", {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000"), L("D01999921120009999999999")}},
      {"a field on a file never declared", {L("F10000MAPPE.IDX"), L("M01000"), L("D01100521170000100105")}},
      {"items of junk digits", {L("F10000MAPPE.IDX"), L("M0-0-0-0-0-0-0"), L("D--,G,C9,R,E99999,D0")}},
      {"a list with a zero row spacing and a huge count",
       {L("F10000MAPPE.IDX"), L("F20010DATI"), L("M01000,G0101990900990099999999"), L("D01100521120000100105")}},
      {"no map at all", {L("F10000MAPPE.IDX")}},
  };
  // A marker that routine 1 puts in the first text after the map lines. A map line written past
  // its table would overwrite it. Just the maps that name R0001 run that routine, hence the count
  // tested before the comparison.
  const std::string programText = "testo del programma";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine g("{Wait 0.1}{Down}{Down}{End}{Esc}{Wait 0.1}{Esc}{Wait 0.1}{Esc}", c.lines);
    g.routines.routines[1] = [&](FormState&, FormText& t) { t[FirstProgramText] = programText; };
    // Still waiting for the operator is a sound answer to a damaged map.
    g.RunUntilIdle();
    if (g.e.ended) {
      EXPECT_NE(g.h.Row(1).find_first_not_of(' '), std::string::npos) << "a stop shows its message";
    }
    // Nothing of the map reaches the texts after the map lines.
    if (g.routines.Count(1) != 0) {
      EXPECT_EQ(g.e.text[FirstProgramText], programText);
    }
    // The first line with an M in column 81, where the items begin, is row 1 of the first map. The
    // size is tested before the character because a line may be shorter. Without a map this is the
    // end of the list, and the loop below does not run.
    const auto first = std::find_if(c.lines.begin(), c.lines.end(), [](const std::string& l) { return l.size() > 80 && l[80] == 'M'; });
    // Bounded three ways: by the lines the engine counted, by the size of its table, and by the
    // lines the case supplies.
    for (int r = 1; r <= std::min<int>(g.e.state[LineCount], kMapLines) && first + r - 1 < c.lines.end(); ++r)
      EXPECT_EQ(g.e.text[ScreenLines(r)], (first + r - 1)->substr(0, 80)) << "the screen text of line " << r;
    EXPECT_LE(g.e.state[InputRow], kMapLines);
  }
}

// 42 does not fill the five columns, so Enter ends the entry, and the store pads the number with
// zeros to the field's width in the record.
TEST(RunFormMap, ANumberIsStoredAsFixedWidthDigits) {
  std::vector<std::string> lines = kMaps;
  lines[3] = L("D01100523320000100105", "Numero");  // a whole number, five digits in the record
  Engine g("{Wait 0.1}42{Enter}{Esc}", lines);
  // ROSSI is no number, so the field's five bytes start out blank.
  g.h.folder.Write("DATI", "     ROMA ");
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.h.folder.Read("DATI"), "00042ROMA ");
}

// The last routine called must be the one that stopped, and keys must be left in the script.
// Either check fails if the engine carries on with the field after the stop.
TEST(RunFormMap, AStopInsideARoutineHaltsTheEngineAtOnce) {
  struct Case {
    const char* name;
    std::string mapLine;    // the M line of map 100
    std::string fieldLine;  // the items of field 1
    int stopping;           // the routine that stops
    std::string message;    // shown by the stop
  };
  const Case cases[] = {
      {"the routine of a row group's G item, run as the group becomes current",
       "M01000,G0101040411000000050001R0077", "D01100521120000100105R3005R9001", 77, "*Archivio non accessibile"},
      {"a row group's routine of a phase, before the field's own", "M01000,G0101040411000000050001R6901",
       "D01100521120000100105R6001R9001", 6901, "routine R4444 non prevista"},
      {"a field's value routine, before its format routine", "M01000", "D01100521120000100105R3005R4005R9001", 3005,
       "*Archivio non accessibile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = kMaps;
    lines[2] = L(c.mapLine, "Anagrafica");
    lines[3] = L(c.fieldLine, "Nome");
    Engine g("{Wait 0.1}X{Enter}{Esc}", lines);
    // The other routines named on the field lines need entries, or the engine would stop for a
    // missing number and not for the case's own reason.
    for (int r : {3005, 4005, 6001}) g.routines.routines[r] = {};
    // Stops: with its own message, or by running a routine the program
    // does not have; the G item's routine only once its group is switched.
    const auto stop = [&g](FormState& s, FormText&) {
      // Calls made before step 4 pass without effect.
      if (s[EngineStep] < 4) return;
      StopWithMessage(g.e, 3, 5, "*Archivio non accessibile");
    };
    g.routines.routines[77] = stop;
    g.routines.routines[3005] = c.stopping == 3005 ? TestRoutines::Routine(stop) : TestRoutines::Routine();
    // The stop arises one level down: the unknown number 4444 is called from within 6901. It has
    // to reach the engine through the outer call, so that the field's own 6001 does not run
    // afterwards.
    g.routines.routines[6901] = [&g](FormState& s, FormText&) {
      s[RoutineCode] = 4444;
      CallRoutine(g.e);
    };
    g.Run();
    ASSERT_TRUE(g.e.ended);
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += g.h.Row(row);
    EXPECT_NE(shown.find(c.message), std::string::npos) << g.h.Row(1);
    ASSERT_FALSE(g.routines.calls.empty());
    // For the nested case this is 6901: the unknown 4444 is not entered among the calls.
    EXPECT_EQ(g.routines.calls.back(), c.stopping) << "no routine ran after the stop";
    EXPECT_FALSE(g.h.p().input()->Exhausted()) << "no key was read";
  }
}

TEST(RunFormMap, StartMapZeroShowsTheFirstMapOnEveryCall) {
  // One script serves four calls of Run, each ending at its own Esc. The third also has a PgDn, so
  // the fourth starts with map 200 left in the state and must still show map 100.
  Engine g("{Wait 0.1}{Esc}{Wait 0.1}{Esc}{Wait 0.1}{PgDn}{Wait 0.1}{Esc}{Wait 0.1}{Esc}");
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    g.Run(1, 0);
    ASSERT_FALSE(g.e.ended) << g.h.Row(1);
    EXPECT_EQ(g.e.state[MapNumber], call == 3 ? 200 : 100) << "the third call went on to map 200 with PgDn";
    EXPECT_EQ(g.h.Text(1, 1, 10), call == 3 ? "Seconda pa" : "Anagrafica");
  }
  g.Run(1, 0);
  EXPECT_EQ(g.e.state[MapNumber], 100) << "from map 200 too";
}

// The first PgDn goes from 100 to 200. The second finds no map after it and must neither stop with
// a message nor leave the engine. MapPos is the map's place in the file, so 200, the second map,
// has 2.
TEST(RunFormMap, PgDnOnTheLastMapOfARoundNumberStaysOnIt) {
  std::vector<std::string> lines = kMaps;
  lines[5] = L("M02001", "Seconda pagina");  // kind 1: PgDn goes on, past the last map of the file
  Engine g("{Wait 0.1}{PgDn}{Wait 0.1}{PgDn}{Wait 0.1}{Esc}", lines);
  g.Run();
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(g.e.state[MapNumber], 200);
  EXPECT_EQ(g.e.state[MapPos], 2);
}

TEST(RunFormMap, ANumberAfterTheChecksIsReadAsTheSuiteReadsNumbers) {
  struct Case {
    std::string text;  // left in EntryText by the compute routine
    std::string stored;
  };
  // Digits, a sign and one point up to the first other character: no
  // exponents, no hexadecimal.
  const Case cases[] = {{"12E2", "00012"}, {"0x1A", "00000"}, {"  42", "00042"}, {"-7", "-0007"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> lines = kMaps;
    lines[3] = L("D01100523320000100105R8001", "Numero");
    Engine g("{Wait 0.1}1{Enter}{Esc}", lines);
    g.h.folder.Write("DATI", "     ROMA ");
    // The compute routine replaces the typed 1, so the text reaches the store without having gone
    // through the field's editor.
    g.routines.routines[8001] = [&](FormState&, FormText& t) { t[EntryText] = c.text; };
    g.Run();
    EXPECT_EQ(g.h.folder.Read("DATI"), c.stored + "ROMA ");
  }
}

TEST(RunFormMap, AOneShotOrWindowMapEditsItsFieldAndNeverStoresIt) {
  struct Case {
    const char* name;
    int file;            // negative: one-shot mode
    std::string mLine;  // of map 100
  };
  // The first case keeps the ordinary kind 1 and changes the sign of the file; the second keeps
  // file 1 and changes the kind, the last digit of the M item. Either one alone has to prevent the
  // store.
  const Case cases[] = {
      {"one-shot mode", -1, "M01001"},
      {"a map of kind 4", 1, "M01004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = kMaps;
    lines[2] = L(c.mLine, "Anagrafica");
    Engine g("{Wait 0.1}VERDI{Enter}", lines);
    std::string checked;
    g.routines.routines[7001] = [&](FormState&, FormText& t) { checked = t[EntryText]; };
    g.Run(c.file, 0);
    EXPECT_FALSE(g.e.ended);
    EXPECT_EQ(checked.substr(0, 5), "VERDI") << "the field was edited and checked";
    EXPECT_EQ(g.routines.Count(9001), 1) << "and left";
    EXPECT_EQ(g.e.state[TargetMap], 0);
    EXPECT_EQ(g.e.state[TargetMapPos], 0) << "then the engine returned";
    EXPECT_EQ(g.h.folder.Read("DATI"), "ROSSIROMA ") << "its targets being 0, the value is not stored";
  }
}

// The cursor enters fields 1 and 2 in turn, three times each, yet 5001 may run just for the two
// drawings: the page's first and the one step 104 asks for.
TEST(RunFormMap, PageEntryRoutinesRunOnceADrawing) {
  std::vector<std::string> lines = kMaps;
  lines[2] = L("M01001R5001", "Anagrafica");
  Engine g("{Wait 0.1}{Enter}{Up}{Enter}{Up}{Enter}{Wait 0.1}{Esc}", lines);
  int leaves = 0;
  g.routines.routines[5001] = {};
  g.routines.routines[9001] = [&](FormState& s, FormText&) {
    if (++leaves == 3) s[NextStep] = 104;  // the third time field 1 is left: its fields drawn again
  };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(leaves, 3);
  EXPECT_EQ(g.routines.Count(5001), 2) << "once for the page, once for the fields drawn again; not for each field";
}

TEST(RunFormMap, APageKeyTypedAheadActsAfterAnyFieldDrawn) {
  std::vector<std::string> lines = kMaps;
  // R9001 stays on the field so that a count of 0 proves it was never edited.
  lines[3] = L("D01100521120000100105R3001R9001", "Nome");
  Engine g("{PgDn}{Wait 0.1}{Esc}", lines);
  // The field's value routine ends the fields: the look for a page key
  // still follows the field.
  g.routines.routines[3001] = [](FormState& s, FormText&) { s[RoutineResult] = 7; };
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[MapNumber], 200);
  EXPECT_EQ(g.routines.Count(9001), 0) << "the first page's field was never edited";
}

TEST(RunFormMap, TheRowLeftGetsEveryFieldOfItsPromptZoneBackInTheFieldColours) {
  std::vector<std::string> lines = kMaps;
  // Page text white on blue, fields yellow on blue, the prompt zone
  // columns 1-40 black on cyan; two fields on line 2.
  lines[2] = L("M01001C00701C11401C201030140", "Anagrafica");
  lines[3] = L("D01100521120000100105R9001,D02300521120000100105", "Nome");
  lines[4] = L("D03100521120000100605", "Citta");
  Engine g("{Wait 0.1}{Down}{Wait 0.1}{Esc}", lines);
  // Columns 1 and 20 of row 2 are page text, 10 and 30 lie in its two fields. Field 2 was never
  // under input, so it gets its colours back solely as part of the zone.
  g.Run();
  EXPECT_FALSE(g.e.ended);
  EXPECT_EQ(g.e.state[PreviousField], 3) << "Down went from field 1 to field 3, on line 3";
  EXPECT_EQ(g.h.Attr(2, 1), MakeAttribute(7, 1)) << "the zone's page text";
  EXPECT_EQ(g.h.Attr(2, 10), MakeAttribute(14, 1)) << "the field the row was left from";
  EXPECT_EQ(g.h.Attr(2, 30), MakeAttribute(14, 1)) << "the zone's other field";
  EXPECT_EQ(g.h.Attr(2, 20), MakeAttribute(7, 1)) << "page text between them";
}

TEST(RunFormMap, AValueShownPastColumn80LeavesTheLinesItemsAlone) {
  // Field 1 at column 75, ten columns long, before field 2 on the same
  // line: the value shown reaches over column 80, where the items begin.
  std::vector<std::string> lines = kMaps;
  // The field covers columns 75 to 84 and its value is ROSSIROMA with a closing blank. ROSSIR fits
  // up to column 80; the last four characters would fall on the start of the items, and D02 could
  // then not be found when Enter goes on.
  lines[3] = L("D01751021120000100110R9001,D02100521120000100605", "Nome");
  Engine g("{Wait 0.1}{Enter}{Wait 0.1}{Esc}", lines);
  g.Run();
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(g.e.state[PreviousField], 2) << "field 2 was still found on the line";
  EXPECT_EQ(g.e.text[MapLines(2)].substr(74, 6), "ROSSIR") << "the screen columns as shown";
  EXPECT_EQ(g.e.text[MapLines(2)].substr(80), lines[3].substr(80)) << "the items as read";
}
