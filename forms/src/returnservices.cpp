/*
 * Hands out the program's ReturnServices module and runs a service behind a guard that answers
 * false for an unset one.
 */
#include "forms/returnservices.h"

#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/formsprogram.h"

namespace kevul {

ReturnServices& ReturnServicesOf(FormsProgram& program) { return program.lib.ProgramModule<ReturnServices>(); }

bool RunReturnService(FormsProgram& program, const ReturnService& service, std::string_view what, FormState& state,
                      FormText& text) {
  // Nothing runs here: state and text are not passed on.
  if (!service) {
    ReportMissingService(program.lib, what);
    return false;
  }
  service(program, state, text);
  return true;
}

}  // namespace kevul
