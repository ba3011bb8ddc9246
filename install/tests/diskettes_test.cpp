// Diskettes: the second program disk asked for, and a set written on two
// diskettes, with the operator changing the diskette in between.
#include <gtest/gtest.h>

#include <functional>

#include "install/installer.h"
#include "install/phases.h"
#include "install/results.h"
#include "install_world.h"
#include "platform/headless.h"

using namespace kevul;
using namespace kevul::install;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

// Calls the action once, when the message line first shows the text.
void WhenShown(InstallWorld& w, std::string text, std::function<void()> action) {
  VirtualClock* vc = w.platform->virtualClock();
  HeadlessInput* in = w.platform->input();
  // The hook lives on after this function returns and its lambda is not mutable, so the flag sits
  // on the heap, where the lambda can still change it.
  auto done = std::make_shared<bool>(false);
  vc->SetIdleHook([&w, vc, in, text, action, done] {
    // The idle step is handed on to the scripted keys first, then the screen is looked at.
    in->OnIdle(vc->idleStep);
    // The flag is set before the action runs, so an action that idles itself would not be started
    // a second time.
    if (!*done && w.platform->screen.RowText(1).find(text) != std::string::npos) {
      *done = true;
      action();
    }
  });
}

// Puts another diskette in drive A: its host folder changes.
void ChangeDiskette(InstallWorld& w, const std::string& folder) {
  // The folder of the first diskette stays on the host, so a test can still look into "a/" after
  // the change and compare it with the new folder.
  w.Folder(folder);
  w.platform->dos.SetDrive('A', DriveConfig{w.Host(folder), true, false, true, 0});
}

// The first Enter is given with disk 1 still in the drive, which brings up the message the hook
// waits for. The phase then asks again instead of failing.
TEST(Diskettes, TheSecondProgramDiskIsAskedForUntilItIsIn) {
  InstallWorld w({}, "{Wait 0.5}{Enter}");
  w.Write("a/KEDROPIA.EXE", "disk 1");
  w.editor.MapLineBuffer = "A";
  WhenShown(w, "*Disco 2 non inserito", [&] {
    ChangeDiskette(w, "disk2");
    w.Write("disk2/KEVULDP2.ARJ", "disk 2");
    // The key comes last: when the phase reads it, the drive already shows the new folder with the
    // archive in it.
    w.platform->input()->Append(ParseKeyScript("{Enter}"));
  });
  Phase7AskProgramDisk2(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  // The phase turns the drive letter A into the root path the later steps read from.
  EXPECT_EQ(w.shared.InstallSource, "A:\\");
}

// No hook is set here, so the diskette stays as it is and Esc is the answer to the first question.
TEST(Diskettes, EscapeInsteadOfTheSecondDiskCancels) {
  InstallWorld w({}, "{Wait 0.5}{Esc}");
  w.editor.MapLineBuffer = "A";
  Phase7AskProgramDisk2(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kInstallCancelled);
}

TEST(Diskettes, ASetOnTwoDiskettes) {
  InstallWorld w({}, "{Wait 0.2}A{Wait 0.2}{Enter}");
  for (const char* name : {"ARJ.EXE", "UNARJ.EXE", "KEDROPIA.EXE", "INSTALLA.EXE", "KEVUL.EXE", "KEVUL0.EXE",
                           "KEVUL1.EXE", "KEVUL3.EXE", "KEVUL6.EXE", "KEVUL7.EXE", "KEVUL8.EXE", "KEVULMAP.IND",
                           "KEVULPRT.020", "KEVUL.ICO", "KEVULWI.PIF", "KETAB01", "KEVULMAP"})
    w.Write(std::string("c/KEVUL/") + name, std::string("program ") + name);
  // Version 09.02 with a blank second record, so the closing message shows 9.02 and no
  // sub-release. The major number's leading zero becomes a blank, hence the two blanks before it.
  std::string parameters = " 0902NCC";
  parameters.resize(160, ' ');
  w.Write("c/KEVUL/KEVULPAR", parameters);
  w.Write("c/KEVUL/KEVULLAS/PAGE1.LAS", "overlay");
  w.Write("c/KEVUL/KEVULDPF", "\r\nN\r\n");
  w.Write("a/OLD.TXT", "an old file on the diskette");
  // The operator changes the diskette and presses Enter.
  WhenShown(w, "Estrarre il disco 1", [&] {
    // The diskette has to be changed before Enter is added, or the second archive would go onto
    // the first diskette.
    ChangeDiskette(w, "disk2");
    w.platform->input()->Append(ParseKeyScript("{Enter}"));
  });
  const ProgramOutcome out = RunInstaller(*w.lib, "A");
  EXPECT_EQ(out.kind, ProgramOutcome::Kind::End);
  EXPECT_EQ(w.ShownRow(1).substr(32, 44), "Preparazione dischetti KEVUL  9.02 terminata");
  EXPECT_FALSE(w.Exists("a/OLD.TXT")) << "the diskette was formatted";
  for (const char* name : {"KEDROPIA.EXE", "KEVULARJ.EXE", "KEVULDP1.ARJ"}) EXPECT_TRUE(w.Exists(std::string("a/") + name));
  // The two checks on KEVULDP2.ARJ belong together: it must be missing from the first diskette and
  // present on the second, which shows that the set was split.
  EXPECT_FALSE(w.Exists("a/KEVULDP2.ARJ"));
  EXPECT_TRUE(w.Exists("disk2/KEVULDP2.ARJ"));
  // The preparation's marker must be gone after a run that ended well.
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULDPE"));
}

}  // namespace
