// The print program's run: the job from the hand-over file, the set-up,
// the control lists or the forms, and the chain back to the forms program.
#include "print/printprogram.h"

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/parameterrecord.h"
#include "forms/printrequest.h"
#include "print/controllists.h"
#include "print/formsprint.h"
#include "print/places.h"
#include "print/printjob.h"

namespace kevul {

std::string RunPrintJob(PrintProgram& p) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  if (LoadPrintJob(p)) {
    sh.OutputFile.clear();
    const bool fileList = p.state[PrintJob] == printjob::kControlLists && IsFileKind(p.state[PrintKind]);
    bool go = true;
    if (fileList) {
      PrepareListFileOutput(p);
      go = sh.StatusCode != status::kErrorShown;
    } else {
      go = SetUpPrinter(p);
      // The driver's message of a printer that did not answer.
      if (!go) sh.MessageText = lib.editor.FieldMask;
    }
    if (go) {
      if (p.state[PrintJob] == printjob::kControlLists) ControlListsPrint(p);
      if (p.state[PrintJob] == printjob::kForms) FormsPrint(p);
      if (IsFileKind(p.state[PrintKind])) {
        // The office programs that take the file are the operations
        // program's: the file stays where it was written.
        sh.ParameterRecord = text::LeftIn(sh.ParameterRecord, parameter::kSuiteColumns);
      } else {
        NotePrinterKind(p);
      }
    }
  }
  lib.platform.files.Kill(kHandoverFileName);
  SetParameterColumns(sh, parameter::kListSaved, "*");
  return sh.ProgramDir + "KEVUL1";
}

ProgramOutcome RunPrintProgram(Platform& platform, SharedBlock& shared) {
  EditorBlock editor;
  Library lib(platform, shared, editor);
  PrintProgram program(lib);
  return ProgramOutcome::ChainTo(RunPrintJob(program));
}

}  // namespace kevul
