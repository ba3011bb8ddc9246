// The PCL line filter of the printer driver.
//
// The print layouts are written for dot-matrix printers: their lines carry
// ESC/P control sequences (condensed print, line spacing, page length, bold)
// and a few sequences of the suite's own for the start and end of a job.
// ToPclLine rewrites them for a PCL 5 laser printer, wrapping the job in PJL.
#include <array>
#include <string>
#include <string_view>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"

namespace kevul {

namespace {

using namespace std::string_view_literals;
using text::Code;

constexpr char kEsc = 27;

// The PCL reset that every job start sends: printer reset, 600 units per
// inch, portrait, one copy, tray 1, A4, no top margin.
#define KEVUL_PCL_RESET "\x1b" "E" "\x1b" "&u600D" "\x1b" "&l0O" "\x1b" "&l1X" "\x1b" "&l1H" "\x1b" "&l26A" "\x1b" "&l0E"
#define KEVUL_PJL                    \
  "@PJL SET PAGEPROTECT=OFF\r\n"     \
  "@PJL SET RET=MEDIUM\r\n"          \
  "@PJL SET IMAGEADAPT=OFF\r\n"      \
  "@PJL SET ECONOMODE=OFF\r\n"       \
  "@PJL ENTER LANGUAGE=PCL\r\n"
#define KEVUL_UEL "\x1b" "%-12345X"

struct Translation {
  std::string_view from;
  std::string_view to;
};

// In the order they are tried; an empty "to" removes the sequence.
constexpr std::array<Translation, 34> kPclTable{{
    {"\x1b\x1e"sv, KEVUL_PCL_RESET ""sv},                       // job start
    {"\x1b\x1d"sv, KEVUL_PCL_RESET ""sv},                       // job start
    {"\x1b\x1c"sv, KEVUL_UEL KEVUL_PJL KEVUL_PCL_RESET ""sv},   // job start with PJL
    {"\x1b\x1b"sv, KEVUL_UEL KEVUL_UEL KEVUL_PJL KEVUL_PCL_RESET ""sv},
    {"\x07"sv, ""sv},
    {"\x09"sv, ""sv},
    {"\x0a"sv, "\x0a"sv},
    {"\x0b"sv, "\x0a"sv},
    {"\x0c"sv, "\x0c"sv},
    {"\x0d"sv, "\x0d"sv},
    {"\x0e"sv, ""sv},
    // DC2, condensed off: 10 characters per inch.
    {"\x12"sv, "\x1b" "(1U" "\x1b" "(s0p10.00h12.00v0s0b3T" "\x1b" "(12U" "\x1b" "&k11.5H"sv},
    // SI, condensed on: 17.2 characters per inch.
    {"\x0f"sv, "\x1b" "(1U" "\x1b" "(s0p17.20h8.5v0s1b0T" "\x1b" "(12U" "\x1b" "&k6.95H"sv},
    // DC3: the bold condensed font.
    {"\x13"sv, "\x1b" "(1U" "\x1b" "(s4102t1b0s17.20h0P" "\x1b" "(12U" "\x1b" "&k6.95H"sv},
    {"\x14"sv, ""sv},
    {"\x18"sv, ""sv},
    {"\x1b-\x01"sv, ""sv},
    {"\x1b-\x00"sv, ""sv},
    {"\x1b" "2"sv, ""sv},
    {"\x1b" "3\x01"sv, "\x1b" "&k0G"sv},
    {"\x1b" "3$"sv, "\x1b" "&k1G"sv},
    {"\x1b+<"sv, "\x1b" "&k1G"sv},
    {"\x1b" "C\x00\x0b"sv, "\x1b" "&l2A"sv},
    {"\x1b" "C\x00\x0e"sv, "\x1b" "&l3A"sv},
    {"\x1b" "CB"sv, "\x1b" "&l2A"sv},
    {"\x1b" "CE"sv, "\x1b" "&l26A"sv},
    {"\x1b" "CF"sv, "\x1b" "&l26A"sv},
    {"\x1b" "CH"sv, "\x1b" "&l26A"sv},
    {"\x1b" "CT"sv, "\x1b" "&l3A"sv},
    {"\x1b" "E"sv, "\x1b" "(s7B"sv},
    {"\x1b" "F"sv, "\x1b" "(s0B"sv},
    {"\x1b" "N"sv, "\x1b" "&l1L"sv},
    {"\x1b" "O"sv, "\x1b" "&l0L"sv},
    {"\x00\x00"sv, "\x1b" "E" KEVUL_UEL ""sv},                  // end mark
}};
constexpr std::size_t kCondensedOn = 12, kBoldCondensed = 13;

#undef KEVUL_PCL_RESET
#undef KEVUL_PJL
#undef KEVUL_UEL

}  // namespace

void ToPclLine(Library& lib, std::string& line) {
  PclState& st = lib.printer->pclState;
  if (!st.tableBuilt) {
    st.tableBuilt = true;
    if (!line.empty() && line[0] == kEsc) {
      if (line.size() > 1 && (Code(line[1]) == 28 || Code(line[1]) == 30)) st.boldCondensed = true;
      if (line.size() == 2) {
        line.clear();
        return;
      }
    }
  }
  std::string out;
  out.reserve(line.size() + 16);
  const std::string_view in = line;
  std::size_t i = 0;
  while (i < in.size()) {
    if (Code(in[i]) >= ' ') {
      out += in[i++];
      continue;
    }
    const std::string_view rest = in.substr(i);
    bool replaced = false;
    for (std::size_t k = 0; k < kPclTable.size(); ++k) {
      if (!rest.starts_with(kPclTable[k].from)) continue;
      const std::size_t to = k == kCondensedOn && st.boldCondensed ? kBoldCondensed : k;
      out += kPclTable[to].to;
      i += kPclTable[k].from.size();
      replaced = true;
      break;
    }
    if (!replaced) out += in[i++];
  }
  line = std::move(out);
}

}  // namespace kevul
