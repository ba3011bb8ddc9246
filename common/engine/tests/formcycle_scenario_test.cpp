// One operator's way through a small map file of two forms: a company list,
// a form page whose code field picks from a code table in a pop-up, back to
// the list where it was left, and a routine that stops the program.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/engine/packedcodes.h"
#include "engine_fixture.h"

using namespace kevul;
using testsupport::Engine;
using testsupport::L;

namespace {

// Form 1: map 100, a list of companies (code and name, four rows from line
// 2, six entries, record e of the company file for entry e) and a search
// field after the list. Form 2: maps 200 and 201, the code field of 201
// checked against a code table. Map 900: the code table's pop-up window.
const std::vector<std::string> kForms = {
    L("F10000MAPPE.IDX"),
    L("F20020DITTE"),
    L("F30010"),  // the code tables, opened by the program as file 3
    L("M01000R0001R5001,G0102040411000000060001", "Elenco ditte"),
    L("D01050321120000100103R6001R9001,D02101521120000100415", "    "),
    L(""),
    L(""),
    L(""),
    L("D03100521100000000005", "Cerca"),
    L("M02000R5001", "Dichiarazione - quadro A"),
    L("D01200521100000000005", "Campo"),
    L("M02011R5001", "Dichiarazione - quadro B"),
    L("D01200321100000000003R6211R7211R9211", "Codice attivita"),
    L("M0900901034130R5001", std::string(40, ' ') + "+ Codici attivita -----------+"),
    L("D01421021100000000010R3901", std::string(40, ' ') + "|                            |"),
    L("", std::string(40, ' ') + "+----------------------------+"),
};

const std::string kCompanies =
    "001ROSSI SPA      AA002BIANCHI SRL    AA003VERDI SNC      AA004NERI SAS       AA005GIALLI SPA     AA"
    "006BLU SRL        AA";

// Byte position (from 1) of line k of the map file.
double LinePosition(std::size_t k) {
  double at = 1;
  for (std::size_t i = 0; i < k; ++i) at += static_cast<double>(kForms[i].size() + 2);
  return at;
}

}  // namespace

TEST(FormsScenario, ListFormPopupBackToTheListAndAStop) {
  Engine g(
      "{Wait 0.1}{Down}{Down}{Enter}"  // the third company: its form
      "{Wait 0.1}{Enter}"              // the code table's pop-up: Enter takes the code shown
      "{Wait 0.1}002"                  // the code field again, full: checked against the table
      "{Wait 0.1}{Esc}"                // back to the list
      "{Wait 0.1}{F2}"                 // a routine that stops the program
      "{Wait 0.1}{Esc}",
      kForms);
  FormState& s = g.s();
  FileTable& files = g.h.p().files;
  g.h.folder.Write("DITTE", kCompanies);
  g.h.folder.Write("KETAB07", "CODICE 001CODICE 002");
  auto& r = g.routines.routines;

  // Page entry of each map: where the form's first map lies.
  std::vector<std::tuple<int, int, double>> formStarts;
  r[1] = [](FormState& st, FormText&) {
    if (st[FormStartPos] == 0) st[FormStartPos] = -1;  // from now on the engine keeps it
  };
  r[5001] = [&](FormState& st, FormText&) {
    formStarts.emplace_back(st[MapNumber], st[FormStartPos], FormStartLineCode::Of(st).Position());
  };
  // The list: each row entered; Enter opens the company's form, F2 stops.
  std::vector<std::pair<int, std::string>> listRows;
  r[6001] = [&](FormState& st, FormText&) { listRows.emplace_back(st[ListOffset], g.h.Text(st[InputRow], 5, 3)); };
  r[9001] = [&](FormState& st, FormText&) {
    if (st[FieldKey] == keycode::kEnter) st[TargetMap] = 201;
    if (st[FieldKey] == 2) StopWithMessage(g.e, 3, 5, "*Archivio ditte non accessibile");
  };
  // The code field: the table opened as file 3 for the pop-up, closed by
  // the engine after it; the field's check reads it too.
  int codeEntries = 0;
  r[6211] = [&](FormState& st, FormText&) {
    if (++codeEntries != 1) return;
    ASSERT_EQ(files.Open(3, "C:\\KETAB07", {FileMode::Random, Access::Read, Share::DenyNone, 10}), DosError::None);
    st[FileRecordLength(3)] = 10;
    st[CloseFileAfter] = 3;
    st[PopupMap] = 900;
    st[PopupKey] = keycode::kEnter;
    st[PopupState] = popupstate::kEditAgain;
  };
  std::string shownInPopup, checkedCode;
  int checks = 0;
  r[3901] = [&](FormState&, FormText& t) {
    files.BindRecord(3, &t[FileBuffers(3)]);
    if (files.Get(3, 2) == DosError::None) t[EntryText] = shownInPopup = t[FileBuffers(3)];
  };
  r[7211] = [&](FormState& st, FormText& t) {
    if (st[FieldKey] == keycode::kEsc) return;
    ++checks;
    files.BindRecord(3, &t[FileBuffers(3)]);
    if (files.IsOpen(3) && files.Get(3, std::stoi(t[EntryText])) == DosError::None)
      checkedCode = t[FileBuffers(3)];
    else
      st[FieldError] = 3;
  };
  r[9211] = [](FormState& st, FormText&) {
    if (st[FieldKey] != keycode::kEsc) return;
    st[TargetMap] = 100;  // back to the list, not out of the engine
    st[TargetMapPos] = st[MapPos];
  };

  g.Run();

  // The stop: its message, and nothing after the routine that stopped.
  ASSERT_TRUE(g.e.ended);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += g.h.Row(row);
  EXPECT_NE(screen.find("*Archivio ditte non accessibile"), std::string::npos);
  EXPECT_EQ(g.routines.calls.back(), 9001);
  EXPECT_FALSE(g.h.p().input()->Exhausted()) << "the last Esc was never read";

  // The list: entered on its first row, moved down twice, and on the return
  // from the form the cursor is back on the third company's row.
  const std::vector<std::pair<int, std::string>> rows = {{0, "001"}, {1, "002"}, {2, "003"}, {2, "003"}};
  EXPECT_EQ(listRows, rows);

  // The pop-up read the table, the check after it too; closed after that.
  EXPECT_EQ(shownInPopup, "CODICE 002");
  EXPECT_EQ(checkedCode, "CODICE 002");
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(files.IsOpen(3));
  EXPECT_EQ(s[FileRecordLength(3)], 0);

  // The form's first map on each change of form: none yet on the list's
  // first page entry; map 200 for map 201; the pop-up's own form; map 100.
  const std::vector<std::tuple<int, int, double>> starts = {
      {100, -1, 0}, {201, 2, LinePosition(9)}, {900, 4, LinePosition(13)}, {100, 1, LinePosition(3)}};
  EXPECT_EQ(formStarts, starts);
}
