// The province and the postcode of one line of a page: each field carries
// its routine, and each finds the other on the same map line by the
// routine it carries.
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/provinces.h"
#include "forms/fieldanswers.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/singlefieldchecks.h"

namespace kevul {

namespace {

constexpr std::int16_t kProvinceRoutine = 7009, kPostcodeRoutine = 7010;
constexpr std::size_t kPostcodeLength = 5;

// The descriptor of the field of the current input line that carries the
// routine; false when the line has none.
bool FieldOfLineWithRoutine(FormState& s, FormText& t, std::int16_t routine) {
  s[FieldSelector] = routine;
  s[DescLine] = s[InputRow];
  FindFieldDescriptor(s, t);
  s[FieldSelector] = 0;
  return s[DescColumn] != 0;
}

}  // namespace

void R7009(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const std::string province = text::LeftIn(t[EntryText], 2);
  if (province == "  ") return;
  if (!text::IsUpper(province[0]) || !text::IsUpper(province[1])) {
    PrintAtField(lib, s, t[PreviousValue]);
    s[FieldError] = status::kErrorShown;
    return;
  }
  if (ProvinceCodeStatus(province) != status::kOk) {
    ShowAsFieldError(lib, s, "* Provincia non valida");
    return;
  }
  const TextPlace keptLine = MapLines(s[InputRow]);
  if (!FieldOfLineWithRoutine(s, t, kPostcodeRoutine)) return;
  const std::string postcode = text::FieldOf(t[keptLine], s[DescColumn], kPostcodeLength);
  if (!text::IsDigit(postcode[0])) return;
  if (ProvinceOfCap(postcode) != province) ShowAsFieldError(lib, s, "- Provincia incompatibile con CAP");
}

// A postcode is good when its province is known; one that no province
// answers is refused, whatever its third digit.
void R7010(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const std::string postcode = text::LeftIn(t[EntryText], kPostcodeLength);
  if (text::AllBlank(postcode)) return;
  bool digits = true;
  for (const char c : postcode) digits = digits && text::IsDigit(c);
  const std::string province = digits ? ProvinceOfCap(postcode) : std::string("  ");
  if (text::AllBlank(province)) {
    ShowAsFieldError(lib, s, "* CAP errato");
    s[FieldError] = status::kErrorShown;
    return;
  }
  if (!FieldOfLineWithRoutine(s, t, kProvinceRoutine)) return;
  t[FieldValueText] = province;
  t[FieldShowText] = province;
  WriteFieldBack(program.fields, s, t);
  t[FieldValueText].clear();
}

}  // namespace kevul
