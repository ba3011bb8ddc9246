/*
 * Runs RequestInstaller against a simulated machine with scripted keys and checks what it hands to
 * the next program. Each world gets its files and key strokes up front; Run then plays the whole
 * dialogue in one call. The outcome is read from LinkResultCode, from the shared fields that name
 * the next program and its mode, from the screen and from the files left on the drives. Fields are
 * preset to marker values, so a request that must leave something alone can be told from one that
 * writes it.
 */
#include "telematic/installerrequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame/library.h"
#include "operations_fixture.h"
#include "platform/cp437.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"

namespace kevul {
namespace {

using namespace kevul::literals;

// Drive A is recognised by files in its root, a CD by files in KEVUL_CD. The CD set has the second
// archive and no INSTALLA.EXE.
const std::vector<const char*> kDisketteSet{"a/INSTALLA.EXE", "a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ"};
const std::vector<const char*> kCdSet{"d/KEVUL_CD/KEDROPIA.EXE", "d/KEVUL_CD/KEVULARJ.EXE", "d/KEVUL_CD/KEVULDP1.ARJ",
                                      "d/KEVUL_CD/KEVULDP2.ARJ"};
const std::string kUntouched = "untouched";
// Differs from every program number, argument and mode the tests expect, so finding it afterwards
// means the field was not written.
constexpr std::int16_t kNotSet = 99;

// The operations program in C:\KEVUL, the sample's message archive beside
// it, the message line at row 1 from column 27.
struct InstallerWorld : testsupport::OperationsWorld {
  // `keys` is the complete script for one Run, including the answer to the first confirmation.
  explicit InstallerWorld(std::string_view keys, const std::vector<const char*>& files = {})
      : OperationsWorld(keys) {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    const sample::ProgramFiles built = sample::BuildProgramFiles(options);
    // Only the message archive is taken from the built sample; the tests look for its texts on the
    // screen.
    if (const std::string* messages = built.Find("KEVULMSG")) Write("c/KEVUL/KEVULMSG", *messages);
    Folder("c/KEVUL");
    platform->dos.SetCurrentFolder('C', {"KEVUL"});
    for (const char* f : files) Write(f);
    shared.ProgramDir = shared.DataDir = "C:\\KEVUL\\";
    shared.ParameterRecord = std::string(160, ' ');
    shared.MessageRow = 1;
    shared.MessageColumn = 27;
    shared.NextProgram = shared.CurrentProgram = shared.ProgramArgument = shared.InstallerMode = kNotSet;
    shared.InstallSource = kUntouched;
  }
  void Run(std::int16_t subKind) {
    s[OperationSubKind] = subKind;
    RequestInstaller(*lib, s, t);
  }
  // Searches the screen as Run left it, so a text that was overwritten during the dialogue is not
  // found.
  bool Shows(std::string_view text) const {
    for (int r = 1; r <= TextScreen::kRows; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // NextProgram begins at kNotSet, so 8 can only come from the request.
  bool Started() const { return shared.NextProgram == 8; }
};

// The drive letter is checked before anything is handed over. InstallSource receives it in
// capitals, "a" becoming "A", and stays untouched whenever the dialogue is given up.
TEST(InstallerFromDrive, TheDriveTypedMustHoldTheProgramsBeforeTheInstallerIsStarted) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* proposed;  // column 9 of the parameter record
    const char* keys;      // after the confirmation of message 439
    std::int16_t result;
    const char* source;
    std::string_view shownLast;  // what the prompt line showed last (empty: not looked at)
  };
  // Scripts that end in {Esc} belong to drives that are not accepted, or to a prompt left open on
  // purpose. With "D{Enter}{Enter}{Esc}", a second Enter on an empty CD drive must not force the
  // start. With "D{Esc}", the prompt to go on is already there after the letter alone, before any
  // Enter.
  const Case cases[] = {
      {"the proposed diskette confirmed", kDisketteSet, "a", "{Enter}", 0, "A", {}},
      {"a blank proposal is drive A", kDisketteSet, " ", "{Enter}", 0, "A", {}},
      {"a CD named, then confirmed", kCdSet, "A", "D{Enter}", 0, "D", {}},
      {"C is neither diskette nor CD", kCdSet, "A", "C{Enter}{Esc}", linkresult::kInterrupted, "untouched", {}},
      {"a CD without the programs is never handed over", {}, "A", "D{Enter}{Enter}{Esc}", linkresult::kInterrupted,
       "untouched", "Unità D: non contiene i programmi KEVUL"_cp},
      {"a diskette without the first program disk", {}, "A", "{Enter}{Esc}", linkresult::kInterrupted, "untouched",
       "Unità A: non inserito il disco programmi n.1"_cp},
      {"a CD with the programs asks to go on", kCdSet, "A", "D{Esc}", linkresult::kInterrupted, "untouched",
       "Unità D: contiene programmi KEVUL. Invio=continua"_cp},
      {"F5 gives up", kDisketteSet, "A", "{F5}", linkresult::kInterrupted, "untouched", {}},
  };
  for (const Case& c : cases) {
    // The leading Enter accepts message 439; without it the case's own keys would be used up by
    // that confirmation.
    InstallerWorld w(std::string("{Enter}") + c.keys, c.files);
    // Column 9 is offset 8. The "ABC" at offset 80 stands for a saved list position, so that its
    // removal can be seen.
    w.shared.ParameterRecord.replace(8, 1, c.proposed);
    w.shared.ParameterRecord.replace(80, 3, "ABC");
    w.Run(installrequest::kFromDrive);
    EXPECT_EQ(w.s[LinkResultCode], c.result) << c.name;
    EXPECT_EQ(w.shared.InstallSource, c.source) << c.name;
    EXPECT_EQ(w.Started(), c.result == 0) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(w.shared.CurrentProgram, 1) << c.name;
      EXPECT_EQ(w.shared.ProgramArgument, 0) << c.name;
      // The mode tells the two sources apart: -12 for a drive, -11 for the download folder.
      EXPECT_EQ(w.shared.InstallerMode, -12) << c.name;
    }
    if (!c.shownLast.empty()) {
      EXPECT_TRUE(w.Shows(c.shownLast)) << c.name;
    }
    // Whether or not the installer starts, the list is left without a saved
    // position.
    EXPECT_EQ(w.shared.ParameterRecord.substr(80, 28), "*" + std::string(27, ' ')) << c.name;
    EXPECT_EQ(w.s[FieldKey], 5) << c.name;
  }
}

TEST(InstallerRequest, TheConfirmationDeclinedOrAYearFolderChangesNothing) {
  {
    InstallerWorld w("{Esc}", kDisketteSet);
    w.shared.ParameterRecord.replace(80, 3, "ABC");
    w.Run(installrequest::kFromDrive);
    EXPECT_EQ(w.s[LinkResultCode], linkresult::kInterrupted);
    EXPECT_TRUE(w.Shows("L'operazione non si puo' annullare")) << "message 439";
    EXPECT_FALSE(w.Started());
    // Declining the first confirmation keeps the saved position, whereas giving up later, at the
    // drive prompt, clears it.
    EXPECT_EQ(w.shared.ParameterRecord.substr(80, 3), "ABC");
  }
  {
    // The diskette is complete and both questions would be answered with Enter, so the current
    // folder KEVUL\05 is the sole reason for the refusal.
    InstallerWorld w("{Enter}{Enter}", kDisketteSet);
    w.Folder("c/KEVUL/05");
    w.platform->dos.SetCurrentFolder('C', {"KEVUL", "05"});
    w.Run(installrequest::kFromDrive);
    EXPECT_EQ(w.s[LinkResultCode], linkresult::kYearNotFit);
    EXPECT_FALSE(w.Started());
    EXPECT_EQ(w.shared.InstallSource, kUntouched);
  }
}

TEST(InstallerRequest, MediaPreparationAndTheOtherSubKinds) {
  {
    InstallerWorld w("{Enter}");
    w.Run(installrequest::kPrepareMedia);
    EXPECT_TRUE(w.Shows("Preparazione dei dischetti")) << "message 506";
    EXPECT_EQ(w.s[LinkResultCode], 0);
    EXPECT_EQ(w.shared.CurrentProgram, 1);
    // Media preparation is told apart by the argument -1, where the installation requests pass 0;
    // InstallerMode is left alone.
    EXPECT_EQ(w.shared.ProgramArgument, -1);
    EXPECT_EQ(w.shared.InstallerMode, kNotSet);
    EXPECT_TRUE(w.Started());
  }
  // These two kinds only set the next program; the markers show that the current program and the
  // argument keep their values.
  for (std::int16_t subKind : {std::int16_t{4}, std::int16_t{5}}) {
    InstallerWorld w("{Enter}");
    w.Run(subKind);
    EXPECT_EQ(w.shared.CurrentProgram, kNotSet) << subKind;
    EXPECT_EQ(w.shared.ProgramArgument, kNotSet) << subKind;
    EXPECT_TRUE(w.Started()) << subKind;
  }
}

TEST(InstallerFromDownload, TheArchivesOfTheCurrentFolderAreOfferedForTheDownloadFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* keys;  // after the confirmation of message 439
    std::int16_t result;
    std::vector<const char*> present, absent;
  };
  // README.TXT makes the download folder exist without any archive in it, which is the situation
  // that brings up the question. With KEVULDP1.ARJ already there, the missing second archive is
  // copied without asking.
  const std::vector<const char*> both{"c/KEVUL/KEVULDP1.ARJ", "c/KEVUL/KEVULDP2.ARJ"};
  std::vector<const char*> bothAndOther = both;
  bothAndOther.push_back("c/ZAZAVE/README.TXT");
  std::vector<const char*> downloaded = both;
  downloaded.push_back("c/ZAZAVE/KEVULDP1.ARJ");
  // An empty script after the confirmation means that no question may appear. In the failing case
  // KEVULDP2.ARJ is missing from the current folder, so S cannot complete the pair; the first
  // archive must not stay behind either, or the folder would hold half a set.
  const Case cases[] = {
      {"no download folder: no question", both, "", 0, {}, {"c/ZAZAVE/KEVULDP1.ARJ"}},
      {"the second archive joins the downloaded first", downloaded, "", 0, {"c/ZAZAVE/KEVULDP2.ARJ"}, {}},
      {"S copies both", bothAndOther, "S", 0, {"c/ZAZAVE/KEVULDP1.ARJ", "c/ZAZAVE/KEVULDP2.ARJ"}, {}},
      {"N gives up", bothAndOther, "N", linkresult::kInterrupted, {}, {"c/ZAZAVE/KEVULDP1.ARJ"}},
      {"Esc counts as N", bothAndOther, "{Esc}", linkresult::kInterrupted, {}, {"c/ZAZAVE/KEVULDP1.ARJ"}},
      {"a refused answer asks again", bothAndOther, "XS", 0, {"c/ZAZAVE/KEVULDP2.ARJ"}, {}},
      {"P is not available yet, then S confirmed", bothAndOther, "PXS{Enter}", 0, {"c/ZAZAVE/KEVULDP2.ARJ"},
       {}},
      {"a failed copy leaves no partial archives",
       {"c/KEVUL/KEVULDP1.ARJ", "c/ZAZAVE/README.TXT"}, "S", linkresult::kReadOrCapacity, {},
       {"c/ZAZAVE/KEVULDP1.ARJ", "c/ZAZAVE/KEVULDP2.ARJ"}},
  };
  for (const Case& c : cases) {
    InstallerWorld w(std::string("{Enter}") + c.keys, c.files);
    w.Run(installrequest::kFromDownload);
    EXPECT_EQ(w.s[LinkResultCode], c.result) << c.name;
    EXPECT_EQ(w.Started(), c.result == 0) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(w.shared.CurrentProgram, 11) << c.name;
      EXPECT_EQ(w.shared.ProgramArgument, 0) << c.name;
      EXPECT_EQ(w.shared.InstallerMode, -11) << c.name;
    }
    // Checked for failures too: after N or Esc the download folder must not have gained an
    // archive.
    for (const char* f : c.present) EXPECT_TRUE(w.Exists(f)) << c.name << " " << f;
    for (const char* f : c.absent) EXPECT_FALSE(w.Exists(f)) << c.name << " " << f;
  }
}

TEST(InstallerFromDownload, PShowsThatTheOptionIsNotActiveYet) {
  // The script stops with Esc instead of going on to S, so the notice given for P is still on the
  // screen when Run returns.
  InstallerWorld w("{Enter}PX{Esc}", {"c/KEVUL/KEVULDP1.ARJ", "c/KEVUL/KEVULDP2.ARJ", "c/ZAZAVE/README.TXT"});
  w.Run(installrequest::kFromDownload);
  EXPECT_TRUE(w.Shows("*Opzione non ancora attivata"));
  EXPECT_EQ(w.s[LinkResultCode], linkresult::kInterrupted);
  EXPECT_EQ(w.shared.KeyCode, 11);
  EXPECT_FALSE(w.Started());
}

}  // namespace
}  // namespace kevul
