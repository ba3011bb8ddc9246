/*
 * Pins down how DOS path text is read and where it leads on the host. Most tests are tables of
 * text and expected result for one function: parsing into parts, folding dot parts into a folder,
 * judging host names, matching wildcards and spotting devices. The last test works on disk,
 * building a DosFixture with files and symbolic links and passing each path to Resolve and then
 * Open. The tests share no state, so a table can grow without affecting the others.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dos_fixture.h"
#include "platform/dospath.h"

using namespace kevul;

namespace {

struct ParseCase {
  const char* text;
  DosError error;
  char drive;
  bool fromRoot;
  std::vector<std::string> parts;
  DosDevice device = DosDevice::None;
};

TEST(DosPath, ParsesDrivesSeparatorsAndEightThreeNames) {
  // Parsing keeps "." and ".." as parts; folding them is the work of ApplyComponents. "KEVULARC."
  // loses its empty extension and outer spaces are trimmed, while a space inside a name is an
  // error. "LPT1:" yields a device with drive 0, so its colon is not taken for a drive's.
  const std::vector<ParseCase> cases = {
      {"C:\\KEVUL\\KEVULARC.", DosError::None, 'C', true, {"KEVUL", "KEVULARC"}},
      {"c:kevul.dat", DosError::None, 'C', false, {"KEVUL.DAT"}},
      {"\\ZAZAVE\\", DosError::None, 0, true, {"ZAZAVE"}},
      {"KEVULCOM.USE", DosError::None, 0, false, {"KEVULCOM.USE"}},
      {"  KEVULCOM.USE  ", DosError::None, 0, false, {"KEVULCOM.USE"}},
      {"a/b\\.\\..\\c.txt", DosError::None, 0, false, {"A", "B", ".", "..", "C.TXT"}},
      {"VERYLONGFILENAME.TEXT", DosError::None, 0, false, {"VERYLONG.TEX"}},  // cut as DOS cut it
      {"X:\\", DosError::None, 'X', true, {}},
      {"D:", DosError::None, 'D', false, {}},
      {"LPT1:", DosError::None, 0, false, {"LPT1"}, DosDevice::Lpt1},
      {"prn", DosError::None, 0, false, {"PRN"}, DosDevice::Prn},
      {"C:\\KEVUL\\NUL.TXT", DosError::None, 'C', true, {"KEVUL", "NUL.TXT"}, DosDevice::Nul},
      {"", DosError::BadFileName, 0, false, {}},
      {"   ", DosError::BadFileName, 0, false, {}},
      {"A*.TXT", DosError::BadFileName, 0, false, {}},  // no wildcards outside a search
      {"A.B.C", DosError::BadFileName, 0, false, {}},
      {".TXT", DosError::BadFileName, 0, false, {}},
      {"NAME WITH.SPC", DosError::BadFileName, 0, false, {}},
      {"C:\\X:Y", DosError::BadFileName, 0, false, {}},
      {"A|B", DosError::BadFileName, 0, false, {}},
      {"TAB\tNAME", DosError::BadFileName, 0, false, {}},
      {"1:\\X", DosError::BadFileName, 0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DosPathParts p;
    EXPECT_EQ(ParseDosPath(c.text, p), c.error);
    // After a failed parse the contents of p are left unchecked, so callers should not rely on
    // them.
    if (c.error != DosError::None) continue;
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.fromRoot, c.fromRoot);
    EXPECT_EQ(p.parts, c.parts);
    EXPECT_EQ(p.device, c.device);
  }
  DosPathParts p;
  EXPECT_EQ(ParseDosPath("C:\\ZAZAVE\\KEVULDP?.ARJ", p, true), DosError::None);
  EXPECT_EQ(p.parts.back(), "KEVULDP?.ARJ");
  EXPECT_EQ(ParseDosPath("C:\\ZA*\\KEVULDP?.ARJ", p, true), DosError::BadFileName);  // only in the last part
}

TEST(DosPath, DotDotNeverLeavesTheRoot) {
  std::vector<std::string> folder = {"KEVUL"};
  // The first ".." removes KEVUL, the next two find an empty list and do nothing, "." is skipped,
  // and ETC and X are appended.
  ApplyComponents(folder, {"..", "..", "..", "ETC", ".", "X"});
  EXPECT_EQ(folder, (std::vector<std::string>{"ETC", "X"}));
}

TEST(DosPath, HostNamesVisibleToDos) {
  // A typed "KEVULARC." parses, yet a host file spelled with a trailing dot stays hidden. The
  // "\x8A" literal is split because a hex escape takes all hex digits after it and would swallow
  // both Cs.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"KEVULARC", true},   {"kevul.dat", true},   {"Ab.C", true},       {"LONGERNAME.TXT", false},
      {"A.TEXT", false},    {".hidden", false},    {"two.dots.x", false}, {"with space", false},
      {"FILE.", false},     {"ZAZAVE", true},      {"\x8A" "CC.TXT", true},
  };
  for (const auto& [name, visible] : cases) EXPECT_EQ(IsDosSpelling(name), visible) << name;
}

TEST(DosPath, WildcardsMatchFieldByField) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Name and extension are matched separately, so "*" alone requires an empty extension. A "?"
  // matches nothing only once the field has run out: in "A?C" against "AC" it consumes the C,
  // leaving the pattern's C unmatched.
  const std::vector<Case> cases = {
      {"*.*", "KEVULARC", true},         {"*.*", "KEVULCOM.USE", true},    {"*", "KEVULARC", true},
      {"*", "KEVULCOM.USE", false},      {"KEVULER*", "KEVULER1", true},   {"KEVULER*", "KEVULER1.TMP", false},
      {"KEVULER*", "KEVULER", true},     {"KEVULDP?.ARJ", "KEVULDP1.ARJ", true},
      {"KEVULDP?.ARJ", "KEVULDP.ARJ", true},  // "?" also matches no character
      {"KEVULDP?.ARJ", "KEVULDP1.EXE", false}, {"KEVUL*.EXE", "KEVUL8.EXE", true},
      {"KE*X.EXE", "KEVUL8.EXE", true},  // after "*" the rest of the name is not looked at
      {"*.TMP", "KEVULUPM.TMP", true},   {"*.TMP", "KEVULUPM.TM", false},  {"KEVULUP*.TMP", "KEVULUP.TMP", true},
      {"A?C", "ABC", true},              {"A?C", "AC", false},             {"*.A?", "X.A", true},
      {"*.*", ".", true},                {"*", "..", true},                {"A*", ".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(DosPath, DeviceNames) {
  // The part before the dot decides and must match whole: "nul.txt" is a device, "NULL" and
  // "PRNFILE" are not.
  const std::vector<std::pair<const char*, DosDevice>> cases = {
      {"LPT1:", DosDevice::Lpt1}, {"lpt2", DosDevice::Lpt2}, {"LPT3.PRN", DosDevice::Lpt3},
      {"PRN", DosDevice::Prn},    {"NUL", DosDevice::Nul},   {"nul.txt", DosDevice::Nul},
      {"CON:", DosDevice::Con},   {"AUX", DosDevice::Aux},   {"COM1", DosDevice::Com},
      {"LPT4", DosDevice::None},  {"NULL", DosDevice::None}, {"CONFIG.SYS", DosDevice::None},
      {"LPT", DosDevice::None},   {"PRNFILE", DosDevice::None},
  };
  for (const auto& [name, dev] : cases) EXPECT_EQ(DeviceOf(name), dev) << name;
}

// Every escape attempt lands inside drive C:'s folder, never beside it.
TEST(DosPath, NoPathLeavesItsDrive) {
  kevul::testing::DosFixture fx;
  fx.dir.Write("OUTSIDE.TXT", "secret");
  fx.WriteC("KEVUL/INSIDE.TXT", "x");
  // This link points at the folder above drive C:'s, so following it would reach OUTSIDE.TXT.
  std::filesystem::create_directory_symlink(fx.dir.path(), fx.Host("LINKOUT"));
  std::filesystem::create_symlink(fx.dir.File("OUTSIDE.TXT"), fx.Host("KEVUL/LINK.TXT"));
  const std::string root = fx.dir.File("c");
  const std::vector<std::pair<const char*, DosError>> cases = {
      {"..\\OUTSIDE.TXT", DosError::None},
      {"C:\\..\\..\\..\\OUTSIDE.TXT", DosError::None},
      {"C:\\KEVUL\\..\\..\\OUTSIDE.TXT", DosError::None},
      {"/../OUTSIDE.TXT", DosError::None},
      {"C:..\\..\\OUTSIDE.TXT", DosError::None},
      {"C:\\LINKOUT\\OUTSIDE.TXT", DosError::PathNotFound},  // host links are not DOS folders
      {"C:\\KEVUL\\LINK.TXT", DosError::None},
      {"C:\\KEVUL\\...\\X", DosError::BadFileName},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    ResolvedPath p;
    // A missing last part is no error for Resolve, which reports it through exists; Open turns it
    // into FileNotFound. For "C:\KEVUL\..\..\OUTSIDE.TXT" the second ".." has no effect, so the
    // file is sought directly in "c".
    ASSERT_EQ(fx.files.Resolve(text, p), error);
    if (error != DosError::None) continue;
    EXPECT_EQ(p.hostDir.compare(0, root.size(), root), 0) << p.hostDir;
    EXPECT_FALSE(p.exists);  // OUTSIDE.TXT is not there, LINK.TXT is not a file of DOS
    EXPECT_EQ(fx.files.Open(1, text, OpenSpec{FileMode::Input}), DosError::FileNotFound);
  }
  EXPECT_EQ(fx.dir.Read("OUTSIDE.TXT"), "secret");
}

}  // namespace
