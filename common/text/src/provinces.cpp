// ProvinceCodeStatus, ProvinceOfCap and CheckProvinceCap.
#include "common/text/provinces.h"

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"

namespace kevul {

namespace {

// Entry k at characters 2k + 1 and 2k + 2: for k below 100 the province of
// the postal codes beginning with k; 100 to 106 the provinces that share a
// prefix; 109 abroad.
constexpr std::string_view kProvinces =
    "RMVTRIFRLTTRPGSSNUCA"
    "TOAOCNVCATALGESVIMSP"
    "MIVACOSOBGBSCRPVNOPC"
    "VETVBLUDTSPDVIVRTNBZ"
    "BOMOREPRFEROMNFORA  "
    "FIPTARSIMSLUPILIGR  "
    "ANPUMCAPTEPECHAQ    "
    "BAFGBRLETAMT        "
    "NACEBNAVSAPZCBCSCZRC"
    "PATPAGCLENCTSRRGME  "
    "ORPNGOISMBLCLO    EE";
static_assert(kProvinces.size() == 220);

// Prefixes whose postal codes from a digit on belong to another province.
struct SharedPrefix {
  int prefix;
  std::size_t digit;  // 0-based position of the deciding digit
  char from;
  int entry;
};
constexpr SharedPrefix kSharedPrefixes[] = {
    {9, 3, '7', 100},  {33, 3, '7', 101}, {34, 3, '7', 102}, {86, 3, '7', 103},
    {20, 2, '8', 104}, {23, 2, '8', 105}, {26, 2, '8', 106},
};

}  // namespace

std::int16_t ProvinceCodeStatus(std::string_view code) {
  if (code.size() != 2) return status::kErrorShown;
  for (std::size_t at = kProvinces.find(code); at != std::string_view::npos; at = kProvinces.find(code, at + 1))
    if (at % 2 == 0) return status::kOk;  // a match that starts an entry
  return status::kErrorShown;
}

std::string ProvinceOfCap(std::string_view cap) {
  const std::string blank(2, ' ');
  if (cap.size() != 5) return blank;
  const double lead = ReadDecimal(cap.substr(0, 2));
  if ((lead == 0 && cap.substr(0, 2) != "00") || !text::IsDigit(cap[1]) || lead < 0 || lead > 99) return blank;
  auto k = static_cast<int>(lead);
  for (const auto& s : kSharedPrefixes)
    if (k == s.prefix && text::Code(cap[s.digit]) >= s.from) k = s.entry;
  return std::string(kProvinces.substr(static_cast<std::size_t>(k) * 2, 2));
}

void CheckProvinceCap(SharedBlock& shared, EditorBlock& editor) {
  const std::string& t = editor.FieldText;
  if (t.size() != 2 && t.size() != 5) return;
  if (text::AllBlank(t)) {
    shared.StatusCode = status::kEmpty;
    return;
  }
  if (t.size() == 2) shared.StatusCode = ProvinceCodeStatus(t);
  else editor.FieldDisplay = ProvinceOfCap(t);
}

}  // namespace kevul
