// The installer's panels: boxes of text drawn from row 2 at column 33,
// black on white, with the part of a line from "[" to "]" (a field) bright
// white on black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kevul {
struct Library;
}

namespace kevul::install {

namespace panel {
inline constexpr std::int16_t kTargetChoice = 2;   // drives found and the target
inline constexpr std::int16_t kFailedArchive = 3;  // an archive operation failed
inline constexpr std::int16_t kOlderVersion = 5;   // the version is older than the installed one
inline constexpr std::int16_t kMediaTarget = 12;   // where the media are prepared
inline constexpr std::int16_t kCdToWrite = 13;     // the CD the operator writes
inline constexpr int kTopRow = 2;
inline constexpr int kLeftColumn = 33;
}  // namespace panel

// The lines of a panel as drawn in this run: an Internet update
// (CurrentProgram 10 or more) names itself in the first line of panel 2,
// and a new installation (EditOption and UpdateFlag 0) says "installare"
// and "Installazione" in place of the first "aggiornare" and
// "Aggiornamento" of each line. Empty for a number that is no panel.
std::vector<std::string> PanelLines(const Library& lib, std::int16_t number);

// Draws the panel, LastPanel = number; the first panel of the run clears
// the screen in white on black first and sets PanelShown.
void ShowPanel(Library& lib, std::int16_t number);

}  // namespace kevul::install
