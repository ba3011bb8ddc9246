// The word-processor document of a print written to a text file: the head
// of the print's section of a template file, the print's lines as RTF
// paragraphs, and the section's tail.
//
// Template (a text file in the current folder): for each print a section
//   "@" + print name (8, blank-padded to column 10) + layout (2) + "01" +
//   66 "-"                                       the head marker
//   the document's beginning (RTF header, fonts, page set-up)
//   the same marker with "02"                    the body marker
//   the document's end
//   the same marker with "**"                    the end marker
// The section "@STAMPE   01" serves every print whose own section comes
// after it or is missing. Lines outside the sections are skipped. The end
// of the file is tested right after each line is read: a section needs a
// line after its end marker.
#pragma once

#include <cstdint>
#include <string_view>

namespace kevul {

struct Library;

inline constexpr std::string_view kRtfTemplate = "KEVULRTF";

// Status of a document that was refused (message shown).
inline constexpr std::int16_t kDocumentRefused = 99;
// Error of the document's open when the word processor holds it: the
// document is then left where it is.
inline constexpr std::int16_t kDocumentHeld = 70;

// In: KeyText = the template's name + "@" + the document's extension
// ("KEVULRTF@DOC"; "RTF" without an "@"), FieldAuxText = the print's name
// (5 to 11 characters, beginning with "C", "I" or "S"), FieldDisplay = the
// layout code, FieldBefore = the path of the text print.
// Out: IncrementBase = the document's path (the text print's with the
// extension in place of its last three characters); StatusCode 0 built,
// 99 refused, or the error of an open that failed; FieldMask = the error's
// text, also shown, with a pause of 10 seconds or a key. The text print is
// deleted once it has become the document; when the document was not
// built the text print stays, and the document is deleted unless the word
// processor holds it.
void ConvertTextToRtf(Library& lib);

}  // namespace kevul
