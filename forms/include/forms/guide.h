// The operating instructions of the forms: one text file, KEVULDOC, with a
// section a form and page, shown in the instructions window (R6001) and
// printed whole or as an extract of a section (R6011).
//
// KEVULDOC begins with its index: lines "@" + the section's name (1 to 6
// characters, blank-padded to 6: a form's map number of four digits, then
// the field of two digits; a name "ffff99" is the general section of form
// ffff) + from character 8 the byte position of the section's text. The
// index ends at the first line that does not begin with "@". The text is
// lines of at most 69 characters; each section ends with a line ".".
//
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

inline constexpr int kGuideFile = 3;
inline constexpr std::string_view kGuideFileName = "KEVULDOC";

// An index line of KEVULDOC: its name (blanks cut) and position.
struct GuideIndexEntry {
  std::string name;
  std::int64_t position = 0;
};

// Where the section of a wanted key (six characters) starts and where the
// general section of its form starts (0 when there is none): the last
// index name that is a prefix of the key, else the text start.
struct GuideSection {
  std::int64_t start = 0;
  std::int64_t general = 0;
};
GuideSection FindGuideSection(const std::vector<GuideIndexEntry>& index, std::int64_t textStart, std::string_view key);

// R6001, the instructions window's field before input: the first entry
// opens KEVULDOC and shows the section of the page in MainMap and the field
// in MainField; later entries move by the key just pressed (F3 the
// section's start, F4 the form's general section, Up, PgUp, Down, PgDn)
// and F9 prints (R6011): the whole guide when no form is open, else the
// section.
void R6001(FormsProgram& program, FormState& state, FormText& text);

// R6011: the guide printed from the position 1000 * 461 + 462 to 1000 *
// 463 + 464 (FieldSelector -1 the whole guide, 0 an extract): first the
// print options are asked (page 206, which runs this routine again when
// confirmed), then the lines go to the printer in pages of 62 lines, each
// numbered "pag." and two characters.
void R6011(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
