// The operations of the operations list. Each is a function of the library
// context and the engine's two arrays: it reads its sub-kind in
// OperationVariant and the chosen row in FormText(63), and reports through
// LinkResultCode (places.h), and may set MessageText, FieldKey, the pop-up
// request places and the program switch of the shared block.
//
// The table (operationtable.cpp) holds one slot an operation number; a slot
// without a function is an operation not available in this build, which the
// dispatcher refuses with "*Programma non ancora operante", never as a
// success.
//
// The same table holds the procedures that the filer pages' routines call
// and another concern provides.
#pragma once

#include <cstdint>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

using OperationFunction = void (*)(Library&, FormState&, FormText&);

// The numbers of the operations (OperationLine columns 57-58).
namespace operation {
inline constexpr int kChangeOfYear = 1;        // archive save, restore, change of year, deletions
inline constexpr int kCompanyList = 2;         // company list maintenance
inline constexpr int kExtraction = 3;          // companies and VAT figures from the accounting product
inline constexpr int kVatPaymentLines = 4;     // VAT payment lines of the F24 for all companies
inline constexpr int kVatCredit = 5;           // the return's VAT credit into the accounting product
inline constexpr int kVatPaymentsList = 6;     // printed list of the VAT payments and credits
inline constexpr int kCompaniesList = 7;       // printed list of the companies and their forms
inline constexpr int kInstallerRequest = 8;    // programs and media through the installer
inline constexpr int kCriteriaPrint = 9;       // print of the extraction criteria
inline constexpr int kStartConfiguration = 10; // restore the start configuration
inline constexpr int kRemoveMarkers = 11;      // remove the error markers
inline constexpr int kNothing = 12;            // does nothing
inline constexpr int kVatTelematic = 13;       // telematic file of the VAT return or ENT communication
inline constexpr int kF24Telematic = 14;       // telematic file of the F24 payments
inline constexpr int kCodeTable = 15;          // the page of the code table
inline constexpr int kFirst = 1, kLast = 15;
// A second call of the dispatcher that only shows the result of an
// operation already run and leaves the list.
inline constexpr int kShowResult = -9;
}  // namespace operation

// The procedures of other concerns that the operations program's own
// routines call (the filer pages' routines).
enum class Procedure {
  kPrepareVatTelematicFile,  // the last-or-new-file page of the VAT and ENT file
  kPrepareF24TelematicFile,  // the last-or-new-file page of the F24 file
  kOpenF24Register,          // the F24 register opened as file 3
};

// The function of an operation number; nullptr when the number is outside
// 1 to 15 or the operation is not available.
OperationFunction FindOperation(int number);
OperationFunction FindProcedure(Procedure procedure);

}  // namespace kevul
