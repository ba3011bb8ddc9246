/*
 * Joins the forms program's parts: the constructor fills the service hooks through which field,
 * status and payment code reach routines that need the whole program, and RunRoutineByNumber
 * starts a routine through the engine. The two list loaders translate calculation lists, which
 * arrive in the places after FieldSelector, into tables for those services. The hooks hold a
 * pointer to the program object, so it must outlive them and stay at its address.
 */
#include "forms/formsprogram.h"

#include "common/engine/dispatcher.h"
#include "common/engine/formengine.h"
#include "common/frame/library.h"
#include "forms/codetablefield.h"
#include "forms/f24carry.h"
#include "forms/formstatus.h"
#include "forms/paymentlines.h"
#include "forms/returnfieldroutines.h"
#include "forms/returnservices.h"

namespace kevul {

namespace {

constexpr StatePlace ItemPlace(int n) { return FieldSelector + n; }

// The page-field table of a form: list 8 of its first page, eight items a
// group, up to the first group that is not of the form.
void LoadFieldTable(FormsProgram& program, FormState& state, FormText& text, int form, FieldTableEntries& entries) {
  // The list belongs to the form's first page. MapNumber is left there, and the caller puts the
  // old one back.
  state[MapNumber] = MapNumberCode{form, 1}.Code();
  for (int k = 0; k < kFieldTableEntries; ++k) {
    state[FieldSelector] = calclist::Request(calclist::kFieldTable, 8, k == 0);
    ReadCalcList(program.lists, program.lib, state, text);
    // Entries from here on keep what the caller put in them, so the table should come in empty.
    if (state[ItemPlace(1)] == kEndOfList || MapNumberCode::Decode(state[ItemPlace(1)]).form != form) return;
    FieldTableEntry& e = entries[static_cast<std::size_t>(k)];
    e = {state[ItemPlace(1)], state[ItemPlace(2)], state[ItemPlace(3)], state[ItemPlace(4)],
         state[ItemPlace(5)], state[ItemPlace(6)], state[ItemPlace(7)], state[ItemPlace(8)]};
  }
}

// The form-status bookkeeping list of the page shown: its nine numbers.
void LoadStatusList(FormsProgram& program, FormState& state, FormText& text, std::array<std::int32_t, 9>& list) {
  state[FieldSelector] = calclist::Request(calclist::kStatusBookkeeping, 9, true);
  ReadCalcList(program.lists, program.lib, state, text);
  // The numbers are copied out at once, because the next list or descriptor uses the same places.
  for (int i = 0; i < 9; ++i) list[static_cast<std::size_t>(i)] = state[ItemPlace(i + 1)];
}

}  // namespace

FormsProgram::FormsProgram(Library& library) : lib(library), fields(library) {
  fields.loadFieldTable = [this](FormState& s, FormText& t, int form, FieldTableEntries& e) {
    LoadFieldTable(*this, s, t, form, e);
  };
  fields.loadStatusList = [this](FormState& s, FormText& t, std::array<std::int32_t, 9>& list) {
    LoadStatusList(*this, s, t, list);
  };
  fields.bookkeeping = [this](FormState& s, FormText& t) { UpdateFormStatus(fields, s, t); };
  fields.carryToF24 = [this](FormState& s, FormText& t) { CarryVatPaymentToF24(*this, s, t); };
  paymentLines = [this](FormState& s, FormText& t) { PaymentLinesAllCompanies(*this, s, t); };
  // These two hooks are plain functions and need no captured object, unlike the ones above.
  ReturnServices& services = ReturnServicesOf(*this);
  services.lookupCodeTable = LookupCodeTable;
  services.checkAmountLimits = CheckAmountLimits;
}

bool RunRoutineByNumber(FormsProgram& program, FormState& state, FormText& text) {
  // Without an engine there is nothing to run: the call is reported and fails, but no program end
  // is flagged.
  if (program.engine == nullptr) {
    ReportMissingService(program.lib, "routine");
    return false;
  }
  if (CallRoutine(program.lib, program.engine->routines, state, text)) return true;
  // A false result from the routine call ends the whole engine, so callers need not set that
  // themselves.
  program.engine->ended = true;
  return false;
}

}  // namespace kevul
