/*
 * Holds the smaller operations: restoring the start configuration, removing error markers, opening
 * the code table page and printing the extraction criteria. They report through the form state,
 * the shared message or both, and leave a page by setting its key. Printing takes two calls: the
 * first asks for the options page, and the second, made on that page, reads the criteria file and
 * prints it. FinishPrintedList then closes the job according to how it ended.
 */
#include "telematic/otheroperations.h"

#include <string>
#include <vector>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/files/filecopy.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "forms/places.h"
#include "forms/programstart.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"
#include "telematic/printrequests.h"

#include "listprint.h"

namespace kevul {

using listprint::Print;
using listprint::PrinterStopped;

namespace {

constexpr std::int16_t kLeaveKey = 5;
constexpr std::int16_t kRestartKey = -4;          // KeyCode: the engine leaves for the next program
constexpr std::int16_t kPopupKeyClosed = 5;
constexpr std::int16_t kCodeTableCloseFile = 4;
constexpr std::int16_t kOptionsPageEntry = -5;    // KeepEntryTexts of the options page's request
constexpr std::int16_t kSequentialRead = 50;      // OpenWithRetry: sequential input
constexpr const char* kStartConfiguration = "KEVUL32B";
constexpr const char* kConfiguration = "KEVULINI >NUL";
constexpr const char* kCriteriaFile = "KEVULECC";
constexpr const char* kCriteriaTitle = "CRITERIO ESTRAZIONE";
constexpr int kCriteriaRoutine = 8709;
constexpr int kFullPage = 62, kShortPage = 45, kTitledPage = 55;
constexpr int kShortPageColumn = 18;
constexpr char kShortPageMark = 'C', kTitleMark = 'r', kBreakMark = '_', kBreakLine = '.';
constexpr char kFormFeed = '\x0c', kReturn = '\x0d';

// The names of the error markers in the current folder: "KEVULER" and one
// character without an extension, and "KEVULDPE" with any.
std::vector<std::string> ErrorMarkers(Library& lib) {
  std::vector<std::string> names;
  std::vector<DirEntry> found;
  // The pattern also matches names with an extension, so those are sorted out by the search for a
  // dot.
  if (lib.platform.files.FindFiles("KEVULER?.*", 0, found) == DosError::None)
    for (const DirEntry& e : found)
      if (e.name.find('.') == std::string::npos) names.push_back(e.name);
  found.clear();
  if (lib.platform.files.FindFiles("KEVULDPE.*", 0, found) == DosError::None)
    for (const DirEntry& e : found) names.push_back(e.name);
  return names;
}

}  // namespace

void RestoreStartConfiguration(Library& lib, FormState& s, FormText&) {
  SharedBlock& sh = lib.shared;
  if (CopyFile(lib, kStartConfiguration, kConfiguration) != 0) {
    // The configuration in use stays, and the suite is not restarted as if
    // it had been restored.
    s[LinkResultCode] = linkresult::kTableMissing;
    return;
  }
  // Replaces the forms program that RunOperationsProgram had named as next, so that the suite
  // starts again with the restored configuration. Both keys are set because one leaves the page
  // and the other the engine.
  sh.NextProgram = program::kStart;
  sh.CurrentProgram = program::kForms;
  s[FieldKey] = kLeaveKey;
  sh.KeyCode = kRestartKey;
}

void RemoveErrorMarkers(Library& lib, FormState&, FormText&) {
  bool removed = false;
  // The names are gathered before the first file is deleted, so the search never runs over a
  // folder that is changing.
  for (const std::string& name : ErrorMarkers(lib))
    if (lib.platform.files.Kill(name) == DosError::None) removed = true;
  lib.shared.MessageText = removed ? " Rimosse tutte le condizioni di errore" : "*Nessun blocco a KEVUL trovato";
}

// Opens nothing itself: it leaves a request in the form state, with the map's number negated, and
// names the file to close afterwards.
void OpenCodeTablePage(Library&, FormState& s, FormText&) {
  s[PopupMap] = -kCodeTableMap;
  s[PopupKey] = kPopupKeyClosed;
  s[CloseFileAfter] = kCodeTableCloseFile;
}

// Leaves a request for the options page together with the routine to run from it.
// PrintExtractionCriteria passes its own number, 8709, and tells the second call from the first by
// the map.
void RequestListOptionsPage(FormState& s, FormText& t, int map, int routine, const char* title) {
  s[PopupMap] = ClampInt16(-map);
  s[PopupKey] = kPopupKeyClosed;
  s[PrintRoutine] = ClampInt16(routine);
  s[SignMode] = 0;
  s[KeepEntryTexts] = kOptionsPageEntry;
  t[OptionsTitle] = title;
}

// An interrupted list gets the text in FieldMask and a form feed, but only if a line was already
// printed. A printer that is not ready is sent nothing, and any other result ends the job
// normally. The channel is closed in all three cases.
void FinishPrintedList(Library& lib, FormState& s, int result, bool begun) {
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  if (result == linkresult::kInterrupted) {
    if (begun) Print(lib, e.FieldMask + kFormFeed);
  } else if (result != printstate::kNotReady) {
    sh.StatusCode = printstate::kJobEnd;
    Print(lib, std::string(1, kReturn) + kFormFeed);
  }
  sh.MessageText = e.FieldMask;
  lib.platform.files.Close(kPrintChannel);
  s[LinkResultCode] = 0;
  s[FieldKey] = kLeaveKey;
}

void PrintExtractionCriteria(Library& lib, FormState& s, FormText& t) {
  SharedBlock& sh = lib.shared;
  if (s[MapNumber] != kListOptionsPageMap) return RequestListOptionsPage(s, t, kListOptionsPageMap, kCriteriaRoutine, kCriteriaTitle);
  lib.editor.FieldAuxText = kCriteriaTitle;
  sh.PrintCommand = printcmd::kJobStart;
  PrintLine(lib);
  FileTable& files = lib.platform.files;
  std::string name = sh.ProgramDir + kCriteriaFile;
  std::int16_t mode = kSequentialRead, number = 0, length = 0;
  // The outcome of the opening is read from StatusCode, so an older value must be cleared first.
  sh.StatusCode = status::kOk;
  OpenWithRetry(lib, name, mode, number, length);
  if (sh.StatusCode != status::kOk) {
    // A failed opening may still have assigned a number, so the file is closed only if it is
    // really open. The print job has already started, so its channel must be closed here too.
    if (number > 0 && files.IsOpen(number)) files.Close(number);
    files.Close(kPrintChannel);
    s[LinkResultCode] = linkresult::kTableMissing;
    sh.MessageText = std::string(LinkResultText(linkresult::kTableMissing));
    ShowMessage(lib);
    return;
  }
  int lines = 0;
  std::string title, line;
  bool begun = false;
  int result = linkresult::kDone;
  while (files.LineInput(number, line) == DosError::None) {
    ++lines;
    // The length is chosen afresh for each line: 62 as a rule, 45 with 'C' in column 18, 55 for a
    // line starting with 'r', which also becomes the title of later pages. As 46th line, one
    // marked 'C' starts a new page and an ordinary one does not.
    int pageLength = kFullPage;
    if (line.size() >= kShortPageColumn && line[kShortPageColumn - 1] == kShortPageMark) pageLength = kShortPage;
    if (!line.empty() && line[0] == kTitleMark) {
      pageLength = kTitledPage;
      title = line;
    }
    // A '_' line forces a new page like a '.' line, but also drops the title, so the pages after
    // it carry none.
    if (!line.empty() && line[0] == kBreakMark) {
      line = std::string(1, kBreakLine);
      title.clear();
    }
    // The cast keeps characters above 127 from counting as negative where char is signed.
    const bool leading = !line.empty() && static_cast<unsigned char>(line[0]) > ' ';
    const bool breakLine = !line.empty() && line[0] == kBreakLine;
    std::string out;
    // On a full page an indented line stays with the one above: a 63rd line starting with a blank
    // is still printed there, and the break waits for a line that starts with a character. The
    // shorter pages break at once.
    if ((lines > pageLength && (pageLength < kFullPage || leading)) || breakLine) {
      if (breakLine) line.clear();
      lines = 1;
      // Only a full page repeats the title. The return after it sends the line's own text back to
      // the left margin.
      out = pageLength == kFullPage ? std::string(1, kFormFeed) + title + kReturn + line : kFormFeed + line;
    } else {
      out = line;
    }
    Print(lib, out + kReturn);
    begun = true;
    if (PrinterStopped(lib)) {
      // A printer that is not ready takes nothing more, not even the
      // interruption's message.
      result = sh.StatusCode == printstate::kNotReady ? printstate::kNotReady : linkresult::kInterrupted;
      break;
    }
  }
  files.Close(number);
  FinishPrintedList(lib, s, result, begun);
}

}  // namespace kevul
