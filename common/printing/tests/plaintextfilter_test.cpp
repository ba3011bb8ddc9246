#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/printing/printer.h"
#include "library_fixture.h"

namespace kevul {
namespace {

using testsupport::HeadlessLibrary;

const std::string kEsc = "\x1b";

struct LineCase {
  const char* what;
  std::string in;
  std::string out;
};

struct PlainFixture : HeadlessLibrary {
  PlainFixture() {
    folder.Write("OUT.TXT", "");
    p().files.Open(kPrintChannel, "OUT.TXT", OpenSpec{FileMode::Append});
  }
  std::string Plain(std::string line) {
    PlainTextLine(*lib, line);
    return line;
  }
  // Makes channel 10 hold something, so that no CR LF is put in front.
  void NotEmpty() { p().files.WriteText(kPrintChannel, "x"); }
};

const std::string kRule(80, '\xc4');

TEST(PlainTextLine, FirstLineOfAnEmptyFileAndPageBreaks) {
  PlainFixture f;
  EXPECT_EQ(f.Plain("A\x0c" "B"), "\r\nA\r\n" + kRule + "\r\n\r\nB");
  f.NotEmpty();
  EXPECT_EQ(f.Plain("A\x0c" "B"), "A\r\n" + kRule + "\r\n\r\nB");
}

TEST(PlainTextLine, RemovesControlCodesAndCompletesLineEnds) {
  const std::vector<LineCase> cases = {
      {"ESC 3 takes a parameter", kEsc + "3\x14X", "X"},
      {"ESC C takes a parameter", kEsc + "CBX", "X"},
      {"other ESC sequences are two characters", kEsc + "EX" + kEsc + "F", "X"},
      {"condensed print", "\x0f" "a\x12" "b", "ab"},
      {"CR alone gets a LF", "a\rb\r\n", "a\r\nb\r\n"},
      {"127 becomes ESC", "a\x7f" "b", "a\x1b" "b"},
      {"ESC at the end", "a" + kEsc, "a"},
      {"end mark stays", std::string("a\0\0", 3), std::string("a\0\0", 3)},
      // The steps in their order: a CR gets its LF before ESC "3" takes the
      // CR as its parameter; SI and DC2 go before the ESC sequences; 127
      // becomes ESC after them.
      {"ESC 3 CR X leaves the LF", kEsc + "3\rX", "\nX"},
      {"ESC SI X loses the X", kEsc + "\x0f" "XY", "Y"},
      {"ESC DC2 C is ESC C with its parameter", kEsc + "\x12" "CZW", "W"},
      {"127 stays an ESC", "\x7f" "3X", kEsc + "3X"},
  };
  PlainFixture f;
  f.NotEmpty();
  for (const auto& c : cases) EXPECT_EQ(f.Plain(c.in), c.out) << c.what;
}

TEST(PlainTextLine, MarkerRecordsSetTheModes) {
  const std::string m = "\x87\x87";
  PlainFixture f;
  f.NotEmpty();
  // Markers pass unchanged.
  EXPECT_EQ(f.Plain(m + "\x0c\x1c" + m), m + "\x0c\x1c" + m);
  // Mode 28: form feeds kept, blanks before the last line end trimmed.
  EXPECT_EQ(f.Plain("A  \r\n"), "A\r\n");
  EXPECT_EQ(f.Plain("A\x0c" "B  \r"), "A\r\n\x0c\r\n\r\nB\r\n");
  // The end mark drops what follows the last form feed.
  EXPECT_EQ(f.Plain(std::string("A\x0c" "tail\0\0", 9)), "A\r\n\x0c\r\n\r\n");
  // The end record resets the modes.
  EXPECT_EQ(f.Plain(m + m), m + m);
  EXPECT_EQ(f.Plain("A  \r\n"), "A  \r\n");
  // Mode ESC: no page-break conversion, control codes still removed.
  f.Plain(m + "\x0c\x1b" + m);
  EXPECT_EQ(f.Plain("A\x0c\x0f" "B\r"), "A\x0c" "B\r\n");
  // Mode 29: form feeds kept, blanks left alone.
  f.Plain(m + "\x0c\x1d" + m);
  EXPECT_EQ(f.Plain("A \x0c" "B \r\n"), "A \r\n\x0c\r\n\r\nB \r\n");
}

}  // namespace
}  // namespace kevul
