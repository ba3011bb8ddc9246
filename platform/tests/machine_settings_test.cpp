/*
 * Checks the builder that the tests use to write machine settings as chained calls. Most checks go
 * through what is made from the built Settings, a DosWorld or a headless platform, so they cover
 * the builder's output and its reading together. The last test reads the Settings directly, to see
 * which of several values for one key is kept.
 */
#include "machine_settings.h"

#include <gtest/gtest.h>

#include "platform/dosworld.h"
#include "platform/platform.h"

namespace kevul {
namespace {

using testsupport::MachineSettings;

TEST(MachineSettings, DrivesWithTheirFlagsAndTheCurrentFolder) {
  struct Case {
    char letter;
    unsigned flags;
    bool removable, readOnly, ready;
  };
  // Flags combine with a bitwise or, and each one governs its own answer: E is removable,
  // read-only and absent at once, while D is read-only without being removable.
  const Case cases[] = {
      {'C', testsupport::kFixed, false, false, true},
      {'A', testsupport::kRemovable, true, false, true},
      {'B', testsupport::kRemovable | testsupport::kAbsent, true, false, false},
      {'D', testsupport::kReadOnly, false, true, true},
      {'E', testsupport::kRemovable | testsupport::kReadOnly | testsupport::kAbsent, true, true, false},
  };
  MachineSettings m;
  for (const auto& c : cases) m.Drive(c.letter, std::string("/srv/") + c.letter, c.flags);
  m.Alias('N', 'C').Current("C:\\KEVUL");
  EXPECT_TRUE(m.HasDrives());
  std::vector<std::string> errors;
  const DosWorld w(m.Build(), &errors);
  // Compares with an empty list so that a failure prints the errors themselves.
  EXPECT_EQ(errors, std::vector<std::string>{});
  for (const auto& c : cases) {
    ASSERT_TRUE(w.HasDrive(c.letter)) << c.letter;
    EXPECT_EQ(w.Drive(c.letter)->root, std::string("/srv/") + c.letter);
    EXPECT_EQ(w.Removable(c.letter), c.removable) << c.letter;
    EXPECT_EQ(w.ReadOnly(c.letter), c.readOnly) << c.letter;
    EXPECT_EQ(w.Ready(c.letter), c.ready) << c.letter;
  }
  // Compares pointers: the alias N must lead to the very drive object of C, not to a copy of it.
  EXPECT_EQ(w.Drive('N'), w.Drive('C'));
  EXPECT_EQ(w.CurrentFolderText(), "C:\\KEVUL");
  // Settings other than drives must not count as drives.
  EXPECT_FALSE(MachineSettings().IdleLimit(5).HasDrives());
}

TEST(MachineSettings, HeadlessRunAndPrinters) {
  const auto p = MakeHeadlessPlatform(MachineSettings()
                                          .IdleLimit(7)
                                          .Keys("ab")
                                          .Clock("2026-05-04 03:02:01")
                                          .Printer("LPT1", "file /tmp/lpt1.prn")
                                          .PrinterOffLine("LPT1")
                                          .Printer("PRN", "LPT1")
                                          .Build());
  EXPECT_TRUE(p->setupErrors.empty());
  EXPECT_EQ(p->input()->idleLimit, 7);
  EXPECT_EQ(p->keyboard().Poll(), "a");
  EXPECT_EQ(p->clock().DateText(), "05-04-2026");
  EXPECT_EQ(p->clock().TimeText(), "03:02:01");
  const PrinterConfig* lpt1 = p->dos.Printer(DosDevice::Lpt1);
  ASSERT_NE(lpt1, nullptr);
  // The word "file" chooses the kind of printer and only the rest is its path.
  EXPECT_EQ(lpt1->path, "/tmp/lpt1.prn");
  EXPECT_FALSE(lpt1->ready);
  // PRN is set to another printer's name, so it must share the LPT1 entry, including its off-line
  // state.
  EXPECT_EQ(p->dos.Printer(DosDevice::Prn), lpt1);
}

TEST(MachineSettings, LaterKeysWinAsLaterLinesOfAFile) {
  const MachineSettings more = MachineSettings().Set("machine", "video", "mono").Set("commands", "path", "C:\\DOS");
  // Calls take effect in order across Set, Add and Extra. The video goes from colour to mono
  // through Add, dos from 5.0 to 3.3 through Extra, and the path from C:\DOS to C:\BIN through the
  // last Set.
  const Settings s = MachineSettings()
                         .Set("machine", "video", "colour")
                         .Set("machine", "dos", "5.0")
                         .Add(more)
                         .Extra("[machine]\ndos = 3.3\n")
                         .Set("commands", "path", "C:\\BIN")
                         .Build();
  EXPECT_EQ(s.GetOr("machine", "video", ""), "mono");
  EXPECT_EQ(s.GetOr("machine", "dos", ""), "3.3");
  EXPECT_EQ(s.GetOr("commands", "path", ""), "C:\\BIN");
  // A text without its last line end still ends its line.
  EXPECT_EQ(MachineSettings().Extra("[machine]\nvideo = mono").Set("machine", "dos", "4.0").Build().GetOr("machine", "video", ""),
            "mono");
}

}  // namespace
}  // namespace kevul
