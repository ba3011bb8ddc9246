#include <gtest/gtest.h>

#include <set>

#include "install/phases.h"
#include "install/results.h"
#include "install_world.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::install;
using namespace kevul::literals;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

// A parameter record naming the drives in its columns 7, 8 and 9.
std::string Parameters(std::string_view drives) {
  std::string r = "X0902X" + std::string(drives);
  r.resize(160, ' ');
  return r;
}

// Keys of the script, each after a pause in which the screen is looked at.
std::string Paced(std::string_view keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out += "{Wait 0.1}";
    if (keys[i] == '{') {
      const std::size_t close = keys.find('}', i);
      out += std::string(keys.substr(i, close - i + 1));
      i = close;
    } else {
      out += keys[i];
    }
  }
  return out;
}

// Phase 3 on a machine with the fixed drives given; the texts the message
// line showed are kept.
class TargetChoice {
 public:
  TargetChoice(std::string_view fixedDrives, std::string_view keys, MachineSettings more = {})
      : w(std::move(more), Paced(keys), fixedDrives) {
    VirtualClock* vc = w.platform->virtualClock();
    HeadlessInput* in = w.platform->input();
    vc->SetIdleHook([this, vc, in] {
      in->OnIdle(vc->idleStep);
      const std::string line = w.platform->screen.RowText(1).substr(32);
      if (line.find_first_not_of(' ') != std::string::npos) messages.insert(line.substr(0, line.find_last_not_of(' ') + 1));
    });
    w.shared.CurrentProgram = 1;
  }
  std::int16_t Run() {
    w.editor.MapLineBuffer = "A";
    Phase3ChooseTarget(*w.lib);
    return w.shared.StatusCode;
  }
  bool Said(const std::string& text) const { return messages.contains(text); }
  std::string Panel(int row) const { return w.Row(row).substr(60, 14); }

  InstallWorld w;
  std::set<std::string> messages;
};

TEST(TargetChoice, TwoEmptyDrivesProposeCAndTakeItWithEnter) {
  TargetChoice t("D", "{Enter}");
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.Panel(4), "C,D           ");
  EXPECT_EQ(t.Panel(5), "nessuna       ");
  EXPECT_TRUE(t.Said(std::string("Impostare l'unità e Invio. ESC per rinunciare"_cp)));
  EXPECT_EQ(t.w.platform->dos.CurrentFolderText(), "C:\\KEVUL");
  EXPECT_EQ(t.w.editor.UpdateFlag, 0) << "a new installation";
  EXPECT_EQ(t.w.editor.CharWork, "C,D");
  EXPECT_EQ(t.w.editor.SpoolPath, "C");
  EXPECT_EQ(t.w.Read("c/KEVUL/KEVULUPM.TMP").substr(0, 46), "Manutenzione di KEVUL in corso 27/12/26 09:05:");
  EXPECT_EQ(t.w.Read("c/KEVUL/KEVULERI").substr(0, 33), "C:\\KEVUL errore aggiornam.KEVUL 2");
  EXPECT_FALSE(t.w.Exists("c/~~.TMP/KEVULDRX.TMP")) << "the probes are gone";
  EXPECT_FALSE(t.w.Exists("d/~~.TMP/KEVULDRX.TMP"));
  // The panel of a new installation says so.
  EXPECT_NE(t.w.Row(2).find("Installazione KEVUL"), std::string::npos);
}

TEST(TargetChoice, ANetworkNameOfCIsTheDiskToUse) {
  TargetChoice t("", "{Enter}", MachineSettings().Alias('F', 'C'));
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.Panel(4), "F             ");
  EXPECT_EQ(t.w.platform->dos.CurrentFolderText(), "F:\\KEVUL");
}

TEST(TargetChoice, ABackupDriveIsNeitherProposedNorTakenAndANewLetterNeedsTwoEnters) {
  TargetChoice t("D", "D{Enter}{Enter}C{Enter}{Enter}");
  t.w.Write("c/KEVUL/KEVULPAR", Parameters("CCD"));
  t.w.Write("d/KEVUL/KEVULPAR", Parameters("CCD"));
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.Panel(5), "C,D           ");
  EXPECT_EQ(t.w.Row(7).substr(60, 14), "_            ]") << "the backup is not offered for removal";
  EXPECT_TRUE(t.Said("*Disco di salvataggio!"));
  EXPECT_EQ(t.w.platform->dos.CurrentFolderText(), "C:\\KEVUL");
  EXPECT_EQ(t.w.editor.UpdateFlag, -1) << "an update";
  EXPECT_TRUE(t.w.Exists("d/KEVUL/KEVULPAR")) << "the backup stays";
}

TEST(TargetChoice, RemovingTheTargetWithAnotherOneIsAnUninstallation) {
  // A field ends by itself when its last character is typed: the value is
  // shown back, and Enter takes it.
  TargetChoice t("DE", "{Enter}D,E{Enter}S{Enter}S{Enter}");
  for (const char* d : {"c", "d", "e"}) t.w.Write(std::string(d) + "/KEVUL/KEVULPAR", Parameters("   "));
  t.w.Write("d/KEVUL1.BAT", "rem");
  EXPECT_EQ(t.Run(), result::kUninstallDone);
  EXPECT_FALSE(t.w.Exists("d/KEVUL/KEVULPAR"));
  EXPECT_FALSE(t.w.Exists("e/KEVUL/KEVULPAR"));
  EXPECT_FALSE(t.w.Exists("d/KEVUL1.BAT")) << "the root's KEVUL files go too";
  EXPECT_TRUE(t.w.Exists("c/KEVUL/KEVULPAR"));
  EXPECT_TRUE(t.Said(" Conferma cancellazione KEVUL su disco E (s/n) S"));
}

TEST(TargetChoice, ConnectedUsersStopTheRemoval) {
  // The proposal is the last installation, D; C is offered for removal.
  TargetChoice t("D", "{Enter}{Enter}S{Enter}");
  t.w.Write("c/KEVUL/KEVULPAR", Parameters("   "));
  t.w.Write("d/KEVUL/KEVULPAR", Parameters("   "));
  t.w.Write("c/KEVUL/KEVULUP7.TMP", "user 7");
  EXPECT_EQ(t.Run(), result::kUsersConnected);
  EXPECT_TRUE(t.w.Exists("c/KEVUL/KEVULPAR"));
}

TEST(TargetChoice, EscapeEndsThePhase) {
  TargetChoice t("D", "{Esc}");
  EXPECT_EQ(t.Run(), result::kInstallCancelled);
  EXPECT_FALSE(t.w.Exists("c/KEVUL/KEVULUPM.TMP"));
}

TEST(TargetChoice, AnInternetUpdateOfTheOnlyInstallationNeedsNoKey) {
  TargetChoice t("D", "");
  t.w.shared.CurrentProgram = 11;
  t.w.Write("c/KEVUL/KEVULPAR", Parameters("C  "));
  t.w.Write("c/KEVUL/KEVULERI", "an older failure");
  t.w.Write("c/ZAZAVE/KEVULDP1.ARJ", "one");
  t.w.Write("c/ZAZAVE/KEVULDP2.ARJ", "two");
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(t.w.Exists("c/KEVUL/KEVULERN"));
  EXPECT_FALSE(t.w.Exists("c/KEVUL/KEVULERI")) << "the other letter's marker goes";
  EXPECT_EQ(t.w.Read("c/KEVUL/KEVULDP2.ARJ"), "two") << "the downloads are copied into the folder";
  EXPECT_NE(t.w.Row(2).find("Aggiornamento KEVUL via Internet"), std::string::npos);
}

TEST(TargetChoice, ADriveRecordOfADriveThatNoLongerAnswersIsRemoved) {
  // The proposal D is taken; the removal offer of C is left with Esc.
  TargetChoice t("D", "{Enter}{Esc}");
  t.w.Write("c/KEVUL/KEVULPAR", Parameters("   "));
  t.w.Write("c/KEVUL/KEVULDRV", "Q:\\KEVUL <- drive di installazione KEVUL");
  t.w.Write("d/KEVUL/KEVULPAR", Parameters("   "));
  t.w.Write("d/KEVUL/KEVULDRV", "C:\\KEVUL <- drive di installazione KEVUL");
  EXPECT_EQ(t.Run(), result::kOperationInterrupted);
  EXPECT_FALSE(t.w.Exists("c/KEVUL/KEVULDRV"));
  EXPECT_TRUE(t.w.Exists("d/KEVUL/KEVULDRV")) << "C still answers";
}

}  // namespace

namespace {

// Two read-only drives that both hold the installation set: the source
// moves to each once and then stays.
TEST(TargetChoice, TwoCdsWithTheSetSettleOnOne) {
  TargetChoice t("", "{Enter}");
  for (const char d : {'D', 'E'}) {
    const std::string host(1, static_cast<char>(d - 'A' + 'a'));
    t.w.Folder(host);
    for (const char* name : {"KEDROPIA.EXE", "KEVULARJ.EXE", "KEVULDP1.ARJ", "KEVULDP2.ARJ"})
      t.w.Write(host + "/KEVUL_CD/" + name);
    t.w.platform->dos.SetDrive(d, DriveConfig{t.w.Host(host), true, true, true, 0});
  }
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.w.editor.DecodeRequest, -1);
  EXPECT_EQ(t.w.editor.MapLineBuffer.substr(0, 1), "E");
  EXPECT_EQ(t.w.platform->dos.CurrentFolderText(), "C:\\KEVUL");
}

}  // namespace

namespace {

// A workstation whose parameter file names a server drive that is not
// there: the dialog goes on, the target is locked and marked, and the
// phase ends with 303.
TEST(TargetChoice, AWorkstationWithoutItsServerDriveEndsWith303) {
  TargetChoice t("", "{Enter}C{Enter}", MachineSettings().Set("machine", "windows", "xp"));
  t.w.Write("c/WINDOWS/WIN.INI", "[windows]");
  t.w.Folder("c/USERS/PUBLIC/DESKTOP");
  t.w.Write("c/USERS/PUBLIC/KEVULPAR", Parameters("K  "));
  EXPECT_EQ(t.Run(), result::kNetworkInactive);
  EXPECT_TRUE(t.Said("*Disco K non attivo: installazione impossibile"));
  EXPECT_TRUE(t.Said("*Disco non disponibile"));
  EXPECT_EQ(t.w.platform->dos.CurrentFolderText(), "C:\\KEVUL");
  EXPECT_TRUE(t.w.Exists("c/KEVUL/KEVULUPM.TMP"));
  EXPECT_TRUE(t.w.Exists("c/KEVUL/KEVULERI"));
}

}  // namespace
