// KEVULDAT written from a readable description of its lists, for the tests
// and the sample installation.
//
// The description is text, one statement a line; "#" starts a comment.
//   list L pages M1 M2 ...   list L (1 to 10) of the maps named, whose
//                            items follow on the next lines
//   items                    numbers separated by commas or blanks:
//                            plain items (-9999 to 9999) and archive
//                            references written OO:TT/RRR/CCC:LL (operation,
//                            table, record, column, length), with a "-" in
//                            front for a negative item
// A list ends at the next "list" line or at the end. Several maps may
// share one list: each names it through its directory.
//
// The file: the directory records of every form from 20 up to the highest
// form named (blank where a page has no lists), then blank records up to
// the first list, each list from record 400 on (or after the directory when
// that reaches further), its items packed into records that go on with a
// comma, a label "L<list> <first map>" in columns 1-7. Lines are 80
// characters and CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kevul {

inline constexpr int kFirstWrittenListRecord = 400;

struct CalcListFileResult {
  std::string bytes;                  // empty when there are problems
  std::vector<std::string> problems;  // "line n: what"
  bool ok() const { return problems.empty(); }
};

CalcListFileResult WriteCalcListFile(std::string_view description);

}  // namespace kevul
