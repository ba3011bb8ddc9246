/*
 * Runs the operations program from start to hand-over: it builds the library, program, routine
 * table and engine, runs the form cycle from the operations list, and chains to the program named
 * in the shared block.
 */
#include "telematic/operationsstart.h"

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "forms/programstart.h"
#include "telematic/operationsprogram.h"
#include "telematic/operationsroutines.h"

namespace kevul {

namespace {

constexpr std::int16_t kStartMouse = 9;    // GetKey: the mouse started, no map built
constexpr std::int16_t kSignEntry = -11;   // KeyCode: the engine's sign entry
constexpr int kListFile = 3;

}  // namespace

ProgramOutcome RunOperationsProgram(Platform& platform, SharedBlock& shared) {
  EditorBlock editor;
  Library lib(platform, shared, editor);
  OperationsProgram program(lib);
  OperationsRoutineTable routines(program);
  FormEngine engine(lib, routines);
  // The engine needs the routine table, which needs the program, so the pointers back to the
  // engine can only be filled in here, before the first map runs.
  program.engine = &engine;
  program.forms.engine = &engine;
  shared.KeyCode = kStartMouse;
  GetKey(lib);
  shared.KeyCode = kSignEntry;
  // Set before the form cycle because an operation may replace it, as RestoreStartConfiguration
  // does.
  shared.NextProgram = program::kForms;
  shared.CurrentProgram = program::kOperations;
  std::int16_t file = kMapFileNumber, map = kOperationsListMap;
  RunFormMap(engine, file, map);
  if (engine.ended) return ProgramOutcome::End(1);
  platform.files.Close(kListFile);
  shared.KeyCode = getkey::kLastMousePosition;
  GetKey(lib);
  shared.MousePosition = shared.KeyCode;
  shared.StatusCode = 0;
  return ProgramOutcome::ChainTo(ChainTarget(shared));
}

}  // namespace kevul
