// What an installation set is made of: the archiver's command lines that
// pack the installed programs, and the set's parameter record, which is
// the installed one with the settings of a new installation.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kevul::install {

// The lines run to make the set, in order. A line that does not begin with
// "ARJ" names its archive by its first character ("1": KEVULDP1).
inline constexpr std::array<std::string_view, 6> kArchiveList{
    "ARJ A KEVULARJ ARJ.EXE UNARJ.EXE -HF2 -JE",
    "1 -HF2 KEVUL.EXE KEVUL0.EXE KEVUL1.EXE KEVUL3.EXE",
    "1 -HF2 KEVUL6.EXE KEVUL7.EXE KEVUL8.EXE KEDROPIA.EXE INSTALLA.EXE",
    "1 -HF2 -XKEVULARC -XKEVULPAR -XKEVULWIN -XKEVULDRV KEVUL*.",
    "1 -HF2 KEVULMAP.IND KEVULPRT.* KEVUL.ICO KEVUL*.PIF KETAB*.",
    "2 -HF2 KEVULLAS\\*.*",
};

// The archiver's command of a line of the list.
inline std::string ArchiveCommand(std::string_view line) {
  if (line.substr(0, 3) == "ARJ") return std::string(line);
  return "ARJ A KEVULDP" + std::string(line);
}

// Columns 6 to 40 of the set's parameter record: a new installation.
inline constexpr std::size_t kNewInstallationFirstColumn = 6;
inline constexpr std::string_view kNewInstallationColumns = "NCC         20 1SNNNSNNN SSCS   1  ";

// Record 1 of "KEVULDPP.": record 1 of the installed "KEVULPAR." with
// columns 6 to 40 of a new installation.
std::string SetParameterRecord(std::string_view installed);

// The version text of the set: columns 2-3 as a number (a blank for its
// sign), "." and columns 4-5, a "0" as second character blanked, then "."
// and the sub-release (character 81 on) when there is one.
std::string PreparedVersionText(std::string_view record);

}  // namespace kevul::install
