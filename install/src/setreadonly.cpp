// File attributes set and cleared with ATTRIB, judged by what it writes
// on the screen.
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/wait.h"
#include "install/results.h"
#include "install/runners.h"
#include "platform/commands.h"
#include "platform/cp437.h"
#include "telematic/windirs.h"

namespace kevul::install {

using namespace kevul::literals;

namespace {

// Row where the second ATTRIB, run to explain a refusal, starts writing; the warning later
// overwrites it from the same row down.
constexpr int kAttributesRow = 12;
constexpr int kWarningForeground = 14;
constexpr double kWarningPause = 10;
constexpr double kFailurePause = 20;
// The name with its "a " in front is filled up to this width; a longer one is not cut.
constexpr std::size_t kNameRoom = 34;
constexpr std::string_view kOverlayFolder = "KEVULLAS\\";
// The maker's development machine, where attributes are never added.
constexpr std::string_view kDevelopmentFolder = "\\KEDROSOU\\*.*";

bool Blank(const TextScreen& screen, int row, int col) { return screen.At(row, col).ch == ' '; }

// Tells the switches from the file names by the place of the last dash: index 6 gives 8
// characters, index 3 gives 5, and a single switch such as "+R" gives 2. The caller limits the
// result to the text's real length.
std::size_t SwitchLength(std::string_view a) {
  if (a.size() >= 7 && a[6] == '-') return 8;  // "-S -H -R"
  if (a.size() >= 4 && a[3] == '-') return 5;  // "-H -R"
  return 2;
}

// One ATTRIB run; true when it wrote nothing where its output goes.
bool AttribPass(Library& lib, const std::string& folder, const std::string& switches, const std::string& files) {
  ShowCommandLine(lib, folder + "Attrib " + switches + " " + files);
  RunCommand(lib.platform, folder + "ATTRIB " + switches + " " + files);
  return Blank(lib.platform.screen, kOutputRow, 1);
}

// Blanks the rows outside the command's area that show output (columns 8
// or 9 not blank).
void Tidy(TextScreen& screen) {
  for (int row = 1; row <= 24; ++row) {
    if (row >= kCommandRow && row <= 17) continue;
    if (!Blank(screen, row, 8) || !Blank(screen, row, 9)) screen.PrintAt(row, 1, std::string(TextScreen::kCols, ' '));
  }
}

// The search ends at column 9, so that an H or R in the path further right is not taken for an
// attribute.
bool LetterIn(const TextScreen& screen, int row, char letter) {
  for (int col = 2; col <= 9; ++col)
    if (screen.At(row, col).ch == static_cast<std::uint8_t>(letter)) return true;
  return false;
}

// Tells why a file kept its protection, when ATTRIB shows it hidden or
// read-only.
void ExplainRefusal(Library& lib, const std::string& files) {
  TextScreen& screen = lib.platform.screen;
  // With a pattern, or with no name passed, there is no single file to ask about; the second
  // ATTRIB is skipped and the warning names no file.
  std::string name = files.find('*') == std::string::npos ? files : std::string();
  bool protectedFile = false;
  if (!name.empty()) {
    screen.Locate(kAttributesRow, 1);
    RunCommand(lib.platform, "ATTRIB " + name);
    protectedFile = LetterIn(screen, kAttributesRow, 'H') || LetterIn(screen, kAttributesRow, 'R') ||
                    LetterIn(screen, kAttributesRow + 1, 'H') || LetterIn(screen, kAttributesRow + 1, 'R');
    name = "a " + name;
  }
  // Text at the start of row 12 is enough for the warning even when no attribute letter was found;
  // only a blank row there ends quietly.
  if (!protectedFile && Blank(screen, kAttributesRow, 1)) {
    Tidy(screen);
    return;
  }
  screen.SetColor(7, 0);
  screen.PrintAt(kAttributesRow, 1, std::string(TextScreen::kCols, ' '));
  screen.SetColor(kWarningForeground, 0);
  const std::string padding(name.size() < kNameRoom ? kNameRoom - name.size() : 0, ' ');
  const std::string lines[] = {
      "Impossibile togliere la protezione " + name + padding,
      "per uno dei seguenti motivi:                          ",
      std::string("-il file è stato cancellato dall'installazione KEDRO,"_cp),
      std::string("-è stata predisposta una protezione di sistema.      "_cp),
      "Consultare il responsabile delle suddette operazioni.",
  };
  int row = kAttributesRow;
  for (const std::string& line : lines) screen.PrintAt(row++, 1, line);
  screen.SetColor(7, 0);
  PauseOrKey(lib, kWarningPause);
}

}  // namespace

// Takes switches and files in one string, as in "-R \KEVUL98\*.EXE", and cuts the caller's string
// down to the switches once ATTRIB is about to run. StatusCode ends as 0 or kWriteProtected.
void SetReadOnly(Library& lib, std::string& arguments) {
  SharedBlock& s = lib.shared;
  CommandRunnerState& st = lib.ProgramModule<CommandRunnerState>();
  s.StatusCode = 0;
  if (st.attribMissing) return;
  const std::string folder = AttribDir(lib);
  // A missing ATTRIB is remembered in the runner's state and does not count as a failure: this
  // call and later ones return with StatusCode 0.
  if (s.StatusCode != 0) {
    s.StatusCode = 0;
    st.attribMissing = true;
    return;
  }
  const bool removing = !arguments.empty() && arguments[0] == '-';
  const bool adding = !arguments.empty() && arguments[0] == '+';
  if (adding && PathCheck(lib, kDevelopmentFolder) != 0) return;

  const std::size_t length = std::min(SwitchLength(arguments), arguments.size());
  const std::string switches = arguments.substr(0, length);
  std::string rest = arguments.substr(length);
  // When only blanks follow the switches, the search finds nothing and min erases the whole rest,
  // so the default files apply.
  rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
  const std::string defaultFiles = removing ? "*.*" : "KE*.EXE";
  const bool given = !rest.empty();
  const std::string files = given ? rest : defaultFiles;
  arguments = switches;

  bool done = AttribPass(lib, folder, switches, files);
  // The overlay folder is treated only when protection is removed without named files, and only
  // after the first pass succeeded; its result then decides.
  if (done && !given && removing) {
    const std::string overlays = std::string(kOverlayFolder) + defaultFiles;
    if (PathCheck(lib, overlays) != 0) done = AttribPass(lib, folder, switches, overlays);
  }
  if (done) return;
  if (removing) {
    ExplainRefusal(lib, given ? files : std::string());
  } else {
    Tidy(lib.platform.screen);
  }
  // Set after the explanation, which runs commands and waits for a key.
  s.StatusCode = result::kWriteProtected;
  PauseOrKey(lib, kFailurePause);
}

}  // namespace kevul::install
