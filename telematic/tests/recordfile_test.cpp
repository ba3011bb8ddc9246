/*
 * Checks RecordFile, which treats a whole file as one record and writes, reads, compares or
 * deletes it according to a mode. Mode and text are passed by reference and carry the outcome
 * back, so the tests look at both as well as at the file itself. The return value reports only
 * errors of the file service: a missing file is not one. Each case gets its own DriveWorld, and no
 * descriptor may stay open after a call.
 */
#include <gtest/gtest.h>

#include <optional>

#include "drive_world.h"
#include "telematic/drives.h"

namespace kevul {
namespace {

using testsupport::DriveWorld;

// Mode and text are given as they go in and as they come back; an `after` without a value means
// that the file must be gone.
struct RecordCase {
  const char* what;
  std::optional<std::string> before;  // content of C:\K\MARK.TMP; nullopt: missing
  int mode;
  std::string text;
  int modeAfter;
  std::string textAfter;
  std::optional<std::string> after;
};

TEST(RecordFile, ModesOnOneRecordFiles) {
  const std::string stars(20, '*');
  // Mode 1 writes, 2 reads, 3 and 7 compare, 0 deletes and -1 only looks. An equal comparison
  // deletes the file and returns mode 0. A missing file empties the text when the mode is not 1,
  // and an empty file is also removed with mode 0. Reading takes as many bytes as the text is
  // long, or 20 for an empty text, and turns control characters into blanks. The literal is split
  // after \x01 because the C would otherwise belong to the hex number.
  const RecordCase cases[] = {
      {"write new", std::nullopt, 1, "ABC", 1, "ABC", "ABC"},
      {"write empty text", std::nullopt, 1, "", 1, stars, stars},
      {"write over a longer file", "ABCDEFGH", 1, "XY", 1, "XY", "XY"},
      {"write over a shorter file", "XY", 1, "ABCDEFGH", 1, "ABCDEFGH", "ABCDEFGH"},
      {"read", "AB\x01" "C\tD", 2, "123456", 2, "AB C D", "AB\x01" "C\tD"},
      {"read as long as the text", "ABCDEFGH", 2, "123", 2, "ABC", "ABCDEFGH"},
      {"read a short file", "AB", 2, "1234", 2, "AB  ", "AB"},
      {"read with an empty text", std::string(20, 'r'), 2, "", 2, std::string(20, 'r'), std::string(20, 'r')},
      {"read missing", std::nullopt, 2, "old", 2, "", std::nullopt},
      {"read empty", "", 2, "old", 0, "", std::nullopt},
      {"compare equal", "SAME", 3, "SAME", 0, "SAME", std::nullopt},
      {"compare equal, mode 7", "SAME", 7, "SAME", 0, "SAME", std::nullopt},
      {"compare different", "SAME", 3, "SOME", 3, "SOME", "SAME"},
      {"compare missing", std::nullopt, 3, "SAME", 3, "", std::nullopt},
      {"compare empty", "", 3, "SAME", 0, "", std::nullopt},
      {"delete", "ANY", 0, "text", 0, "text", std::nullopt},
      {"delete missing", std::nullopt, 0, "text", 0, "", std::nullopt},
      {"nothing", "ANY", -1, "text", -1, "text", "ANY"},
      {"nothing, missing", std::nullopt, -1, "text", -1, "", std::nullopt},
      {"nothing, empty", "", -1, "text", 0, "", std::nullopt},
  };
  for (const auto& c : cases) {
    DriveWorld w;
    w.Folder("c/K");
    if (c.before) w.Write("c/K/MARK.TMP", *c.before);
    w.Write("c/K/MARK.BAK", "kept");
    std::int16_t mode = static_cast<std::int16_t>(c.mode);
    std::string text = c.text;
    EXPECT_EQ(RecordFile(*w.lib, mode, "C:\\K\\MARK.TMP", text), DosError::None) << c.what;
    EXPECT_EQ(mode, c.modeAfter) << c.what;
    EXPECT_EQ(text, c.textAfter) << c.what;
    EXPECT_EQ(w.Exists("c/K/MARK.TMP"), c.after.has_value()) << c.what;
    // The content is read only when the file is there, so a missing file fails once, in the check
    // above.
    if (c.after && w.Exists("c/K/MARK.TMP")) {
      EXPECT_EQ(w.Read("c/K/MARK.TMP"), *c.after) << c.what;
    }
    EXPECT_TRUE(w.Exists("c/K/MARK.BAK")) << c.what << ": a name with an extension deletes only itself";
    EXPECT_EQ(w.files().Descriptors(), 0u) << c.what;
  }
}

// Deleting by a name without an extension takes KEVULERN with every extension, and a closing dot
// counts as none. The equal comparison deletes in the same way. KEVULERNX is a different name and
// stays.
TEST(RecordFile, NameWithoutExtensionDeletesEveryExtension) {
  struct Case {
    int mode;
    const char* text;
    const char* name;
  };
  const Case cases[] = {{0, "", "KEVULERN"}, {3, "C:\\KEVUL errore", "KEVULERN"}, {0, "", "KEVULERN."}};
  for (const auto& c : cases) {
    DriveWorld w;
    w.Write("c/KEVULERN", "C:\\KEVUL errore");
    w.Write("c/KEVULERN.1", "a");
    w.Write("c/KEVULERN.OLD", "b");
    w.Write("c/KEVULERNX", "c");
    std::int16_t mode = static_cast<std::int16_t>(c.mode);
    std::string text = c.text;
    EXPECT_EQ(RecordFile(*w.lib, mode, c.name, text), DosError::None) << c.name << " " << c.mode;
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(w.Exists("c/KEVULERN") || w.Exists("c/KEVULERN.1") || w.Exists("c/KEVULERN.OLD")) << c.name;
    EXPECT_TRUE(w.Exists("c/KEVULERNX")) << c.name;
  }
}

// The old content has 41 characters and the new one 5. The file is deleted before it is written,
// otherwise the old tail would remain, and as the name has no extension KEVULUPM.OLD goes with it.
TEST(RecordFile, WriteOverALongerFileWithoutExtensionMakesItAnew) {
  DriveWorld w;
  w.Write("c/KEVULUPM", "Manutenzione di KEVUL in corso 21-12-2026");
  w.Write("c/KEVULUPM.OLD", "x");
  std::int16_t mode = 1;
  std::string text = "short";
  EXPECT_EQ(RecordFile(*w.lib, mode, "KEVULUPM", text), DosError::None);
  EXPECT_EQ(w.Read("c/KEVULUPM"), "short");
  EXPECT_FALSE(w.Exists("c/KEVULUPM.OLD"));
}

// Drive E: can be read but not written, so the failed write must leave the old content whole.
TEST(RecordFile, FileServiceErrorsReachTheCaller) {
  DriveWorld w;
  w.Write("e/MARK", "old");
  std::int16_t mode = 1;
  std::string text = "new";
  EXPECT_NE(RecordFile(*w.lib, mode, "E:\\MARK", text), DosError::None);  // write-protected
  EXPECT_EQ(w.Read("e/MARK"), "old");
  mode = 2;
  // Three characters, because the length of the text sets how much is read.
  text = "xxx";
  EXPECT_EQ(RecordFile(*w.lib, mode, "E:\\MARK", text), DosError::None);  // reading works there
  EXPECT_EQ(text, "old");
  mode = 1;
  EXPECT_NE(RecordFile(*w.lib, mode, "C:\\NOFOLDER\\MARK", text), DosError::None);
  EXPECT_EQ(w.files().Descriptors(), 0u);
}

}  // namespace
}  // namespace kevul
