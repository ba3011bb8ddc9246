/*
 * Warns when the ratio of the two amounts in FieldRef and FieldValue lies outside 0.040 to 0.222,
 * and remembers the ratio last warned about.
 */
#include "forms/vatratio.h"

#include "common/frame/library.h"
#include "common/screen/message.h"
#include "forms/formsprogram.h"

namespace kevul {

namespace {

// The accepted ratios, in thousandths.
constexpr std::int64_t kLowest = 40, kHighest = 222, kThousandths = 1000;
// A LastMessageCode that no warning gives: the next warning shows.
constexpr std::int16_t kShowAgain = 11;

}  // namespace

void CheckVatRatio(FormsProgram& program, FormState& state) {
  Library& lib = program.lib;
  VatRatioMemory& memory = lib.ProgramModule<VatRatioMemory>();
  const exact::Ratio ratio = exact::Ratio::Of(exact::Cents(lib.shared.FieldRef), exact::Cents(lib.shared.FieldValue));
  if (ratio.Within(kLowest, kHighest, kThousandths)) {
    // Forgetting the ratio lets the same wrong amounts warn afresh after a good pair.
    memory.warned = {};
    return;
  }
  lib.shared.MessageText = "-Attenzione: Iva incompatibile con l'imponibile!";
  if (!(ratio == memory.warned)) lib.shared.LastMessageCode = kShowAgain;
  ShowMessage(lib);
  memory.warned = ratio;
  // Read after ShowMessage, so the field's error follows the message's outcome.
  state[FieldError] = lib.shared.StatusCode;
}

}  // namespace kevul
