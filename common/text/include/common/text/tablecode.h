// The look-up of a code in the payment-form code table KETAB10.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/base/blocks.h"
#include "common/text/codetables.h"

namespace kevul {

class Tones;

inline constexpr std::string_view kNoSuchCode = "*Codice inesistente";
inline constexpr std::string_view kCodeTableUnavailable = "*Tabella codici non accessibile";
inline constexpr std::string_view kSubTableFirst = "*Specificare prima il ";

// What FindTableCode remembers for the program run: the first character of
// the last table code asked for, and the sub-table letter of the last entry
// taken that named one.
struct TableCodeState {
  bool haveFirst = false;
  char first = 0;
  char subTable = 0;  // 0: none
};

struct TableCodeAnswer {
  std::string value1, value2, value3;  // four characters each, empty when none
  std::string heading;                 // heading the entry stands under; empty when the table is not there
  std::string description;             // or kNoSuchCode, or kSubTableFirst + the last main heading
  bool retried = false;                // the description began "*C" (the code was not there): the default line was sought
};

// Step before the search: forgets the sub-table letter when the table's
// first character changes, and appends it to a two-character table code
// whose last character is above "1".
void PrepareTableCode(TableCodeState& state, std::string& table);

// The search over the lines of KETAB10 (table code as prepared). Entries
// stand in ascending order of their codes within their table; the entry
// equal to the code is taken (a later equal one wins), else the table's "#"
// default line; a default line never overrides an entry that was found.
TableCodeAnswer SearchTableCode(LineSource& lines, TableCodeState& state, std::string_view table, std::string_view code);

struct TableCodeContext {
  CodeTableFiles& tables;
  Tones& tones;
  // Shows MessageText on the message line; without it the text waits in
  // MessageText for whoever shows messages next.
  std::function<void(SharedBlock&)> showMessage;
  TableCodeState state;
};

// The whole look-up: opens KETAB10, searches, closes it, sounds two warning
// tones when the default line was sought. When the table cannot be opened,
// "*Tabella codici non accessibile" goes to the message line and the
// description is "*Codice inesistente".
TableCodeAnswer FindTableCode(SharedBlock& shared, TableCodeContext& context, std::string& table, std::string_view code);

}  // namespace kevul
