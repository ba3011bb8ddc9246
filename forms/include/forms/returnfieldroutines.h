// The check-and-compute routines of the return pages, run after a field
// has been edited: they validate a box or a number, run the page
// calculation, and copy or clear a few dependent fields.
//
//   R8005  a box that, when marked, clears a 38-character text
//   R8007  the page calculation, or the check of a tax identifier
//   R8008  a box takes "X" or blank
//   R8009  a small code within a range that depends on the quadro
//   R8010  the page calculation, the amounts' limits, two totals copied
//   R8011  the boxes of a group exclude each other
//   R8013  the interest field of the periodic payments
//   R8020  a VAT amount against its taxable amount, then the calculation
//   R8028  the quarterly data of page 2022
//   R8033  the page calculation, then R8011
//   R8034  a field that enables or disables the fields after it
//   R8036  amounts not above field 1, their difference written
//   R8040  nothing
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// Reads the amounts 20/157/36 and 20/157/47; when either is negative,
// MessageText = the request for message 490. Shows nothing itself.
void CheckAmountLimits(FormsProgram& program, FormState& state, FormText& text);

void R8005(FormsProgram& program, FormState& state, FormText& text);
void R8007(FormsProgram& program, FormState& state, FormText& text);
void R8008(FormsProgram& program, FormState& state, FormText& text);
void R8009(FormsProgram& program, FormState& state, FormText& text);
void R8010(FormsProgram& program, FormState& state, FormText& text);
void R8011(FormsProgram& program, FormState& state, FormText& text);
void R8013(FormsProgram& program, FormState& state, FormText& text);
void R8020(FormsProgram& program, FormState& state, FormText& text);
void R8028(FormsProgram& program, FormState& state, FormText& text);
void R8033(FormsProgram& program, FormState& state, FormText& text);
void R8034(FormsProgram& program, FormState& state, FormText& text);
void R8036(FormsProgram& program, FormState& state, FormText& text);

// What the routines keep while the program runs.
struct FieldRoutineState {
  // R8009: the limits of the last call (a quadro without its own limits
  // takes them).
  int rangeMax = 0, rangeLow = 0, rangeHigh = 0;
  // R8010: the map of the last call, and the map whose other activities
  // were cleared in this visit.
  int lastTotalsMap = 0, clearedMap = 0;
  // R8011: the groups of boxes of a page, for an activity and a map.
  struct BoxGroup {
    std::vector<int> fields;
    int exit = 0;
  };
  int groupsActivity = -1, groupsMap = -1;
  std::vector<BoxGroup> groups;
  // R8028: the page visit's flags.
  bool quarterlyRecalc = false, quarterlyMessageShown = false;
};

}  // namespace kevul
