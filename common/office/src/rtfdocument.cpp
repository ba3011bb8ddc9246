// The word-processor document of a text print, from a template section.
#include "common/office/rtfdocument.h"

#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/office/splitpath.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"

namespace kevul {

namespace {

constexpr std::int16_t kTextInput = 58;     // text input shared, an empty file counts as missing
constexpr std::int16_t kTextOutput = 69;    // text output, emptied
constexpr std::string_view kDefaultSection = "@STAMPE   0101";
constexpr std::size_t kDefaultKeyLength = 12;  // "@" + name + layout: what the default section lends
constexpr std::size_t kSectionKeyLength = 14;  // with the marker's kind
constexpr std::size_t kMarkerKind = 12;        // from 0: columns 13-14
constexpr int kMarkerNameLength = 9, kMarkerDashes = 66;
constexpr double kClosingPause = 1, kMessagePause = 10;
constexpr std::string_view kPageBreak = "\\page ", kParagraph = "\\par ";

bool Opened(std::int16_t status, OpenKind kind) {
  return status == status::kOk || (kind == OpenKind::TextOutput && status == kOpenReplaced);
}

// One open of the conversion: its number (0 when not open).
struct OpenFile {
  std::int16_t number = 0;
};

class Conversion {
 public:
  explicit Conversion(Library& lib) : lib_(lib), files_(lib.platform.files) {}
  ~Conversion() {
    for (OpenFile* f : {&text_, &document_, &template_})
      if (f->number != 0 && files_.IsOpen(f->number)) files_.Close(f->number);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  void Run(const std::string& name, const std::string& layout, const std::string& textPath,
           const std::string& templateName, const std::string& documentPath);

 private:
  bool Open(OpenFile& f, std::string path, std::int16_t code, const std::string& failure);
  bool Refuse(std::string text) {
    lib_.shared.StatusCode = kDocumentRefused;
    lib_.editor.FieldMask = std::move(text);
    return false;
  }
  // The next template line; false at its end. `last` tells whether the end
  // of the file follows it.
  bool NextTemplateLine(std::string& line, bool& last) {
    if (files_.LineInput(template_.number, line) != DosError::None) return false;
    last = files_.Eof(template_.number);
    return true;
  }
  void Write(const std::string& line) { files_.WriteText(document_.number, line + "\r\n"); }
  bool Head(std::string& marker);
  bool CopyUntil(std::string_view marker, bool tail);
  void Body();

  Library& lib_;
  FileTable& files_;
  OpenFile text_, document_, template_;
  std::string invalid_;
};

bool Conversion::Open(OpenFile& f, std::string path, std::int16_t code, const std::string& failure) {
  std::int16_t mode = code, number = 0, length = 0;
  lib_.shared.StatusCode = status::kOk;
  OpenWithRetry(lib_, path, mode, number, length);
  if (Opened(lib_.shared.StatusCode, OpenModeCode::Decode(code).kind)) {
    f.number = number;
    lib_.shared.StatusCode = status::kOk;
    return true;
  }
  if (number != 0 && files_.IsOpen(number)) files_.Close(number);
  lib_.editor.FieldMask = failure;
  return false;
}

// The print's head marker, or the default section's: the template is read
// up to it.
bool Conversion::Head(std::string& marker) {
  std::string line;
  bool last = false;
  while (NextTemplateLine(line, last)) {
    bool found = line == marker;
    if (!found && line.starts_with(kDefaultSection)) {
      marker.replace(0, kDefaultKeyLength, line, 0, kDefaultKeyLength);
      found = true;
    }
    if (last) break;
    if (found) return true;
  }
  return Refuse("*Stampa non prevista in " + std::string(kRtfTemplate));
}

// Copies template lines to the document up to the marker. In the tail a
// marker line of another section is an error too.
bool Conversion::CopyUntil(std::string_view marker, bool tail) {
  std::string line;
  bool last = false;
  while (NextTemplateLine(line, last) && !last) {
    if (tail ? line.starts_with('@') : line == marker) {
      if (std::string_view(line).substr(0, kSectionKeyLength) == marker.substr(0, kSectionKeyLength)) return true;
      break;
    }
    Write(line);
  }
  return Refuse(invalid_);
}

// The print's lines as paragraphs: empty lines before the first are
// skipped; a line holding a lone form feed starts a page at the next
// paragraph; a line's first form feed becomes a page break. The characters
// of the print are written as they are.
void Conversion::Body() {
  std::string line;
  bool written = false;
  std::string page;
  while (files_.LineInput(text_.number, line) == DosError::None) {
    if (!written && line.empty()) continue;
    if (line == "\f") {
      page = kPageBreak;
      continue;
    }
    if (const std::size_t ff = line.find('\f'); ff != std::string::npos) line.replace(ff, 1, kPageBreak);
    Write(std::string(kParagraph) + page + line);
    page.clear();
    written = true;
  }
}

void Conversion::Run(const std::string& name, const std::string& layout, const std::string& textPath,
                     const std::string& templateName, const std::string& documentPath) {
  constexpr std::size_t kShortestName = 5, kLongestName = 11;
  invalid_ = "*File " + std::string(kRtfTemplate) + " non valido";
  const char first = name.empty() ? ' ' : name[0];
  if (name.size() < kShortestName || name.size() > kLongestName || (first != 'C' && first != 'I' && first != 'S')) {
    Refuse("*Nome stampa errato: " + name + "<");
    return;
  }
  if (!Open(text_, textPath, kTextInput, "*File " + SplitPath(1, textPath) + " non accessibile")) return;
  if (!Open(document_, documentPath, kTextOutput,
            "*" + SplitPath(1, documentPath) + " in uso: chiudere il documento Word"))
    return;
  if (!Open(template_, templateName, kTextInput, "*File " + std::string(kRtfTemplate) + " non accessibile")) return;

  std::string marker = "@" + text::LeftIn(text::TrimRight(text::LeftIn(name, 8)), kMarkerNameLength) +
                       text::LeftIn(layout, 2) + "01" + std::string(kMarkerDashes, '-');
  if (!Head(marker)) return;
  marker.replace(kMarkerKind, 2, "02");
  if (!CopyUntil(marker, false)) return;
  Body();
  marker.replace(kMarkerKind, 2, "**");
  CopyUntil(marker, true);
}

bool Exists(Library& lib, const std::string& path) {
  std::uint8_t attributes = 0;
  return lib.platform.files.GetAttributes(path, attributes) == DosError::None;
}

}  // namespace

void ConvertTextToRtf(Library& lib) {
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  sh.StatusCode = status::kOk;
  e.FieldMask.clear();
  const std::size_t at = e.KeyText.find('@');
  const std::string extension = at == std::string::npos ? "RTF" : e.KeyText.substr(at + 1);
  const std::string templateName(text::Trim(text::LeftIn(e.KeyText.substr(0, at), 8)));
  const std::string textPath = e.FieldBefore;
  const std::string documentPath = textPath.substr(0, textPath.size() < 3 ? 0 : textPath.size() - 3) + extension;
  {
    Conversion conversion(lib);
    conversion.Run(e.FieldAuxText, e.FieldDisplay, textPath, templateName, documentPath);
  }
  const std::int16_t result = sh.StatusCode;
  PauseOrKey(lib, kClosingPause);
  // The text print has become the document; a print whose document could
  // not be built stays, so that nothing the job wrote is lost.
  if (result == status::kOk && Exists(lib, textPath)) lib.platform.files.Kill(textPath);
  if (result != status::kOk) {
    sh.MessageText = e.FieldMask;
    ShowMessage(lib);
    PauseOrKey(lib, kMessagePause);
    if (result != kDocumentHeld && Exists(lib, documentPath)) lib.platform.files.Kill(documentPath);
  }
  sh.StatusCode = result;
  e.IncrementBase = documentPath;
}

}  // namespace kevul
