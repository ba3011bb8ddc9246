// Operation 2: the company list's upkeep: empty rows inserted or moved to
// the end, the list sorted or renumbered, with the archive held alone.
#include <string>

#include "archiveopen.h"
#include "common/base/blocks.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/wait.h"
#include "forms/companydirectory.h"
#include "forms/parameterrecord.h"
#include "telematic/yearchange.h"

namespace kevul {

namespace {

constexpr double kEnterAgainWithin = 1.0;

// One row, and one more for every Enter pressed within a second of the one
// before, at most ten.
int RowsToInsert(Library& lib) {
  int rows = 1;
  while (rows < listop::kMostInserted) {
    const std::string key = PauseForKey(lib, kEnterAgainWithin);
    if (KeyCodeOf(key) != keycode::kEnter) break;
    ++rows;
  }
  return rows;
}

}  // namespace

// Translates the chosen variant into a directory mode, runs it with the archive opened alone, and
// leaves the outcome in FieldError. An unknown variant returns before the archive is touched; past
// that point each way out reopens the archive shared, including the one where opening it alone
// failed.
void Operation2(Library& lib, FormState& state, FormText& text) {
  SharedBlock& shared = lib.shared;
  const std::int16_t subKind = state[OperationVariant];
  const auto position = static_cast<std::int16_t>(state[KeptListFirstEntry] + state[KeptListOffset]);
  std::int16_t mode = 0;
  switch (subKind) {
    case listop::kInsertEmpty: mode = directory::kInsertEmpty; break;
    case listop::kEmptyLast: mode = directory::kEmptyLast; break;
    case listop::kSortByName: mode = directory::kByName; break;
    case listop::kSortByKey: mode = directory::kByKey; break;
    case listop::kRenumber: mode = directory::kByBlock; break;
    default: state[FieldError] = linkresult::kInterrupted; return;
  }
  // The key presses are counted before the archive is taken, so other users are not kept out
  // during the waits.
  const int rows = mode == directory::kInsertEmpty ? RowsToInsert(lib) : 0;
  state[FieldError] = linkresult::kDone;
  if (!OpenArchiveAlone(lib)) {
    state[FieldError] = linkresult::kUsersConnected;
    ReopenArchiveShared(lib);
    return;
  }
  CompanyDirectoryState& directory = lib.ProgramModule<CompanyDirectoryState>();
  state[FieldSelector] = mode;
  state[DescColumn] = position;
  // The same place holds the number of rows to insert for an insertion and the company count for
  // the other modes.
  state[DescWidth] = static_cast<std::int16_t>(mode == directory::kInsertEmpty ? rows : shared.CompanyCount);
  CompanyDirectory(directory, lib, state, text);
  // Both of these codes count as success; any other value stays as the error and skips the
  // parameter marks below.
  if (state[FieldError] == directory::kSorting || state[FieldError] == 0) state[FieldError] = linkresult::kDone;
  state[FieldSelector] = directory::kRelease;
  CompanyDirectory(directory, lib, state, text);
  ReopenArchiveShared(lib);
  shared.LastMessageCode = 0;
  if (state[FieldError] != linkresult::kDone) return;
  SetParameterColumns(shared, parameter::kArchiveChanged, "U");
  // Only a blank column is marked, so a mark already there is kept.
  if (ParameterColumns(shared, parameter::kYearChange, 1) == " ") SetParameterColumns(shared, parameter::kYearChange, "U");
  // The comparison relies on the numeric order of the listop kinds: sorting by name and the kinds
  // numbered from it upwards blank the 20 columns of the saved position. A new kind needs its
  // number chosen with this in mind.
  if (subKind >= listop::kSortByName) SetParameterColumns(shared, parameter::kSavedPosition, std::string(20, ' '));
}

}  // namespace kevul
