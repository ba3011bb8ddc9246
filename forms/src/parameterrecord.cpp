/*
 * Reads and writes the shared parameter record by columns counted from 1, as text, as two-byte
 * integers or as a test for blanks. The integer and blank forms go through the text ones, so all
 * share one column rule.
 */
#include "forms/parameterrecord.h"

#include "common/base/blocks.h"
#include "common/base/textutil.h"
#include "forms/twobyteint.h"

namespace kevul {

std::string ParameterColumns(const SharedBlock& shared, int column, int n) {
  return text::FieldOf(shared.ParameterRecord, column, n);
}

void SetParameterColumns(SharedBlock& shared, int column, std::string_view value) {
  if (column < 1) return;
  std::string& r = shared.ParameterRecord;
  const std::size_t end = static_cast<std::size_t>(column - 1) + value.size();
  // A short record is padded with blanks before the replace, which throws when its start lies past
  // the end: two characters at column 10 need 11 columns.
  if (r.size() < static_cast<std::size_t>(parameter::kSuiteColumns)) r.resize(parameter::kSuiteColumns, ' ');
  if (r.size() < end) r.resize(end, ' ');
  r.replace(static_cast<std::size_t>(column - 1), value.size(), value);
}

std::int16_t ParameterInt16(const SharedBlock& shared, int column) {
  return Int16At(ParameterColumns(shared, column, 2), 1);
}

void SetParameterInt16(SharedBlock& shared, int column, std::int16_t value) {
  SetParameterColumns(shared, column, Int16Bytes(value));
}

bool ParameterBlank(const SharedBlock& shared, int column, int n) {
  return ParameterColumns(shared, column, n) == std::string(static_cast<std::size_t>(n), ' ');
}

}  // namespace kevul
