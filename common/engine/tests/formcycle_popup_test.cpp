// Pop-up maps: what the caller asks to be done after a pop-up, the caller's
// map taken again on the return, the window regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen/regions.h"
#include "engine_fixture.h"

using namespace kevul;
using testsupport::Engine;
using testsupport::L;

namespace {

// Map 100 with field 1 (before-input routine 6001, leave routine 9001) and
// field 2; pop-up map 900, a window over rows 1 to 3 from column 41, with
// one field whose value routine 3901 reads record 1 of file 3.
std::vector<std::string> PopupMaps() {
  return {
      L("F10000MAPPE.IDX"),
      L("F20010DATI"),
      L("F30010"),  // file 3: declared, opened by the program
      L("M01000", "Anagrafica"),
      L("D01100521120000100105R6001R9001", "Nome"),
      L("D02100521120000100605", "Citta"),
      L("M0900901034130", std::string(40, ' ') + "+ Tabella ---------------------+"),
      L("D01420521120000000000R3901", std::string(40, ' ') + "|                             |"),
      L("", std::string(40, ' ') + "+-----------------------------+"),
  };
}

struct PopupEngine : Engine {
  explicit PopupEngine(std::string_view script) : Engine(script, PopupMaps()) {
    h.folder.Write("TABELLA", "CODICE 001CODICE 002");
    routines.routines[3901] = [this](FormState&, FormText& t) {
      FileTable& files = h.p().files;
      openInside = files.IsOpen(3);
      if (!openInside) return;
      files.BindRecord(3, &t[FileBuffers(3)]);
      if (files.Get(3, 1) == DosError::None) t[EntryText] = readInside = t[FileBuffers(3)];
    };
  }
  // The caller's first before-input routine: the table opened as file 3,
  // to be closed after the pop-up, and the pop-up called.
  void OpenTableAndCall(FormState& s, int popupKey) {
    ASSERT_EQ(h.p().files.Open(3, "C:\\TABELLA", {FileMode::Random, Access::Read, Share::DenyNone, 10}), DosError::None);
    s[FileRecordLength(3)] = 10;
    s[CloseFileAfter] = 3;
    s[PopupMap] = 900;
    s[PopupKey] = static_cast<std::int16_t>(popupKey);
  }
  bool openInside = false;
  std::string readInside;
};

}  // namespace

TEST(Popups, AFileToCloseAfterAPopupStaysOpenUntilTheCallersNextField) {
  // Enter ends the pop-up (PopupKey -1); the caller's field is then taken
  // again through the map change, since a file is to be closed.
  PopupEngine g("{Wait 0.1}{Enter}{Wait 0.1}{Esc}");
  int before = 0;
  int stateInside = 0;
  bool openAfter = true;
  g.routines.routines[6001] = [&](FormState& s, FormText&) {
    if (++before == 1) return g.OpenTableAndCall(s, keycode::kEnter);
    openAfter = g.h.p().files.IsOpen(3);
  };
  g.routines.routines[7901] = {};
  g.routines.routines[3901] = [&, read = g.routines.routines[3901]](FormState& s, FormText& t) {
    stateInside = s[PopupState];
    read(s, t);
  };
  g.Run();
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_TRUE(g.openInside) << "the pop-up's routine reads the table";
  EXPECT_EQ(g.readInside, "CODICE 001");
  EXPECT_EQ(stateInside, popupstate::kThroughMapChange) << "a file to close takes the caller through the map change";
  EXPECT_EQ(before, 2) << "the caller's field is entered again after the pop-up";
  EXPECT_FALSE(openAfter) << "closed by then";
  EXPECT_EQ(g.e.state[FileRecordLength(3)], 0);
  EXPECT_EQ(g.e.state[CloseFileAfter], 0);
  EXPECT_EQ(g.h.Text(1, 41, 10), std::string(10, ' ')) << "the window came off";
}

TEST(Popups, TheCallersMapIsTakenAgainOnTheReturn) {
  // The pop-up is drawn at once; the caller's field is edited again with it.
  PopupEngine g("{Wait 0.1}{Enter}{Esc}");
  int before = 0;
  std::string lineBuffer;
  int previous = 0, shown = 0;
  g.routines.routines[6001] = [&](FormState& s, FormText&) {
    if (++before == 1) s[PopupMap] = 900;
  };
  g.routines.routines[9001] = [&](FormState& s, FormText&) {
    lineBuffer = g.h.editor.MapLineBuffer;
    previous = s[PreviousMap];
    shown = s[MapNumber];
  };
  g.Run();
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(shown, 100);
  EXPECT_EQ(previous, 900) << "the pop-up is the map shown before";
  EXPECT_EQ(lineBuffer, L("M01000", "Anagrafica")) << "the caller's M line";
}

TEST(Popups, TheReturnRestoresOneRegionTheWindowsOwn) {
  PopupEngine g("{Wait 0.1}{Enter}{Esc}");
  int before = 0;
  g.routines.routines[6001] = [&](FormState& s, FormText&) {
    if (++before != 1) return;
    // A region the caller keeps saved (a box of its own), then the pop-up
    // drawn at once over its field.
    std::int16_t top = 20, left = 1, bottom = 22, right = 80;
    SaveRestoreRegion(*g.h.lib, top, left, bottom, right);
    s[PopupMap] = 900;
  };
  std::size_t regionsWhileEdited = 0;
  g.routines.routines[9001] = [&](FormState&, FormText&) { regionsWhileEdited = g.h.lib->regions->levels.size(); };
  g.Run();
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  EXPECT_EQ(regionsWhileEdited, 2u) << "the caller's and the window's";
  EXPECT_EQ(g.h.lib->regions->levels.size(), 1u) << "the window's region only";
  EXPECT_EQ(g.e.state[PopupWindowSaved], 20) << "the top row of the region left on the stack";
}

TEST(Popups, TheCallersFieldEditedAgainTakesItsOwnSubType) {
  // The caller's field shows without input (sub-type 9: the editor waits
  // for one key, its cursor hidden); the pop-up's field is a text field.
  std::vector<std::string> lines = PopupMaps();
  lines[4] = L("D01100511920000100105R6001R9001", "Nome");
  Engine g("{Wait 0.1}X{Enter}{Wait 0.3}{Esc}", lines);
  g.routines.routines[3901] = {};
  int before = 0;
  g.routines.routines[6001] = [&](FormState& s, FormText&) {
    if (++before != 1) return;
    s[PopupMap] = 900;
    s[PopupKey] = popupkey::kAfterField;
  };
  std::vector<bool> cursorWhileWaiting;
  VirtualClock& clock = *g.h.p().virtualClock();
  HeadlessInput& input = *g.h.p().input();
  clock.SetIdleHook([&] {
    input.OnIdle(clock.idleStep);
    if (g.e.state[PopupMode] == popupmode::kReturning) cursorWhileWaiting.push_back(g.h.screen().CursorVisible());
  });
  g.Run();
  EXPECT_FALSE(g.e.ended) << g.h.Row(1);
  ASSERT_FALSE(cursorWhileWaiting.empty()) << "the caller's field waited for its key after the return";
  EXPECT_FALSE(cursorWhileWaiting.back()) << "a field without input waits with the cursor hidden";
}
