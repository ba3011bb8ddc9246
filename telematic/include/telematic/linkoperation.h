// The dispatcher of the operations list: runs the operation of the row
// chosen, turns its result code into the message on line 1, moves the list
// cursor as the row asks, and writes the parameter record back to the
// parameter file when the operation changed it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// The result codes of an operation (LinkResultCode).
namespace linkresult {
inline constexpr std::int16_t kNone = 0;              // shows MessageText as it stands, counts as success
inline constexpr std::int16_t kBadPeriod = 90;
inline constexpr std::int16_t kNoVatToPay = 91;
inline constexpr std::int16_t kOtherAccountingPeriod = 92;
inline constexpr std::int16_t kMonthNotQuarterly = 93;
inline constexpr std::int16_t kDecemberNotQuarterly = 94;
inline constexpr std::int16_t kCompanyNotFit = 95;
inline constexpr std::int16_t kNotAccountingCompany = 96;
inline constexpr std::int16_t kNoCompanyFit = 97;
inline constexpr std::int16_t kNoAccountingCompanies = 98;
inline constexpr std::int16_t kNoCompanyReady = 99;
inline constexpr std::int16_t kDone = 100;
inline constexpr std::int16_t kNotAvailable = 101;
inline constexpr std::int16_t kUsersConnected = 102;
inline constexpr std::int16_t kInterrupted = 103;
inline constexpr std::int16_t kNoConditions = 104;
inline constexpr std::int16_t kModuleMissing = 105;
inline constexpr std::int16_t kLinkOff = 106;
inline constexpr std::int16_t kAccountingNotInstalled = 107;
inline constexpr std::int16_t kYearChangePending = 108;
inline constexpr std::int16_t kTableMissing = 109;
inline constexpr std::int16_t kAccountingUnreachable = 110;
inline constexpr std::int16_t kNoLongerInUse = 111;
inline constexpr std::int16_t kReadOrCapacity = 119;
inline constexpr std::int16_t kPeriodicityUnknown = 120;
inline constexpr std::int16_t kNoEmptyRows = 121;
inline constexpr std::int16_t kYearNotFit = 122;
inline constexpr std::int16_t kOwnMessage = 199;      // the operation put its message in MessageText
}  // namespace linkresult

// The text of a result code; empty for the codes that have none (0, 112
// to 118, 199 and any other).
std::string_view LinkResultText(int code);

// One dispatch. In: OperationNumber (1 to 15, or operation::kShowResult)
// and OperationSubKind, the chosen row in OperationLineText. Out:
// LinkResultCode, FieldKey (5 = leave the list), CursorTargetOffset,
// MessageText, the parameter record and record 1 of KEVULPAR.
void RunLinkOperation(Library& lib, FormState& state, FormText& text);

// An operation run as a routine of its own (R8704 and the like): the
// operation of the number; one that is not available shows
// "*Programma non ancora operante" and leaves LinkResultCode 101.
void RunOperationRoutine(Library& lib, int number, FormState& state, FormText& text);

}  // namespace kevul
