#include "telematic/operations.h"

#include <array>

// One include a concern that provides operations.
// (archive save, restore and change of year)
#include "telematic/yearchange.h"

// (telematic registers and files)
#include "telematic/filerpages.h"
#include "telematic/telematicregisters.h"

// (F24 telematic file, VAT payment lines)
#include "telematic/f24file.h"
#include "telematic/vatpaymentlines.h"

// (accounting link)
#include "telematic/accountinglink.h"

// (installer requests and other operations)
#include "telematic/companieslist.h"
#include "telematic/installerrequest.h"
#include "telematic/otheroperations.h"
#include "telematic/vatpaymentslist.h"


namespace kevul {

namespace {

struct OperationSlot {
  int number;
  OperationFunction run;
};

// One line an operation; an operation that is not built keeps nullptr.
constexpr OperationSlot kOperations[] = {
    {operation::kChangeOfYear, Operation1},

    {operation::kCompanyList, Operation2},

    {operation::kExtraction, ExtractFromAccounting},

    {operation::kVatPaymentLines, Operation4},

    {operation::kVatCredit, HandOverVatCredit},

    {operation::kVatPaymentsList, PrintVatPaymentsList},

    {operation::kCompaniesList, PrintCompaniesList},

    {operation::kInstallerRequest, RequestInstaller},

    {operation::kCriteriaPrint, PrintExtractionCriteria},

    {operation::kStartConfiguration, RestoreStartConfiguration},

    {operation::kRemoveMarkers, RemoveErrorMarkers},

    {operation::kNothing, [](Library&, FormState&, FormText&) {}},

    {operation::kVatTelematic, NameVatTelematicFile},

    {operation::kF24Telematic, NameF24TelematicFile},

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
    {Procedure::kPrepareVatTelematicFile, PrepareVatTelematicFile},

    {Procedure::kPrepareF24TelematicFile, PrepareF24TelematicFile},

    {Procedure::kOpenF24Register, OpenF24Register},

    // The F24 file's builder, which the F24 telematic file provides.
    {Procedure::kBuildF24TelematicFile, BuildF24TelematicFile},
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
