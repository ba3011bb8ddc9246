/*
 * Tells the two layouts apart by the characters at a few columns, then shifts the text inside the
 * record. In rows 008 and 009 the blank put at column 46 sorts below 'A', so a second call leaves
 * a moved row alone.
 */
#include "payment/f24layout.h"

#include "common/base/textutil.h"
#include "forms/archive.h"

namespace kevul::payment {

namespace {
constexpr int kMovedFrom = 46;
constexpr int kRowCodeColumn = 11, kRowCodeLength = 3;
}  // namespace

bool BringToCurrentLayout(std::string& record) {
  const std::string code = text::FieldOf(record, kRowCodeColumn, kRowCodeLength);
  const auto at = [&](int column) { return text::FieldOf(record, column, 1)[0]; };
  bool old = false;
  if (code == "007") old = at(52) >= '0' && (at(56) == ' ' || at(61) == ' ');
  if (code == "008" || code == "009") old = at(kMovedFrom) >= 'A';
  if (!old) return false;
  record = text::LeftIn(record, kArchiveRecordLength);
  record.insert(static_cast<std::size_t>(kMovedFrom - 1), "  ");
  record.resize(kArchiveRecordLength);
  return true;
}

}  // namespace kevul::payment
