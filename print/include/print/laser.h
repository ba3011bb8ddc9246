// Laser printing over overlays: the form printer writes a form's text into
// a page file, one form feed a page, and LaserJob prints it over the
// form's preprinted image: before each page it sends the page's PCL
// overlay (a macro of the empty form), then the page's lines. Overlays and
// soft fonts lie in the folder "KEVULLAS\". All output goes to the port
// through the raw output routines.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kevul {

struct Library;

inline constexpr int kLaserCopies = 3;   // copies 1-3
inline constexpr int kLaserPages = 13;   // pages 1-13
inline constexpr int kLaserForms = 6;
inline constexpr int kLaserIdForm = 5;   // "IVA" + two digits
inline constexpr std::size_t kLaserChunk = 4096;
inline constexpr int kLaserPageLines = 90;
inline constexpr std::string_view kLaserFolder = "KEVULLAS\\";
inline constexpr std::string_view kLaserTextFont = "1200";
inline constexpr std::string_view kPrinterSettingsFile = "KEDROUPP.TMP";

// A row of the form table: the form id and the overlay of each copy and
// page ("" none).
struct LaserForm {
  std::string_view id;
  std::array<std::array<std::string_view, kLaserPages + 1>, kLaserCopies + 1> overlays{};  // [copy][page]
};
// The forms that print over overlays.
const std::array<LaserForm, kLaserForms>& LaserFormTable();

// The overlays a print of the form id uses, [copy][page] from 1: the row
// whose id has the same form part ("IVA" + two digits) as the id; with a
// copy count in characters 6-7 of the id, copies 2 and 3 take the overlay
// of the copy before where they have none, and copies past the count get
// none. Null when no row has the form.
struct LaserOverlays {
  std::array<std::array<std::string, kLaserPages + 1>, kLaserCopies + 1> overlay;
};
bool LaserOverlaysOf(std::string_view formId, LaserOverlays& out);

// The PCL sequences.
std::string LaserInitSequence();
std::string LaserSelectFont(std::string_view font);
// ESC "&a" h "h" v "V" in decipoints, h = column x 72, v = row x 120.24,
// each the number's decimal text (a value not above 0 as "+0").
std::string LaserMoveTo(int row, int column);
std::string LaserResetSequence();
inline constexpr std::string_view kLaserTextLength = "\x1b&l70F";

// What LaserJob keeps for the run: the folder of the overlays and fonts.
struct LaserState {
  std::string folder = std::string(kLaserFolder);
};

// The form id, the data file and the port. An empty data file is a set-up
// call (printer set-up, soft fonts, set-up again); one beginning with "@"
// or "#" is a set-up call that also names the folder (the rest of the
// text; "#": no soft fonts). Otherwise the data file is the page file to
// print. A form id with a copy count comes back with "01" in its place.
// True when every byte reached the port (also when there was nothing to
// print); false when the port could not be opened or took fewer bytes.
bool LaserJob(Library& lib, std::string& formId, std::string_view dataFile, std::string_view port);

// Resets the printer: a port text shorter than 4 characters is looked up
// in the accounting product's printer settings ("Printer=-1" and
// "Port=n" give "LPTn"; none: nothing is sent).
void LaserReset(Library& lib, std::string port);

}  // namespace kevul
