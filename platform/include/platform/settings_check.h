// The check of the machine settings a program is to start on: every line
// that is not understood, each reported with its line number. A program
// does not start on settings that have any (see the README's machine
// settings for what is understood).
//
// Reported: lines that are no setting; sections and keys the suite does not
// know; values it cannot take (a video that is neither colour nor mono, a
// yes/no that is neither, a number out of its range, a DOS version, a
// printer, a search path, a key script with an unknown key name or a bad
// number, a clock); a drive whose host folder is not there, unless the
// drive is removable or marked absent; a current folder that is not there.
#pragma once

#include <string>
#include <vector>

#include "platform/settings.h"

namespace kevul {

// The exit code of a program that does not start on its settings.
inline constexpr int kSettingsRefused = 2;

// ownSections: sections the program reads itself, whatever their keys.
// The problems come in the order of their lines.
std::vector<std::string> CheckMachineSettings(const Settings& settings,
                                              const std::vector<std::string>& ownSections = {});
// Puts problems ("line 7: ...") in the order of their lines (the others
// first), each line's in the order they came.
void SortByLine(std::vector<std::string>& problems);

}  // namespace kevul
