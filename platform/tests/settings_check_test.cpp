// Every line of the machine settings that is not understood is reported
// with its line number; drives that may well be empty are let be.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/settings_check.h"
#include "temp_dir.h"

using namespace kevul;

namespace {

struct BadLine {
  const char* text;      // "@DIR@" stands for a folder that is there
  const char* reported;  // the one problem, as reported
};

// Each text has exactly one line that is not understood.
const BadLine kBadLines[] = {
    {"[machine]\nthis is garbage\n", "line 2: expected key = value"},
    {"video = mono\n", "line 1: key outside a section"},
    {"[machine]\n[headless\nvideo = mono\n", "line 2: a section heading without its ]"},
    {"[ ]\n", "line 1: a section heading without a name"},
    {"[machine]\nvideo = col\x01our\n", "line 2: not text (control characters or bytes that are no UTF-8)"},
    {"[machine]\n\xff\xfe = \x80\n", "line 2: not text (control characters or bytes that are no UTF-8)"},
    {"# colours\n[colours]\nfg = 7\n", "line 2: unknown section [colours]"},
    {"[machine]\nvideo = colour\nturbo = yes\n", "line 3: unknown key turbo in [machine]"},
    {"[machine]\nvideo = purple\n", "line 2: video must be colour or mono, not purple"},
    {"[machine]\ndiskettes = 9\n", "line 2: diskettes must be a number from 0 to 4, not 9"},
    {"[machine]\ndiskettes = two\n", "line 2: diskettes must be a number from 0 to 4, not two"},
    {"[machine]\ndos = six\n", "line 2: dos must be a version like 6.22, not six"},
    {"[machine]\ndos = 6.22.1\n", "line 2: dos must be a version like 6.22, not 6.22.1"},
    {"[machine]\npalette = maybe\n", "line 2: palette must be yes or no, not maybe"},
    {"[machine]\nmouse = maybe\n", "line 2: mouse must be yes or no, not maybe"},
    {"[machine]\nsound = loud\n", "line 2: sound must be one of bell, silent, not loud"},
    {"[machine]\nwindows = 3.1\n", "line 2: windows must be none, 95, 98, me, nt, 2000, xp, vista or 7, not 3.1"},
    {"[drives]\nC = @DIR@/nowhere\n", "line 2: drive C: the folder @DIR@/nowhere is not there"},
    {"[drives]\nC = @DIR@, turbo\n", "line 2: drive C: unknown flag turbo"},
    {"[drives]\nC = @DIR@\n1 = @DIR@\n", "line 3: unknown key 1 in [drives]"},
    {"[drives]\nC = @DIR@\nN = Q:\n", "line 3: drive N is another name of a drive that is not set"},
    {"[drives]\nC = @DIR@\ncurrent = Q:\\NOWHERE\n", "line 3: current = Q:\\NOWHERE is not a folder of a drive that is set"},
    {"[drives]\nC = @DIR@\ncurrent = C:\\NOWHERE\n", "line 3: current = C:\\NOWHERE: the folder C:\\NOWHERE is not there"},
    {"[printers]\nLPT1 = fax\n", "line 2: lpt1 must be file <path>, device <path> or command <program> <arguments>"},
    {"[printers]\nLPT4 = file x\n", "line 2: unknown key lpt4 in [printers]"},
    {"[printers]\nLPT1 = file x\nLPT1.ready = perhaps\n", "line 3: lpt1.ready must be yes or no, not perhaps"},
    {"[printers]\nPRN = COM1\n", "line 2: PRN must name LPT1, LPT2 or LPT3"},
    {"[commands]\npath = C:\\DOS;C:\\A*B\n", "line 2: path: C:\\A*B is no DOS folder"},
    {"[commands]\nwin.word = writer\n",
     "line 2: unknown key win.word in [commands] (a program's name, with .wait, or path or missing)"},
    {"[commands]\nwinword = writer\nwinword.wait = sometimes\n", "line 3: winword.wait must be yes or no, not sometimes"},
    {"[commands]\nwinword =\n", "line 2: winword names no host program"},
    {"[programs]\nkevul1 =\n", "line 2: kevul1 is empty"},
    {"[programs]\nnot a name = x\n", "line 2: unknown key not a name in [programs] (a program's name, or dir)"},
    {"[headless]\nidle-limit = -5\n", "line 2: idle-limit must be a number from 0 to 1000000, not -5"},
    {"[headless]\nidle-limit = 99999999\n", "line 2: idle-limit must be a number from 0 to 1000000, not 99999999"},
    {"[headless]\nclock = 2026-13-01\n", "line 2: clock must be YYYY-MM-DD HH:MM:SS, not 2026-13-01"},
    {"[headless]\nclock = 2026-12-21 09:00 tomorrow\n",
     "line 2: clock must be YYYY-MM-DD HH:MM:SS, not 2026-12-21 09:00 tomorrow"},
    {"[headless]\ndump-attributes = some\n", "line 2: dump-attributes must be yes or no, not some"},
    {"[headless]\nkeys = ab{Foo}c\n", "line 2: keys: unknown key in key script: {Foo}"},
    {"[headless]\nkeys = {F13}\n", "line 2: keys: unknown key in key script: {F13}"},
    {"[headless]\nkeys = {#256}\n", "line 2: keys: unknown key in key script: {#256}"},
    {"[headless]\nkeys = {Wait 9223000000000}\n",
     "line 2: keys: bad {Wait} in key script (0 to 1000000 seconds): {Wait 9223000000000}"},
    {"[headless]\nkeys = {Wait -1}\n", "line 2: keys: bad {Wait} in key script (0 to 1000000 seconds): {Wait -1}"},
    {"[headless]\nkeys = {Wait nan}\n", "line 2: keys: bad {Wait} in key script (0 to 1000000 seconds): {Wait nan}"},
    {"[headless]\nkeys = {Wait 3s}\n", "line 2: keys: bad {Wait} in key script (0 to 1000000 seconds): {Wait 3s}"},
    {"[headless]\nkeys = {Move 7,2147483647}\n",
     "line 2: keys: bad mouse position in key script (row 1 to 25, column 1 to 80): {Move 7,2147483647}"},
    {"[headless]\nkeys = {Click 0,5}\n",
     "line 2: keys: bad mouse position in key script (row 1 to 25, column 1 to 80): {Click 0,5}"},
    {"[headless]\nkeys = {Release 3}\n", "line 2: keys: a release takes no position in key script: {Release 3}"},
    {"[headless]\nkeys = {Enter\n", "line 2: keys: unclosed { in key script"},
};

// Puts the real folder in place of the mark, in settings texts and expected messages alike,
// because some messages repeat the path. The text is taken by value, so the table's entry stays as
// it is; a text without the mark comes back unchanged.
std::string WithDir(std::string text, const std::string& dir) {
  // The search starts again from the front after a replacement, so a folder name that itself held
  // the mark would keep this loop going for ever. The 5 is the length of the mark.
  for (auto at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@")) text.replace(at, 5, dir);
  return text;
}

// Gathers the problems of both stages in one list: first what parsing finds, then what the check
// of the parsed settings finds. The tests compare the whole list, so order counts as well as
// wording. The names in own are sections that belong to the calling program and are accepted as
// known.
std::vector<std::string> Problems(const std::string& text, const std::vector<std::string>& own = {}) {
  std::vector<std::string> errors;
  const Settings s = Settings::Parse(text, &errors);
  // The check runs even when parsing has reported something, so a line refused by the parser must
  // not lead to a second message here.
  for (auto& e : CheckMachineSettings(s, own)) errors.push_back(std::move(e));
  return errors;
}

// The temporary folder lives through the whole loop. Entries such as the one with the flag turbo
// need it to be there, or the missing folder would be a problem of its own.
TEST(SettingsCheck, EveryLineNotUnderstoodIsReportedWithItsNumber) {
  testsupport::TempDir dir;
  for (const auto& c : kBadLines) {
    const std::string text = WithDir(c.text, dir.path().string());
    SCOPED_TRACE(text);
    // Comparing with a list of one also fails when a bad line is reported twice or a good line
    // beside it is reported.
    EXPECT_EQ(Problems(text), std::vector<std::string>{WithDir(c.reported, dir.path().string())});
  }
}

// One large text uses many accepted forms at once: names in mixed case, values at the edge of
// their range such as diskettes = 0 and {Click 25,80}, a wait of 3.5 seconds, and a clock with and
// without a time.
TEST(SettingsCheck, WhatIsUnderstoodPassesAndEmptyDrivesMayBeMissing) {
  testsupport::TempDir dir;
  // C: is neither removable nor absent, so its folder and the current folder KEVUL have to exist.
  // The folders of A:, B: and E: are left out on purpose; their flags excuse them.
  std::filesystem::create_directories(dir.path() / "c" / "KEVUL");
  std::filesystem::create_directories(dir.path() / "bin");
  // The program kevul8 points to a file that is not made in bin, and that gives no problem. The
  // clock is set twice, which is none either.
  const std::string all = WithDir(
      "# the machine of the office\n"
      "; with every section\n"
      "[Machine]\n"
      "video = Mono\ndiskettes = 0\ndos = 5.0\nsound = silent\npalette = no\nmouse = yes\nwindows = XP\n"
      "ver = MS-DOS Version 5.00\ncmd-ver = Microsoft Windows XP\n"
      "[programs]\ndir = @DIR@/bin\nkevul8 = @DIR@/bin/kevul8\n"
      "[drives]\nC = @DIR@/c\n"
      "A = @DIR@/diskette, removable\n"
      "B = @DIR@/other-diskette, removable, absent\n"
      "E = @DIR@/usb, absent\n"
      "D = @DIR@/c, read-only\n"
      "N = C:\n"
      "current = C:\\KEVUL\n"
      "[printers]\nLPT1 = file spool/lpt1.prn\nLPT2 = command lpr -P \"office laser\"\nLPT2.ready = no\nPRN = LPT2\n"
      "[commands]\npath = C:\\DOS;C:\\WINDOWS\nmissing = ATTRIB\nWINWORD = libreoffice --writer\nWINWORD.wait = no\n"
      "[headless]\nkeys = 12{Enter}{F6}{S-F10}{Click 25,80}{Wait 3.5}{#27}{{è{Esc}\nclock = 2026-12-21 09:00:00\n"
      "dump = screens.txt\ndump-attributes = yes\nidle-limit = 600\nmouse = no\n"
      "[headless]\n"  // a section named again goes on
      "clock = 2026-12-21\n",
      dir.path().string());
  EXPECT_EQ(Problems(all), std::vector<std::string>{});
  // The current folder of a drive that may be empty is not looked for.
  EXPECT_EQ(Problems(WithDir("[drives]\nA = @DIR@/none, removable\ncurrent = A:\\SAVE\n", dir.path().string())),
            std::vector<std::string>{});
  // A program's own section holds what the program makes of it.
  EXPECT_EQ(Problems("[test]\nmode = any\n", {"test"}), std::vector<std::string>{});
  EXPECT_EQ(Problems("[test]\nmode = any\n"), std::vector<std::string>{"line 1: unknown section [test]"});
}

TEST(SettingsCheck, ManyProblemsAreEachReported) {
  EXPECT_EQ(Problems("[machine]\nvideo = purple\n[x]\n[machine]\nturbo = 1\n"),
            (std::vector<std::string>{"line 2: video must be colour or mono, not purple", "line 3: unknown section [x]",
                                      "line 5: unknown key turbo in [machine]"}));
}

// Settings read and written back read the same, and give no new problem.
TEST(SettingsCheck, SettingsRoundTripThroughTheirText) {
  // Awkward but accepted spellings: blanks around names, a second = inside a value, a ] inside a
  // heading, an empty section and a section that comes twice. Only the parser sees them, so
  // unknown sections such as [empty] do no harm here.
  const char* texts[] = {
      "[ Machine ]\n Video=mono \n[headless]\nkeys = a = b\n",
      "[a]b]\nx y = z  w\n[empty]\n",
      "[drives]\nC = c\n[drives]\ncurrent = C:\\\n",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    std::vector<std::string> first, second;
    const Settings s = Settings::Parse(t, &first);
    // Stops here on a parse problem, since a round trip of a text that was not understood would
    // prove nothing.
    ASSERT_EQ(first, std::vector<std::string>{});
    const Settings again = Settings::Parse(s.Serialize(), &second);
    EXPECT_EQ(second, std::vector<std::string>{});
    // The two written texts are compared, not the first with the source, because writing may
    // change the layout. Once written, the text must stay the same when read and written again.
    EXPECT_EQ(again.Serialize(), s.Serialize());
  }
}

}  // namespace
