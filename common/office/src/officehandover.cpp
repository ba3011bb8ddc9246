// The hand-over of a text print to the office program: the document, then
// the word processor or the PDF program started with it.
#include "common/office/officehandover.h"

#include <array>
#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/office/rtfdocument.h"
#include "common/office/splitpath.h"
#include "common/screen/message.h"
#include "platform/office.h"

namespace kevul {

namespace {

// The accounting product's parameter columns of the hand-over.
constexpr int kLetterColumn = 129;
constexpr int kNameColumn = 130, kNameLength = 12;
constexpr int kLayoutColumn = 142, kLayoutLength = 4;
constexpr int kOutputFolderColumn = 167, kWriterColumn = 247, kPdfColumn = 1047, kPathLength = 61;
constexpr int kWindowsColumn = 315;
constexpr std::string_view kDefaultName = "STAMPE.TXT", kDefaultLayout = "0170";
// Windows versions on which the accounting product waits for the word
// processor to be closed.
constexpr std::array<std::string_view, 4> kWaitingWindows{"XP", "20", "NT", "VI"};
constexpr std::string_view kWordMessage = "3080", kPdfMessage = "3073";

// Trimmed, so a blank field comes out empty, which is the test for using a default.
std::string Column(const SharedBlock& sh, int column, int length) {
  return std::string(text::Trim(text::FieldOf(sh.ParameterRecord, column, length)));
}

// ShowMessage works on the shared block, so callers that need a certain text or status afterwards
// set it again after this call.
void Show(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  ShowMessage(lib);
}

// Starts the program with the document; a program or document that cannot
// be handed over leaves its message, shown, for the caller too.
void Start(Library& lib, const std::string& program, const std::string& document) {
  SharedBlock& sh = lib.shared;
  // A row or column of 0 leaves the cursor where it is.
  if (sh.MessageRow > 0 && sh.MessageColumn > 0) lib.platform.screen.Locate(sh.MessageRow, sh.MessageColumn);
  std::string failure;
  switch (StartOfficeProgram(lib.platform, program, document)) {
    case OfficeStart::kStarted:
      return;
    case OfficeStart::kNoDocument:
      failure = "*File " + SplitPath(1, document) + " non accessibile";
      break;
    case OfficeStart::kNoProgram:
    case OfficeStart::kNotRun: {
      const std::string name = SplitPath(1, program);
      // The name is empty when the path is blank or ends in "\". That can only come from the PDF
      // column, since the word processor's path has its file name added.
      failure = "*Programma " + (name.empty() ? std::string("PDF") : name) + " non disponibile";
      break;
    }
  }
  Show(lib, failure);
  sh.StatusCode = status::kErrorShown;
  sh.MessageText = failure;
}

}  // namespace

// "W" and "P" build the document and start a program, "E" does neither, and other letters stop
// after the document. IncrementBase is cleared on both ways out.
void OpenInOfficeProgram(Library& lib) {
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  char letter = text::FieldOf(sh.ParameterRecord, kLetterColumn, 1)[0];
  if (letter == ' ') letter = 'W';
  std::string name = Column(sh, kNameColumn, kNameLength);
  if (name.empty()) name = kDefaultName;
  std::string layout = Column(sh, kLayoutColumn, kLayoutLength);
  if (layout.empty()) layout = kDefaultLayout;
  // Only the part up to the last "\" counts: "C:\OUT\" gives "C:\OUT\STAMPE.TXT", but "C:\OUT"
  // gives "C:\STAMPE.TXT".
  std::string file = SplitPath(0, Column(sh, kOutputFolderColumn, kPathLength)) + name;
  const std::string writerFolder = SplitPath(0, Column(sh, kWriterColumn, kPathLength));
  const std::string upperFolder = text::UpperCase(writerFolder);
  const bool otherWriter = upperFolder.find("OPENOF") != std::string::npos;
  // Decides just whether the first message is left out; the program started is the same.
  const bool org = otherWriter && upperFolder.find("ORG") != std::string::npos;
  sh.StatusCode = status::kOk;
  const std::string writer = otherWriter ? "SWRITER.EXE" : "WINWORD.EXE";

  if (letter != 'E') {
    // The conversion takes its section name from the field that holds the title, so the title is
    // set aside and put back before the status is tested, on failure too.
    const std::string title = e.FieldAuxText;
    e.KeyText = std::string(kRtfTemplate) + "@DOC";
    e.FieldAuxText = "STAMPE";
    e.FieldDisplay = layout + "    ";
    e.FieldBefore = file;
    ConvertTextToRtf(lib);
    e.FieldAuxText = title;
    // The conversion's status stays in the block for the caller.
    if (sh.StatusCode != status::kOk) {
      e.IncrementBase.clear();
      return;
    }
    // Follows the conversion's naming: "STAMPE.TXT" becomes "STAMPE.DOC". A path under 3
    // characters becomes "DOC".
    file = file.substr(0, file.size() < 3 ? 0 : file.size() - 3) + "DOC";
  }

  if (letter == 'W') {
    if (otherWriter) {
      e.FieldMask = e.FieldAuxText + " stampa inviata a Word OpenOffice ";
      if (!org) Show(lib, std::string(kWordMessage));
      Show(lib, e.FieldMask);
      // Set after the messages, so the caller finds this text unless Start replaces it with a
      // failure.
      sh.StatusCode = status::kOk;
      sh.MessageText = e.FieldMask;
    } else {
      const std::string windows = text::FieldOf(sh.ParameterRecord, kWindowsColumn, 2);
      // The entries differ from each other, so the message appears at most once.
      for (std::string_view w : kWaitingWindows)
        if (windows == w) {
          Show(lib, "Per riattivare KEDRO chiudere Word");
          sh.StatusCode = status::kOk;
        }
    }
    Start(lib, writerFolder + writer, file);
  } else if (letter == 'P') {
    Show(lib, std::string(kPdfMessage));
    Show(lib, e.FieldAuxText + " stampa inviata a PDF");
    sh.StatusCode = status::kOk;
    // This column holds the program's whole path, unlike the word processor's, of which only the
    // folder is used.
    Start(lib, Column(sh, kPdfColumn, kPathLength), file);
  }
  e.IncrementBase.clear();
}

}  // namespace kevul
