/*
 * Draws the installer's boxed panels from fixed tables of text, adapting the wording to the kind
 * of run. ShowPanel asks PanelLines for the lines of a panel number; PanelLines copies them from
 * the table and replaces words in the copies, so the tables stay as they are. ShowPanel then
 * prints them and picks out the input fields by their brackets. The editor block carries the state
 * between calls: PanelShown tells whether the screen was already cleared for a panel, and
 * LastPanel which number was asked for last.
 */
#include "install/panels.h"

#include <array>
#include <span>
#include <string_view>

#include "common/frame/library.h"
#include "common/frame/installerstart.h"
#include "platform/cp437.h"

namespace kevul::install {

using namespace kevul::literals;

namespace {

// The wording is also searched: PanelLines looks for "aggiornare" and "Aggiornamento", and
// ShowPanel for the brackets. A change to them here must be matched there.
constexpr std::array kTargetChoiceLines{
    "┌──────────Aggiornamento KEVUL────────────┐"_cp, "│                                         │"_cp,
    "│ Unità disco rilevate   :                │"_cp, "│ KEVUL installato su    :                │"_cp,
    "│ KEVUL da aggiornare su : [_]            │"_cp, "│ KEVUL da disinstallare : [_]            │"_cp,
    "└─────────────────────────────────────────┘"_cp};

constexpr std::array kFailedArchiveLines{
    "┌──────────Aggiornamento KEVUL────────────┐"_cp, "│                                         │"_cp,
    "│ Installazione non riuscita.             │"_cp, "│ Provare una nuova installazione.        │"_cp,
    "│ Se il problema persiste, contattare il  │"_cp, "│ servizio di assistenza.                 │"_cp,
    "└─────────────────────────────────────────┘"_cp};

constexpr std::array kOlderVersionLines{
    "┌──────────────ATTENZIONE !!──────────────┐"_cp, "│La versione KEVUL da installare          │"_cp,
    "│è inferiore a quella attuale...          │"_cp, "│Cancellare i due files scaricati da      │"_cp,
    "│Internet e riprovare. Eventualmente      │"_cp, "│consultare il Servizio di Assistenza.    │"_cp,
    "└───────────────────Invio per uscire──────┘"_cp};

constexpr std::array kMediaTargetLines{
    "┌─Preparazione disco installazione KEVUL──┐"_cp, "│                                         │"_cp,
    "│-Indicare il drive ...... [_]            │"_cp, "│ dove si trova il CD o la memoria USB    │"_cp,
    "│ su cui scaricare i programmi KEVUL      │"_cp, "│                                         │"_cp,
    "└─────────────────────────────────────────┘"_cp};

// This panel has 17 lines, the other four have seven each.
constexpr std::array kCdToWriteLines{
    "┌─────────Preparazione CD KEVUL───────────┐"_cp, "│ Mediante l'apposito masterizzatore,     │"_cp,
    "│ riportare dalla cartella KEVUL al CD:   │"_cp, "│1. la sub-cartella KEVUL_CD appena creata│"_cp,
    "│   contenente i files di installazione,  │"_cp, "│2. il file INSTALLA.EXE.                 │"_cp,
    "│                                         │"_cp, "│ Nota bene: è possibile creare un unico  │"_cp,
    "│ CD comprendente sia i programmi KEDRO   │"_cp, "│ che quelli KEVUL.                       │"_cp,
    "│ In tal caso copiare la cartella KEVUL_CD│"_cp, "│ nelle stesso CD dove già si trova la    │"_cp,
    "│ cartella KEDRO_CD.                      │"_cp, "│ Il file INSTALLA.EXE, se già presente   │"_cp,
    "│ nel CD KEDRO, non occorre sia  copiato. │"_cp, "│                                         │"_cp,
    "└───────────────────Invio per proseguire──┘"_cp};

std::span<const std::string_view> Lines(std::int16_t number) {
  switch (number) {
    case panel::kTargetChoice: return kTargetChoiceLines;
    case panel::kFailedArchive: return kFailedArchiveLines;
    case panel::kOlderVersion: return kOlderVersionLines;
    case panel::kMediaTarget: return kMediaTargetLines;
    case panel::kCdToWrite: return kCdToWriteLines;
    // An unknown number gives no lines: ShowPanel then prints nothing, yet still records the
    // number in LastPanel.
    default: return {};
  }
}

constexpr std::string_view kInternetTitle = "Aggiornamento KEVUL via Internet";
// Counted from 1. The title's 32 characters take columns 3 to 34 of the 43, which covers the
// shorter title beneath it and leaves both corners standing.
constexpr std::size_t kInternetTitleColumn = 3;

// Changes the first occurrence and leaves a line without the word alone. The line keeps its width
// only if both words are equally long; otherwise the right border would shift.
void ReplaceFirst(std::string& line, std::string_view what, std::string_view by) {
  const std::size_t at = line.find(what);
  if (at != std::string::npos) line.replace(at, what.size(), by);
}

constexpr int kPanelForeground = 0, kPanelBackground = 7;
constexpr int kFieldForeground = 15, kFieldBackground = 0;

}  // namespace

std::vector<std::string> PanelLines(const Library& lib, std::int16_t number) {
  std::vector<std::string> out;
  const bool newInstallation = lib.editor.EditOption == 0 && lib.editor.UpdateFlag == 0;
  for (std::string_view l : Lines(number)) {
    std::string line(l);
    // The Internet title goes in before the words are exchanged, so a new installation reads
    // "Installazione KEVUL via Internet". In the reverse order "Aggiornamento" would come back. An
    // empty result marks the first line, the one with the title.
    if (out.empty() && number == panel::kTargetChoice && IsInternetCopy(lib.shared.CurrentProgram))
      line.replace(kInternetTitleColumn - 1, kInternetTitle.size(), kInternetTitle);
    if (newInstallation) {
      // Both pairs match in length, 10 and 13 letters, which keeps the frame aligned. The search
      // minds case, so the field's label and the title need a pair each.
      ReplaceFirst(line, "aggiornare", "installare");
      ReplaceFirst(line, "Aggiornamento", "Installazione");
    }
    out.push_back(std::move(line));
  }
  return out;
}

void ShowPanel(Library& lib, std::int16_t number) {
  TextScreen& screen = lib.platform.screen;
  // The screen is cleared for the first panel alone; later ones are printed over what stands
  // there. Panels of equal height cover each other, but one with fewer lines leaves the lower rows
  // of a taller one visible.
  if (lib.editor.PanelShown == 0) {
    screen.SetColor(7, 0);
    screen.Clear();
    lib.editor.PanelShown = -1;
  }
  int row = panel::kTopRow;
  for (const std::string& line : PanelLines(lib, number)) {
    // Set again for each line, because drawing a field changes the colours. They are not restored
    // at the end, so whoever prints next must set its own.
    screen.SetColor(kPanelForeground, kPanelBackground);
    screen.PrintAt(row, panel::kLeftColumn, line);
    const std::size_t open = line.find('[');
    // The closing bracket is searched from the opening one on, and a line lacking either has no
    // field. One field per line is found.
    const std::size_t close = open == std::string::npos ? open : line.find(']', open);
    if (close != std::string::npos) {
      screen.SetColor(kFieldForeground, kFieldBackground);
      // The field is printed a second time over its line. In "│ KEVUL da aggiornare su : [_]" the
      // bracket is at index 27, so three cells are redrawn 27 columns right of the panel's edge.
      screen.PrintAt(row, panel::kLeftColumn + static_cast<int>(open), line.substr(open, close - open + 1));
    }
    ++row;
  }
  // The exit step reads this to decide whether the target choice panel gets its prompt to
  // continue.
  lib.editor.LastPanel = number;
}

}  // namespace kevul::install
