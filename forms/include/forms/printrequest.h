// Print requests: the forms program does not print. The request page (map
// 202 from the list, 203 from inside a form) chooses a control list or the
// form, the options page (206 for control lists, 209 for a form) its
// options; on confirmation the job is left in FormState and FormText,
// NextProgram becomes 3, the list leaves through key 5 and
// WriteHandoverFile writes both arrays into KEVULCOM.USE, which the print
// program reads at its start.
//
// KEVULCOM.USE (in the current folder):
//   line 1        FormState(0) to FormState(542): 543 two-byte little-endian
//                 signed integers (1086 bytes), CR LF
//   lines 2-201   FormText(0) to FormText(199), one a line, CR LF
// A text is written as it stands. A text that holds a CR or LF (a record
// buffer does), or that begins with the byte kEscapedLine, is written as
// kEscapedLine followed by the text with each CR, LF and kEscapedLine byte
// written as kEscapedLine and '0', '1' or '2', so that every text keeps
// its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"
#include "forms/formsprogram.h"

namespace kevul {

inline constexpr const char* kHandoverFileName = "KEVULCOM.USE";
inline constexpr int kHandoverStateBytes = 2 * kFormStatePlaces;  // 1086
inline constexpr char kEscapedLine = '\xFF';
// The file number the request routines use for the options page's list and
// for the hand-over file.
inline constexpr int kOptionsListFileNumber = 3;
// StatusCode of the two calls of WriteHandoverFile.
inline constexpr std::int16_t kHandoverOpening = -3;
inline constexpr std::int16_t kHandoverWriting = -4;
// How long a print waits for another operator's job still in KEVULCOM.USE.
inline constexpr int kHandoverWaitSeconds = 5;

// The file's bytes from the two arrays, and back (false when the bytes are
// not a whole file).
std::string HandoverFileBytes(const FormState& state, const FormText& text);
bool ReadHandoverFile(std::string_view bytes, FormState& state, FormText& text);
// The user number (FormState 538) of the job in the file's bytes; -1 when
// there is none.
int HandoverFileUser(std::string_view bytes);

// StatusCode kHandoverOpening: opens KEVULCOM.USE (refused, with the list
// left on screen, when it cannot, or while it holds another operator's
// job); kHandoverWriting: writes the job and closes the file.
void WriteHandoverFile(FormsProgram& program, FormState& state, FormText& text);

void R5902(FormsProgram& program, FormState& state, FormText& text);
void R6002(FormsProgram& program, FormState& state, FormText& text);
void R7005(FormsProgram& program, FormState& state, FormText& text);
void R7080(FormsProgram& program, FormState& state, FormText& text);
void R7081(FormsProgram& program, FormState& state, FormText& text);
void R7082(FormsProgram& program, FormState& state, FormText& text);
void R3007(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
