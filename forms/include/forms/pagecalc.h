// The page calculator RunPageCalc (routine R8004): a small interpreter of
// the calculation list (list 5) of a page. It runs whenever the operator
// leaves a field that feeds the page's calculation: it sums, multiplies with
// rounding, and writes the results into the forms archive and onto the
// screen. Routines also call it to recalculate a page (CalcRequest = the
// map), to recalculate in row mode (-1), or to release its cache (-2).
//
// List 5 is divided into page sections by page marks (codes 2000 to 9998,
// the map number); a page's section runs from its own mark to the next
// greater one. An item code c below 2000 is operation |c| \ 100 and field
// |c| MOD 100 of the page (negative: the operand is negated); an archive
// reference gives its operation and an archive place instead of a field.
//
//   op  effect
//   0   operand: S = S + X, W = X; a trigger field; repeated, the next row
//   1   operand: S = S + X
//   2   store S                    3  store S when positive, else blank
//   4   store -S when negative, else blank
//   5   W = W * X + SGN(W) * 0.5
//   6   W = W * k + SGN(W) * K; k = the number in the current field's map
//       line at column TT, RRR long, / 10^LL; K = CCC / 1000
//   7   as 6 with k = the digits TT RRR / 10^LL
//   8   store W cut to the decimals of K; 0 blank
//   9   store W; below 50 blank   10  store W only while changed
//   11  blank while changed       12  store S only while changed
//   13  S = W = 0, then add the operand
//   14  guard, then S = W = 0 and add   15  guard, then add
//   16  run routine R89nn          17  use the section of map
//                                      (m \ 1000) * 1000 + nn
//   18  use the section of map nn * 100 + (m MOD 100)
//   19  end; go on with page FormNumber * 100 + nn
// A one-character operand is a sign item: its "-" negates the item after
// it, whose store then writes the sign one column to its left. On a page
// with a field of display sub-type 1 stores are rounded to cents.
//
// Guards of this system: a section longer than the cache (110 items), a
// reference outside the 80 columns of a record (or into the tables below
// 10), and an operation above 19 are data errors of KEVULDAT, shown, and the
// page computes nothing; a chain of pages (ops 17, 18, 19) that comes back
// to a page already computed in the same call stops there; a value that
// does not fit its field is not stored but shown as an error, the field
// keeping what it held. Ops 16 and 19 carry a routine case and a page, not a
// field: they are never looked up on the map.
#pragma once

#include <cstdint>
#include <vector>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

inline constexpr int kPageCacheItems = 110;

// One item of the page section, decoded once.
struct PageCacheItem {
  int operation = 0;
  int field = 0;
  bool negative = false;
  // FieldDescriptor slots DescColumn to DescLength and DescFormat.
  std::int16_t column = 0, width = 0, table = 0, record = 0, position = 0, length = 0, format = 0;
};

// What the calculator keeps between calls.
struct PageCalculator {
  std::vector<PageCacheItem> cache;
  int cachedMap = 0;  // 0 = none
  bool twoDecimals = false;
};

// Requests in CalcRequest.
namespace calcrequest {
inline constexpr std::int16_t kNormal = 0;
inline constexpr std::int16_t kRowMode = -1;
inline constexpr std::int16_t kReleaseCache = -2;
}  // namespace calcrequest

void RunPageCalc(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
