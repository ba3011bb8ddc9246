// The office programs of the machine: the word processor and the PDF
// program that a print written to a file is handed to. They lie outside the
// suite; the machine settings say which host program stands in for each,
// by the DOS program's name, in the section of the command stand-ins:
//
//   [commands]
//   WINWORD = libreoffice --writer    the word processor (SWRITER for the
//   SWRITER = libreoffice --writer    other one), and the PDF program by
//   PDFCREAT = evince                 the name its path ends in
//   WINWORD.wait = no                 started on its own (default: waited for)
//
// The host program gets one argument: the host path of the document, a
// file of the DOS drives. It is started directly, never through a shell,
// in the document's folder.
#pragma once

#include <string_view>

namespace kevul {

class Platform;

enum class OfficeStart {
  kStarted,     // the stand-in ran (or was started on its own)
  kNoProgram,   // the settings name no host program for it
  kNoDocument,  // the document is no file of the DOS drives
  kNotRun,      // the host program could not be run
};

// Starts the office program `program` (a DOS path or name such as
// "C:\PROGRA~1\MSOFFICE\WINWORD.EXE"; its name without the extension
// chooses the stand-in) with the document `document` (a DOS path).
OfficeStart StartOfficeProgram(Platform& platform, std::string_view program, std::string_view document);

}  // namespace kevul
