// LaserJob and LaserReset: pages over their overlays, soft fonts, the
// printer set-up and reset, all through the raw port.
#include "print/laser.h"

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "print/rawport.h"
#include "telematic/drives.h"

namespace kevul {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kFormFeed = '\x0c';
constexpr std::string_view kCrLf = "\r\n";
// PCL decipoints are 1/720 inch: a column of 0.1 inch is 72, and a row of 0.167 inch is 120.24.
constexpr double kColumnDecipoints = 0.1 * 720;
constexpr double kRowDecipoints = 0.167 * 720;
constexpr std::size_t kCopyDigitsAt = 5;  // characters 6-7 of the id, from 0
constexpr int kFontNumberColumn = 4, kFontNumberLength = 5;
constexpr int kPrinterLaser = -1;

using Pages = std::array<std::string_view, kLaserPages + 1>;

// Pages count from 1, so entry 0 stays blank.
constexpr Pages Single(std::string_view page1) {
  Pages p{};
  p[1] = page1;
  return p;
}

// The overlays are indexed by copy and then by page, both from 1, which is why each form begins
// with a blank group. A blank in a later copy stands for the overlay of the copy before it;
// LaserOverlaysOf fills it in when the id has copy digits.
constexpr std::array<LaserForm, kLaserForms> kTable{{
    {"IVA20",
     {{{},
       Pages{"", "IVA16_1.PCL", "IVA16_2.PCL", "IVA16_3.PCL", "IVA16_4.PCL", "IVA16_5.PCL", "IVA16_6.PCL",
             "IVA16_7.PCL", "IVA16_8.PCL", "IVA16_9.PCL", "IVA16_A.PCL", "IVA16_B.PCL", "IVA16_C.PCL", "IVA16_D.PCL"},
       {},
       {}}}},
    {"IVA22", {{{}, Single("IVA16FR.PCL"), {}, {}}}},
    {"IVA23", {{{}, Single("IVA11CD.PCL"), {}, {}}}},
    {"IVA6001", {{{}, Single("F2412_1.PCL"), Single("F2412_2.PCL"), Single("F2412_3.PCL")}}},
    {"IVA6101", {{{}, Single("F23E.PCL"), Single("F23E_1.PCL"), Single("F23E_2.PCL")}}},
    {"IVA68", {{{}, Pages{"", "RIMBI_2.PCL", "RIMBI_3.PCL", "RIMBI_1.PCL"}, {}, {}}}},
}};

std::string Number(double value) {
  // Written so that zero, negative values and a NaN all take this way. In PCL a signed number is a
  // relative move, so "+0" leaves the position as it is.
  if (!(value > 0)) return "+0";
  return std::string(text::TrimLeft(DecimalText(value)));
}

// One state per program, so the overlay folder given at a set-up is still known in the later calls
// that print pages.
LaserState& State(Library& lib) { return lib.ProgramModule<LaserState>(); }

// Writes to the port and notes whether every byte went.
struct Port {
  Library& lib;
  std::int16_t handle = kNoRawHandle;
  bool complete = true;

  void Send(std::string_view bytes) {
    std::int16_t written = 0, error = 0;
    RawWrite(lib, handle, bytes, written, error);
    // A failure is remembered and later writes do not clear it, so the job's result covers
    // everything sent.
    if (error != 0) complete = false;
  }
  // A file of the folder, in chunks.
  void SendFile(const std::string& name) {
    FileTable& files = lib.platform.files;
    const int number = files.FreeNumber();
    // A file that cannot be opened marks the job as failed but does not end it; the text of the
    // page still goes out.
    if (number == 0 || files.Open(number, name, {FileMode::Binary, Access::Read, Share::DenyWrite, 1}) != DosError::None) {
      complete = false;
      return;
    }
    const std::int64_t length = files.Lof(number);
    // Positions count from 1 and the last piece is shorter: for a length of 10 and pieces of 4,
    // the reads start at 1, 5 and 9, and the last takes 10 - 9 + 1 = 2 bytes.
    for (std::int64_t at = 1; at <= length; at += static_cast<std::int64_t>(kLaserChunk)) {
      std::string chunk;
      files.ReadBytes(number, at, chunk, static_cast<std::size_t>(std::min<std::int64_t>(kLaserChunk, length - at + 1)));
      Send(chunk);
    }
    files.Close(number);
  }
};

void LoadFonts(Port& port, const std::string& folder) {
  Library& lib = port.lib;
  std::vector<DirEntry> fonts;
  lib.platform.files.FindFiles(folder + "*.SFP", 0, fonts);
  for (const DirEntry& font : fonts) {
    // The number is part of the file name, from character 4 on: ABC00012.SFP gives 12.
    const std::string number =
        std::string(text::TrimLeft(DecimalText(ReadDecimal(text::Mid(font.name, kFontNumberColumn, kFontNumberLength)))));
    lib.shared.MessageText = "Caricamento font laser n." + number;
    ShowMessage(lib);
    // Gives the number to the font that follows, so it has to go out before the file.
    // LaserSelectFont later calls a font by such a number.
    port.Send(std::string(1, kEsc) + "*c" + number + "D");
    port.SendFile(folder + font.name);
  }
}

}  // namespace

const std::array<LaserForm, kLaserForms>& LaserFormTable() { return kTable; }

bool LaserOverlaysOf(std::string_view formId, LaserOverlays& out) {
  out = {};
  const LaserForm* form = nullptr;
  for (const LaserForm& f : kTable)
    if (f.id.substr(0, kLaserIdForm) == formId.substr(0, kLaserIdForm)) form = &f;
  if (form == nullptr || formId.size() < static_cast<std::size_t>(kLaserIdForm)) return false;
  for (int copy = 1; copy <= kLaserCopies; ++copy)
    for (int page = 1; page <= kLaserPages; ++page)
      out.overlay[static_cast<std::size_t>(copy)][static_cast<std::size_t>(page)] =
          std::string(form->overlays[static_cast<std::size_t>(copy)][static_cast<std::size_t>(page)]);
  // An id without copy digits uses the table as it stands, so blank copies stay blank and do not
  // print.
  if (formId.size() <= kCopyDigitsAt) return true;
  const int copies = static_cast<int>(ReadDecimal(formId.substr(kCopyDigitsAt, 2)));
  // Ascending order lets an overlay given just for copy 1 reach copy 2 and from there copy 3.
  for (int copy = 2; copy <= kLaserCopies; ++copy)
    for (int page = 1; page <= kLaserPages; ++page) {
      std::string& o = out.overlay[static_cast<std::size_t>(copy)][static_cast<std::size_t>(page)];
      if (o.empty()) o = out.overlay[static_cast<std::size_t>(copy - 1)][static_cast<std::size_t>(page)];
    }
  // Drops the copies beyond the number asked for. "IVA6802" has copies 1 and 2 filled from the
  // same overlays and copy 3 cleared; "00" clears them all, and the pages then print once without
  // overlay.
  for (int copy = std::max(copies, 0) + 1; copy <= kLaserCopies; ++copy)
    for (auto& o : out.overlay[static_cast<std::size_t>(copy)]) o.clear();
  return true;
}

std::string LaserInitSequence() {
  std::string out;
  // The reset "E" has to come first, since it would undo the settings after it. The column step of
  // 12/120 inch and the line step of 8/48 inch agree with the decipoint constants used by
  // LaserMoveTo.
  for (std::string_view s : {"E", "&l26A", "&a0P", "&l0E", "&a0L", "&k12H", "&l8C", "*t300R", "&l0L"})
    out.append(1, kEsc).append(s);
  return out;
}

std::string LaserSelectFont(std::string_view font) { return std::string(1, kEsc) + "(" + std::string(font) + "X"; }

std::string LaserMoveTo(int row, int column) {
  // Two moves in one escape sequence: the small h lets the sequence go on and the capital V ends
  // it. Row 1, column 1 is 72 across and 120.24 down.
  return std::string(1, kEsc) + "&a" + Number(column * kColumnDecipoints) + "h" + Number(row * kRowDecipoints) + "V";
}

// Deletes all the soft fonts before the reset, because a reset alone keeps those made permanent.
std::string LaserResetSequence() { return std::string(1, kEsc) + "*c0F" + kEsc + "E"; }

// One entry for two jobs: an empty dataFile, or one starting with "@" or "#", sets the printer up,
// and another name prints that file page by page. False means that the port or the file could not
// be opened, or that something did not go out whole.
bool LaserJob(Library& lib, std::string& formId, std::string_view dataFile, std::string_view portName) {
  LaserState& state = State(lib);
  const bool setUp = dataFile.empty() || dataFile.front() == '@' || dataFile.front() == '#';
  // What follows the sign becomes the overlay folder, with a closing backslash added if needed. An
  // empty dataFile or a bare "#" keeps the folder already in the state.
  if (setUp && dataFile.size() > 1) {
    state.folder = std::string(dataFile.substr(1));
    if (state.folder.back() != '\\') state.folder += '\\';
  }
  LaserOverlays overlays;
  const bool known = LaserOverlaysOf(formId, overlays);
  // The overlays have been worked out by now. The caller's own string changes here, so a second
  // call with it prints a single copy.
  if (formId.size() > kCopyDigitsAt) formId.replace(kCopyDigitsAt, 2, "01");
  // A form without a table entry sends nothing and does not count as a failure.
  if (!known) return true;

  Port port{lib, RawOpen(lib, portName)};
  if (port.handle == kNoRawHandle) return false;
  if (setUp) {
    port.Send(LaserInitSequence());
    if (dataFile.empty() || dataFile.front() != '#') {
      LoadFonts(port, state.folder);
      port.Send(LaserInitSequence());
    }
    RawClose(lib, port.handle);
    return port.complete;
  }

  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (number == 0 || files.Open(number, dataFile, {FileMode::Input, Access::Read, Share::DenyWrite, static_cast<int>(kLaserChunk)}) != DosError::None) {
    RawClose(lib, port.handle);
    return false;
  }
  for (int page = 1; !files.Eof(number); ++page) {
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < kLaserPageLines && files.LineInput(number, line) == DosError::None) {
      // The line with the form feed belongs to its page, so it goes out with each copy and ejects
      // the sheet. A page without one ends at kLaserPageLines.
      lines.push_back(line);
      if (line.find(kFormFeed) != std::string::npos) break;
    }
    // Without this, a read that fails before the end of the file would keep the loop running.
    if (lines.empty()) break;
    // A page past the overlays of the form prints once, without one.
    bool anyOverlay = false;
    if (page <= kLaserPages)
      for (int copy = 1; copy <= kLaserCopies; ++copy)
        anyOverlay = anyOverlay || !overlays.overlay[static_cast<std::size_t>(copy)][static_cast<std::size_t>(page)].empty();
    for (int copy = 1; copy <= kLaserCopies; ++copy) {
      const std::string overlay =
          page <= kLaserPages ? overlays.overlay[static_cast<std::size_t>(copy)][static_cast<std::size_t>(page)] : "";
      // If some copy of the page has an overlay, the copies without one are left out; if none has,
      // copy 1 alone prints.
      if (overlay.empty() && (anyOverlay || copy > 1)) continue;
      // The overlay goes first, and the font and position are set after it, because it may leave
      // others in force.
      if (!overlay.empty()) port.SendFile(state.folder + overlay);
      port.Send(LaserSelectFont(kLaserTextFont));
      port.Send(LaserMoveTo(1, 1));
      port.Send(kLaserTextLength);
      for (const std::string& l : lines) port.Send(l + std::string(kCrLf));
    }
  }
  files.Close(number);
  RawClose(lib, port.handle);
  return port.complete;
}

void LaserReset(Library& lib, std::string port) {
  // A name shorter than "LPT1" is not used; the port then comes from the printer settings, and
  // just when they describe a laser. The columns skip the keywords: in "Printer=-1 Port=2" the
  // kind is read at column 9 and the digit at column 17, giving LPT2.
  if (port.size() < 4) {
    port.clear();
    std::string settings;
    std::int16_t mode = 2;
    RecordFile(lib, mode, kPrinterSettingsFile, settings);
    const std::size_t printer = settings.find("Printer="), at = settings.find("Port=");
    if (printer != std::string::npos && at != std::string::npos) {
      const int kind = static_cast<int>(ReadDecimal(text::Mid(settings, printer + 9, 2)));
      const std::string_view digit = text::Mid(settings, at + 6, 1);
      if (kind == kPrinterLaser && !digit.empty() && digit.front() > '0' && digit.front() <= '9')
        port = "LPT" + std::string(digit);
    }
  }
  if (port.empty()) return;
  Port out{lib, RawOpen(lib, port)};
  if (out.handle == kNoRawHandle) return;
  out.Send(LaserResetSequence());
  RawClose(lib, out.handle);
}

}  // namespace kevul
