// The print program's run: the job from the hand-over file, the set-up,
// the control lists or the forms, and the chain back to the forms program.
#include "print/printprogram.h"

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/office/officehandover.h"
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
    // What the forms program left in the job's two state places is its
    // own: a job starts with neither a stop nor a given-up print.
    p.state[JobStop] = 0;
    p.state[JobState] = 0;
    const int job = p.state[PrintJob];
    // Control lists and forms of a file kind go into the file, never to
    // the printer.
    const bool toFile = IsFileKind(p.state[PrintKind]) && (job == printjob::kControlLists || job == printjob::kForms);
    bool go = true;
    if (toFile) {
      PrepareFileOutput(p, PrintFileName(p.state));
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
        // The file written goes on to the office program, unless the job
        // printed nothing.
        if (toFile && p.state[JobStop] == 0) OpenInOfficeProgram(lib);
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
