// The control lists: a text page per company of the job, whose fixed text
// comes from the control-list file KEVULLST and whose runs of "_" are
// filled with the company's values, found through the form's map as the
// form printer finds them.
//
// KEVULLST holds the lists of the forms one after the other: a form's list
// begins at the line with "M" in column 81 and the form's two digits in
// columns 82-83, and runs to the next such line of another form (or to the
// end of the file).
#pragma once

#include <functional>
#include <string>

namespace kevul {

struct PrintProgram;

// ControlListsPrint: the whole control-list job. Leaves the job's result
// in MessageText. The forms archive stays open for the chain back.
void ControlListsPrint(PrintProgram& program);

// What fills a run of "_": the field's value as the archive holds it, the
// picture code and print length of its D item; found = false when the map
// row gives no field (the run stays "_").
struct ListField {
  bool found = false;
  std::string value;
  int code = 0;
  int printLength = 0;
};
using ListFieldSource = std::function<ListField(int mapRow)>;

// Fills the runs of "_" of a list line from column 4 on: the first run
// takes map row `mapRow`, each further run the next row; "+nn" just after
// a run (or in column 4) skips nn rows and is blanked. A run ends at a
// blank (or any lower character), "]", ",00" or ",000" after it; a run
// followed by anything else ends where it ends, so that the scan goes on
// after it. With fill = false the runs stay as they are (the rows still
// count).
std::string FillListLine(std::string line, int mapRow, bool fill, const ListFieldSource& source, int currentYear);

// The start of the form's list in the control-list lines: the position of
// the line "M" + the form's two digits at column 81.
bool IsListStart(const std::string& line, int form);

}  // namespace kevul
