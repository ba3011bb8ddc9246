// What the change of year carries from the old year into the new one: the
// next year's monthly rows of the return become the year's rows, and a few
// totals take the place of the year before's.
#include <string>

#include "archiverows.h"
#include "common/base/blocks.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "telematic/yearchange.h"

namespace kevul {

namespace {

constexpr int kReturnTable = 20;
constexpr int kMonths = 13;
constexpr int kNextYearRowBase = 85, kYearRowBase = 29;
constexpr int kMovedFrom = 14, kMovedLength = 67;
constexpr int kAmountFrom = 23, kAmountLength = 11;  // characters of the moved text: columns 36-46

}  // namespace

void CarryOverCompanyYear(Library& lib, FormState& state, FormText& text) {
  state[CarriedRowAmount] = 0;
  for (int k = 1; k <= kMonths; ++k) {
    if (!ReadOperationRow(lib, state, text, kReturnTable, kNextYearRowBase + k)) continue;
    std::string source = text[RecordText];
    source.resize(kArchiveRecordLength, ' ');
    const std::string moved = text::FieldOf(source, kMovedFrom, kMovedLength);
    if (!ReadOperationRow(lib, state, text, kReturnTable, kYearRowBase + k)) continue;
    std::string& target = text[RecordText];
    target.resize(kArchiveRecordLength, ' ');
    text::Overlay(target, kMovedFrom, moved);
    WriteOperationRow(lib, state, text);
    if (!ReadOperationRow(lib, state, text, kReturnTable, kNextYearRowBase + k)) continue;
    text[RecordText].resize(kArchiveRecordLength, ' ');
    text::Overlay(text[RecordText], kMovedFrom, std::string(kMovedLength, ' '));
    WriteOperationRow(lib, state, text);
    if (ReadDecimal(text::FieldOf(moved, kAmountFrom, kAmountLength)) != 0) state[CarriedRowAmount] = -1;
  }
  if (state[FieldError] != linkresult::kInterrupted) state[FieldError] = linkresult::kDone;
}

}  // namespace kevul
