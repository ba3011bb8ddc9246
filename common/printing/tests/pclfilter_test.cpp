/*
 * Checks ToPclLine, which rewrites the control codes of a print line in place into PCL sequences.
 * The library remembers whether a first line has been seen: that line chooses the font that
 * condensed print uses later, and a job start standing alone in it yields nothing. So one test
 * sends a plain first line before its cases, and the other takes a new library for each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/printing/printer.h"
#include "library_fixture.h"

namespace kevul {
namespace {

using namespace std::string_view_literals;
using testsupport::HeadlessLibrary;

const std::string kEsc = "\x1b";
// ESC E comes first because it puts the printer back to its defaults and would undo the settings
// if it were sent after them.
const std::string kReset = kEsc + "E" + kEsc + "&u600D" + kEsc + "&l0O" + kEsc + "&l1X" + kEsc + "&l1H" + kEsc +
                           "&l26A" + kEsc + "&l0E";
// A printer reads PJL after the sequence in kUel, which is why the job starts below expect kUel
// before this text. The last line hands over to PCL, so kReset can follow.
const std::string kPjl =
    "@PJL SET PAGEPROTECT=OFF\r\n@PJL SET RET=MEDIUM\r\n@PJL SET IMAGEADAPT=OFF\r\n@PJL SET ECONOMODE=OFF\r\n"
    "@PJL ENTER LANGUAGE=PCL\r\n";
const std::string kUel = kEsc + "%-12345X";
const std::string kCondensed = kEsc + "(1U" + kEsc + "(s0p17.20h8.5v0s1b0T" + kEsc + "(12U" + kEsc + "&k6.95H";
const std::string kBoldCondensed = kEsc + "(1U" + kEsc + "(s4102t1b0s17.20h0P" + kEsc + "(12U" + kEsc + "&k6.95H";
const std::string kNormal = kEsc + "(1U" + kEsc + "(s0p10.00h12.00v0s0b3T" + kEsc + "(12U" + kEsc + "&k11.5H";

std::string Pcl(HeadlessLibrary& h, std::string line) {
  ToPclLine(*h.lib, line);
  return line;
}

struct PclCase {
  const char* what;
  std::string in;
  std::string out;
};

// Some codes have no counterpart here and vanish, as underline does with its parameter. Two NULs
// are the end mark and become a reset plus kUel, while a single NUL passes.
TEST(ToPclLine, TranslatesEachSequenceAfterTheFirstLine) {
  const std::vector<PclCase> cases = {
      {"line ends and bold", "\r\nA" + kEsc + "EB" + kEsc + "F", "\r\nA" + kEsc + "(s7BB" + kEsc + "(s0B"},
      {"end mark", std::string("X\0\0", 3), "X" + kEsc + "E" + kUel},
      {"removed codes", "\a\t\x0e\x14\x18" "A", "A"},
      {"vertical tab is a line feed", "\x0b\x0c\r", "\n\x0c\r"},
      {"condensed on and off", "\x0f" "a\x12" "b", kCondensed + "a" + kNormal + "b"},
      {"bold condensed", "\x13", kBoldCondensed},
      {"underline", kEsc + "-\x01u" + kEsc + std::string("-\0v", 3), "uv"},
      {"line spacing", kEsc + "2" + kEsc + "3\x01" + kEsc + "3$" + kEsc + "+<",
       kEsc + "&k0G" + kEsc + "&k1G" + kEsc + "&k1G"},
      {"page lengths", kEsc + std::string("C\0\x0b", 3) + kEsc + std::string("C\0\x0e", 3) + kEsc + "CB" + kEsc +
                           "CE" + kEsc + "CF" + kEsc + "CH" + kEsc + "CT",
       kEsc + "&l2A" + kEsc + "&l3A" + kEsc + "&l2A" + kEsc + "&l26A" + kEsc + "&l26A" + kEsc + "&l26A" + kEsc +
           "&l3A"},
      {"skip perforation", kEsc + "N" + kEsc + "O", kEsc + "&l1L" + kEsc + "&l0L"},
      {"job starts inside a line", kEsc + "\x1e" "A" + kEsc + "\x1c",
       kReset + "A" + kUel + kPjl + kReset},
      {"job start with two escapes", kEsc + kEsc, kUel + kUel + kPjl + kReset},
      {"unknown sequences pass", kEsc + "Q\x01\xff", kEsc + "Q\x01\xff"},
      {"a lone NUL passes", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  HeadlessLibrary h;
  Pcl(h, "first");
  for (const auto& c : cases) EXPECT_EQ(Pcl(h, c.in), c.out) << c.what;
}

// The choice made by the first line shows only when 0x0F asks for condensed print. FS or RS after
// ESC gives the bold font; GS, or plain text with no job start, gives the other. With text behind
// it the RS start is not swallowed: kReset goes out before the A.
TEST(ToPclLine, FirstLineChoosesTheCondensedFontAndAJobStartAloneVanishes) {
  struct Case {
    std::string first, firstOut, condensedOut;
  };
  const std::vector<Case> cases = {
      {kEsc + "\x1c", "", kBoldCondensed},
      {kEsc + "\x1e", "", kBoldCondensed},
      {kEsc + "\x1d", "", kCondensed},
      {kEsc + "\x1e" "A", kReset + "A", kBoldCondensed},
      {"A", "A", kCondensed},
  };
  for (const auto& c : cases) {
    HeadlessLibrary h;
    EXPECT_EQ(Pcl(h, c.first), c.firstOut);
    EXPECT_EQ(Pcl(h, "\x0f"), c.condensedOut);
  }
}

}  // namespace
}  // namespace kevul
