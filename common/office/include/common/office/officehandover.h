// The hand-over of a print written to a text file to the office program
// the accounting product's parameters name: the word processor ("W"), the
// PDF program ("P"), or no program (the other file letters: the document
// stays in the output folder).
#pragma once

namespace kevul {

struct Library;

// In: ParameterRecord column 129 the output letter (blank: "W"), 130-141
// the text print's name ("STAMPE.TXT" when empty), 142-145 the layout code
// ("0170"), 167-227 the output folder (its folder part), 247-307 the word
// processor's path (its folder part; a folder with "OPENOF" is the other
// word processor, SWRITER.EXE in place of WINWORD.EXE), 315-316 the
// Windows version, 1047-1107 the PDF program; FieldAuxText the print's
// title for the messages.
// Every letter but "E" first builds the document (rtfdocument.h) from the
// section "STAMPE" of the template; a document that was not built ends the
// hand-over with its status. "W" and "P" then start the program with the
// document (platform/office.h); a program that cannot be started gives
// "*Programma " + its name + " non disponibile", StatusCode 99.
// Out: StatusCode 0 when the program was started or none was to be;
// MessageText may hold the hand-over message for the caller to show again;
// IncrementBase = "".
void OpenInOfficeProgram(Library& lib);

}  // namespace kevul
