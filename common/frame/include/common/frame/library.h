// The library context of one running program.
//
// The library routines keep the register style of the suite: they take no
// arguments of their own and talk through the SharedBlock and the
// EditorBlock. What each module keeps for the run of the program (the key
// reader's hot-spot map, the region stack, the message line, the field
// editor's modes) lives here instead of in hidden globals, so that two
// programs can run side by side in one test.
//
// The context only names each module's state: the state's type is declared
// in the module's own header, and a module that reads another's state
// includes that module's header.
#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "common/base/blocks.h"
#include "common/frame/modulestate.h"
#include "platform/platform.h"

namespace kevul {

struct KeyInputState;        // screen/input.h
struct RegionStack;          // screen/regions.h
struct MessageState;         // screen/message.h
struct FieldEditorState;     // screen/editor.h
struct FileErrorBoxState;    // files/fileerrorbox.h
struct FileCopyState;        // files/filecopy.h
struct LineReaderState;      // engine/viewline.h
struct PrinterDriverState;   // printing/printer.h

struct Library {
  Library(Platform& platform, SharedBlock& shared, EditorBlock& editor);

  Platform& platform;
  SharedBlock& shared;
  EditorBlock& editor;

  ModuleState<KeyInputState> input;
  ModuleState<RegionStack> regions;
  ModuleState<MessageState> messages;
  ModuleState<FieldEditorState> fieldEditor;
  ModuleState<FileErrorBoxState> fileErrorBox;
  ModuleState<FileCopyState> fileCopy;
  ModuleState<LineReaderState> lineReader;
  ModuleState<PrinterDriverState> printer;

  // The state of a module of the programs that works on the library context
  // (the drive services of the operations, print and install programs), made
  // on first use.
  template <typename State>
  State& ProgramModule() {
    for (const auto& slot : programModules_)
      if (*slot.type == typeid(State)) return *static_cast<State*>(slot.state.get());
    auto state = std::make_shared<State>();
    State& result = *state;
    programModules_.push_back({&typeid(State), std::move(state)});
    return result;
  }

 private:
  struct ProgramModuleSlot {
    const std::type_info* type;
    std::shared_ptr<void> state;
  };
  std::vector<ProgramModuleSlot> programModules_;
};

}  // namespace kevul
