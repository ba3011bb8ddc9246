#include "telematic/operations.h"

#include <array>

// One include a concern that provides operations.
// (archive save, restore and change of year)

// (telematic registers and files)

// (F24 telematic file, VAT payment lines)

// (accounting link)

// (installer requests and other operations)
#include "telematic/companieslist.h"
#include "telematic/otheroperations.h"


namespace kevul {

namespace {

struct OperationSlot {
  int number;
  OperationFunction run;
};

// One line an operation; an operation that is not built keeps nullptr.
constexpr OperationSlot kOperations[] = {
    {operation::kChangeOfYear, nullptr},

    {operation::kCompanyList, nullptr},

    {operation::kExtraction, nullptr},

    {operation::kVatPaymentLines, nullptr},

    {operation::kVatCredit, nullptr},

    {operation::kVatPaymentsList, nullptr},

    {operation::kCompaniesList, PrintCompaniesList},

    {operation::kInstallerRequest, nullptr},

    {operation::kCriteriaPrint, PrintExtractionCriteria},

    {operation::kStartConfiguration, RestoreStartConfiguration},

    {operation::kRemoveMarkers, RemoveErrorMarkers},

    {operation::kNothing, [](Library&, FormState&, FormText&) {}},

    {operation::kVatTelematic, nullptr},

    {operation::kF24Telematic, nullptr},

    {operation::kCodeTable, OpenCodeTablePage},
};

constexpr bool NumberedInOrder() {
  int expected = operation::kFirst;
  for (const OperationSlot& slot : kOperations)
    if (slot.number != expected++) return false;
  return expected == operation::kLast + 1;
}
static_assert(NumberedInOrder(), "one slot an operation, 1 to 15 in order");

struct ProcedureSlot {
  Procedure procedure;
  OperationFunction run;
};

// One line a procedure; nullptr until its concern provides it.
constexpr ProcedureSlot kProcedures[] = {
    {Procedure::kPrepareVatTelematicFile, nullptr},

    {Procedure::kPrepareF24TelematicFile, nullptr},

    {Procedure::kOpenF24Register, nullptr},
};

}  // namespace

OperationFunction FindOperation(int number) {
  for (const OperationSlot& slot : kOperations)
    if (slot.number == number) return slot.run;
  return nullptr;
}

OperationFunction FindProcedure(Procedure procedure) {
  for (const ProcedureSlot& slot : kProcedures)
    if (slot.procedure == procedure) return slot.run;
  return nullptr;
}

}  // namespace kevul
