// The check of an F24 payment date: a date in the past, today, too near or
// too far from today is worth a warning, once. Used by the forms program
// (the F24's payment date, the date asked before payment lines are written)
// and by the operations program (the date of the F24 telematic file).
#pragma once

#include <cstdint>
#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

namespace paymentdate {
inline constexpr std::int16_t kPast = 110;
inline constexpr std::int16_t kToday = 111;
inline constexpr std::int16_t kTooNear = 112;  // before today + 3 days
inline constexpr std::int16_t kTooFar = 113;   // after today + 60 days
}  // namespace paymentdate

// What the check keeps for the program's run (Library::ProgramModule).
struct PaymentDateState {
  bool haveToday = false;
  std::string todayKey, nearKey, farKey;  // date keys of today, today + 3, today + 60
  std::int16_t lastCode = 0;
  std::string lastKey;
};

// Checks the date in the last 8 characters of FieldText (DDMMYYYY).
// StatusCode 0, or the code of the last of these that holds: past (110),
// today (111), before today + 3 (112), after today + 60 (113), with the
// warning "-ATTENZIONE: data ... !" shown. The same code for the same date
// as on the call before gives 0: the operator confirmed the date by giving
// it again.
void CheckPaymentDate(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
