// The forms program's services that the operations program's routines use
// (the company directory, the field services, the accounting archive and
// the payment lines of the F24): the program wires its own FormsProgram;
// until it does, the routines use one of their own, made on first use.
#pragma once

namespace kevul {

struct Library;
struct FormsProgram;

FormsProgram& FormsServicesOf(Library& lib);
void UseFormsServices(Library& lib, FormsProgram& program);

}  // namespace kevul
