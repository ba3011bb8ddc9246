/*
 * Checks ReadViewLine, which steps through a text file line by line in both directions. A call
 * with position -1 starts a reader, and its number argument is then the file number; in later
 * calls the same argument is the count of lines to move, negative for backward and 0 to read
 * again. Position is the byte where the line starts, counted from 1. The place reached is kept
 * with the library, so each Reader here owns its own.
 */
#include <gtest/gtest.h>

#include "common/engine/viewline.h"
#include "library_fixture.h"

using namespace kevul;
using testsupport::HeadlessLibrary;

namespace {

// A reader on a text file of drive C:, opened for byte-addressed reading.
struct Reader {
  explicit Reader(const std::string& content, int number = 3) {
    h.folder.Write("TEXT.TXT", content);
    EXPECT_EQ(h.p().files.Open(number, "C:\\TEXT.TXT", {FileMode::Binary, Access::Read, Share::DenyNone, 1}),
              DosError::None);
    std::int16_t n = static_cast<std::int16_t>(number);
    double pos = -1;
    std::string none;
    // Starts the reader on the file; without this call the counts given to Move would have no file
    // to work on.
    ReadViewLine(*h.lib, n, pos, none);
  }
  std::string Move(int count) {
    std::int16_t n = static_cast<std::int16_t>(count);
    ReadViewLine(*h.lib, n, position, line);
    return line;
  }
  HeadlessLibrary h;
  double position = 0;
  std::string line;
};

const std::string kEnd(1, kEndOfFileMark);

}  // namespace

TEST(ReadViewLine, ForwardThroughAFileThenTheEndMark) {
  // "one" and "two" take five bytes each with their line ends, so the lines start at bytes 1, 6
  // and 11 and the file is 17 bytes long.
  Reader r("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(r.Move(1), "one");
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(r.Move(1), "two");
  EXPECT_EQ(r.position, 6);
  EXPECT_EQ(r.Move(1), "three");
  EXPECT_EQ(r.Move(1), kEnd);
  EXPECT_EQ(r.position, 17);  // the file's length
  EXPECT_EQ(r.Move(1), kEnd) << "the end stays the end";
  EXPECT_EQ(r.Move(-1), "three") << "back from the end gives the last line";
  EXPECT_EQ(r.Move(-1), "two");
  EXPECT_EQ(r.Move(-1), "one");
  EXPECT_EQ(r.Move(-1), "one") << "nothing before the first line";
  EXPECT_EQ(r.Move(2), "three");
}

TEST(ReadViewLine, CountsPositionsAndRereads) {
  Reader r("aa\r\nbbb\r\ncccc\r\n");
  EXPECT_EQ(r.Move(3), "cccc");
  EXPECT_EQ(r.position, 10);
  EXPECT_EQ(r.Move(0), "cccc");
  EXPECT_EQ(r.Move(-2), "aa");
  // A new positive position: no current line there, so one line forward
  // gives the line that starts there.
  r.position = 5;
  // Byte 5 follows the four bytes of "aa" and its line end. Moving on from a current line there
  // would give "cccc" instead.
  EXPECT_EQ(r.Move(1), "bbb");
  r.line.clear();
  EXPECT_EQ(r.Move(0), "") << "an empty line argument stays empty";
}

TEST(ReadViewLine, StartWithACurrentLineSkipsIt) {
  Reader r("aa\r\nbbb\r\n");
  std::int16_t file = 3;
  double pos = -1;
  std::string current = "aa";
  // A line passed in at the start counts as already shown, so the first move goes to the second
  // line.
  ReadViewLine(*r.h.lib, file, pos, current);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(r.Move(1), "bbb");
}

TEST(ReadViewLine, FormFeedsAreRemovedButStillCounted) {
  // The form feed is dropped from the text but still takes up a byte: "next" starts at 12. Left
  // uncounted, it would put the next read at 11, on the line feed.
  Reader r("\x0cpage two\r\nnext\r\n");
  EXPECT_EQ(r.Move(1), "page two");
  EXPECT_EQ(r.Move(1), "next");
}

TEST(ReadViewLine, LongLinesAreCutAndReadOn) {
  const std::string longLine(300, 'x');
  Reader r(longLine + "\r\nafter\r\n");
  EXPECT_EQ(r.Move(1), std::string(251, 'x'));
  EXPECT_EQ(r.Move(1), std::string(49, 'x')) << "the rest of the line, nothing skipped";
  EXPECT_EQ(r.Move(1), "after");
}

TEST(ReadViewLine, DamagedAndUnusualEndings) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;  // forward from the start, end mark last
  };
  // The character after each \x1a must not be a hex digit, or C++ would read it as part of the
  // escape; that is why z follows it here.
  const Case cases[] = {
      {"empty file", "", {kEnd}},
      {"last line without line end", "a\r\nlast", {"a", "last", kEnd}},
      {"Ctrl-Z after the last line", "a\r\nb\r\n\x1a", {"a", "b", kEnd}},
      {"Ctrl-Z inside a line ends the text", "a\r\nb\x1azzz\r\nc\r\n", {"a", "b", kEnd}},
      {"bare LF line ends", "a\nb\n", {"a", "b", kEnd}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x", kEnd}},
      {"lone CR stays in the line", "a\rb\r\n", {"a\rb", kEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader r(c.content);
    for (const std::string& want : c.lines) EXPECT_EQ(r.Move(1), want);
  }
}

TEST(ReadViewLine, AFileThatIsNotOpenReadsAsEnded) {
  HeadlessLibrary h;
  std::int16_t n = 9;
  double pos = -1;
  std::string line;
  ReadViewLine(*h.lib, n, pos, line);
  n = 1;
  ReadViewLine(*h.lib, n, pos, line);
  EXPECT_EQ(line, kEnd);
  n = -1;
  ReadViewLine(*h.lib, n, pos, line);
  EXPECT_EQ(line, kEnd);
}

TEST(ReadViewLine, TwoReadersOfTwoProgramsDoNotMeet) {
  Reader a("a1\r\na2\r\n");
  Reader b("b1\r\nb2\r\n");
  EXPECT_EQ(a.Move(1), "a1");
  EXPECT_EQ(b.Move(2), "b2");
  EXPECT_EQ(a.Move(1), "a2");
}
