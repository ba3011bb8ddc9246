// The library context of one running program.
//
// The library routines keep the register style of the suite: they take no
// arguments of their own and talk through the SharedBlock and the
// EditorBlock. What each module keeps for the run of the program (the key
// reader's hot-spot map, the region stack, the message line, the field
// editor's modes) lives here instead of in hidden globals, so that two
// programs can run side by side in one test.
//
// Later modules add their own state member here; keep each one a plain
// struct declared in the module's header.
#pragma once

#include <string>

#include "common/blocks.h"
#include "common/editor.h"
#include "common/filecopy.h"
#include "common/fileopen.h"
#include "common/input.h"
#include "common/message.h"
#include "common/printer.h"
#include "common/regions.h"
#include "common/viewline.h"
#include "platform/platform.h"

namespace kevul {

// What the look-up of the ATTRIB program's folder (AttribDir of the drive
// services) keeps for the run of the program: it probes once.
struct AttribDirState {
  bool probed = false;
  std::string folder;
};

struct Library {
  Library(Platform& platform, SharedBlock& shared, EditorBlock& editor);

  Platform& platform;
  SharedBlock& shared;
  EditorBlock& editor;


  KeyInputState input;
  RegionStack regions;
  MessageState messages;
  FieldEditorState fieldEditor;
  FileOpenState fileOpen;
  FileCopyState fileCopy;
  LineReaderState lineReader;
  PrinterDriverState printer;
  AttribDirState attribDir;
};

}  // namespace kevul
