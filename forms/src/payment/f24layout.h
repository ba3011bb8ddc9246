// The F24's rows 7 to 9 in the layout of an earlier release: their text
// from column 46 lay two columns to the left. A row of that layout is
// recognised by its own characters and moved.
#pragma once

#include <string>

namespace kevul::payment {

// Moves the text of an F24 record from column 46 two columns to the right
// (two blanks inserted, the record kept 80 long) when it is a row 7, 8 or
// 9 of the earlier layout; true when it moved.
bool BringToCurrentLayout(std::string& record);

}  // namespace kevul::payment
