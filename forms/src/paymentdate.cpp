/*
 * Warns about a payment date that is past, today, too near or too far, and accepts it when the
 * same date comes a second time in a row. Today and its limits are worked out at the first call
 * and kept in PaymentDateState beside the last answer. The result is left in StatusCode, where 0
 * means accepted.
 */
#include "forms/paymentdate.h"

#include <string_view>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/dates.h"

namespace kevul {

namespace {

constexpr std::int16_t kNearDays = 3, kFarDays = 60;
constexpr std::size_t kDateLength = 8;

std::string_view Adjective(std::int16_t code) {
  switch (code) {
    case paymentdate::kPast: return "trascorsa";
    case paymentdate::kToday: return "odierna";
    case paymentdate::kTooNear: return "molto ravvicinata";
    default: return "molto distanziata";
  }
}

}  // namespace

void CheckPaymentDate(Library& lib, FormState&, FormText&) {
  PaymentDateState& s = lib.ProgramModule<PaymentDateState>();
  if (!s.haveToday) {
    const std::string today = lib.platform.clock().DateText();
    s.todayKey = DateKey(today);
    s.nearKey = DateKey(AddDays(today, kNearDays));
    s.farKey = DateKey(AddDays(today, kFarDays));
    s.haveToday = true;
  }
  const std::string key = DateKey(text::Right(lib.editor.FieldText, kDateLength));
  // The order matters, as a later test overrides an earlier one: yesterday is also below nearKey
  // but ends as kPast. Dates exactly 3 or 60 days ahead pass.
  std::int16_t code = 0;
  if (key > s.farKey) code = paymentdate::kTooFar;
  if (key < s.nearKey) code = paymentdate::kTooNear;
  if (key == s.todayKey) code = paymentdate::kToday;
  if (key < s.todayKey) code = paymentdate::kPast;
  const bool confirmed = code != 0 && code == s.lastCode && key == s.lastKey;
  // Stored on every call, so a good date in between makes the earlier one warn again.
  s.lastCode = code;
  s.lastKey = key;
  if (code == 0 || confirmed) {
    lib.shared.StatusCode = 0;
    return;
  }
  // The code goes in with the text, so that the message line shows it even
  // after another warning.
  lib.shared.StatusCode = code;
  lib.shared.MessageText = "-ATTENZIONE: data " + std::string(Adjective(code)) + "!";
  ShowMessage(lib);
  lib.shared.StatusCode = code;
}

}  // namespace kevul
