// R6901, what every field of the return's pages does before the operator
// types into it: the pending or default message, and the code-table pop-up
// that F10 opens on a field with a code-table rule.
//
// The rules are list 2 of the page's calculation lists, six numbers a rule:
// map, field, pop-up map, go-to field, pop-up key, table spec. A negative
// pop-up map offers the pop-up only while the field is blank; the table
// spec is record length * 100 + the table number nn of KETABnn (length 0
// means 40); a rule (map, F) with F above 99 sends the map to the rules of
// map F (once). The rules of the map are kept until the map or the
// company's list entry changes.
#pragma once

#include <array>
#include <cstdint>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

struct CodeTableRule {
  bool present = false;
  std::int16_t popupMap = 0;
  std::int16_t gotoField = 0;
  std::int16_t popupKey = 0;
  std::int16_t tableSpec = 0;
};

inline constexpr int kRuleFields = 100;  // fields 0 to 99

struct FieldEntryState {
  int rulesMap = -1;    // map whose rules are loaded; -1 none
  int rulesEntry = -1;  // the list entry of the form they were loaded for
  int lastField = -1;   // field of the previous call
  std::array<CodeTableRule, kRuleFields> rules{};
};

// Loads the code-table rules of MapNumber (one redirect at most).
void LoadCodeTableRules(FormsProgram& program, FormState& state, FormText& text, FieldEntryState& entry);

// R6901: the VAT type code once per company (LookupActivityCode), the
// message (MessageText, or the default of the open form), and the code-table
// pop-up of the field: KETABnn open as file 3 over FormText(63), PopupMap,
// PopupKey and the descriptors of the fields it fills, "F10= accesso alla
// tabella dei Codici" on the message line.
void R6901(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
