// The printed list of the companies and the status of their forms
// (operation 7, print routine R8707), and the company's code and name as
// the operations program's lists print them.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// In: DirectoryCode and DirectoryName of the company list, the company
// current. Out: ListCodeText the code as "ccc.ccc" (seven "_" when it is not
// six characters long), ListNameText the name in 15 characters padded with
// "_". A company with a name in the list takes the name of its forms
// archive when it has one: quadro 20 row 5, else row 2, a blank and row 3
// (DirectoryCode is overwritten by these reads).
void FormatListField(Library& lib, FormState& state, FormText& text);

// A form's status letter as the list prints it: a blank as the middle dot,
// "h" and the characters below "A" as "i" (started), a capital in lower
// case, anything else as it is.
char FormStatusMark(char status);

void PrintCompaniesList(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
