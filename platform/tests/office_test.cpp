// The office programs' stand-ins: the host program of the settings gets
// the document's host path as its one argument, and nothing else.
#include "platform/office.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/platform.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul {
namespace {

namespace fs = std::filesystem;
using testsupport::MachineSettings;

// Falls back to the current folder when the variable is unset, because getenv then returns null
// and a std::string must not be built from null.
std::string Recorder() {
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  return std::string(bin ? bin : ".") + "/kevul_office_recorder";
}

struct Office : ::testing::Test {
  // Drive C: is the folder "c" of the temporary directory, so C:\OUT is c/OUT there. The caller's
  // settings are added last and so win over the ones set here.
  void Start(const MachineSettings& more = {}) {
    fs::create_directories(dir.path() / "c" / "OUT");
    const MachineSettings settings = MachineSettings()
                                         .IdleLimit(5)
                                         .Drive('C', dir.File("c"))
                                         .Current("C:\\")
                                         .Set("commands", "WINWORD", Recorder() + " " + dir.File("record.txt"))
                                         .Add(more);
    platform = MakeHeadlessPlatform(settings.Build());
  }
  // Declared before the platform so that it is destroyed after it, and the folder outlasts
  // whatever uses it.
  testsupport::TempDir dir;
  std::unique_ptr<Platform> platform;
};

TEST_F(Office, TheStandInGetsTheDocumentsHostPathAlone) {
  Start();
  dir.Write("c/OUT/STAMPE.DOC", "{\\rtf1 x}");
  // The program's folder need not exist: WINWORD, the name without path and extension, is what
  // finds the command in the settings.
  EXPECT_EQ(StartOfficeProgram(*platform, "C:\\PROGRA~1\\MSOFFICE\\WINWORD.EXE", "C:\\OUT\\STAMPE.DOC"),
            OfficeStart::kStarted);
  // The record file's name is part of the configured command, so the document's host path is the
  // one argument added. The text {\rtf1 x} is 9 bytes long.
  EXPECT_EQ(dir.Read("record.txt"),
            "argument " + dir.File("c/OUT/STAMPE.DOC") + "\ndocument 9 bytes\n{\\rtf1 x}");
}

TEST_F(Office, ProgramsAndDocumentsThatCannotBeHandedOver) {
  Start(MachineSettings().Set("commands", "PDFCREAT", dir.File("no-such-program")));
  dir.Write("c/OUT/STAMPE.DOC", "x");
  // A real file beside the folder of drive C:, so that C:\..\outside.doc is refused for leaving
  // the drive and not for being missing.
  dir.Write("outside.doc", "x");
  const struct {
    const char* program;
    const char* document;
    OfficeStart result;
  } cases[] = {
      {"C:\\WORD\\SWRITER.EXE", "C:\\OUT\\STAMPE.DOC", OfficeStart::kNoProgram},   // no stand-in
      {"", "C:\\OUT\\STAMPE.DOC", OfficeStart::kNoProgram},                         // no program named
      {"WINWORD.EXE", "C:\\OUT\\MISSING.DOC", OfficeStart::kNoDocument},
      {"WINWORD.EXE", "C:\\OUT", OfficeStart::kNoDocument},                         // a folder
      {"WINWORD.EXE", "PRN", OfficeStart::kNoDocument},                             // a device
      {"WINWORD.EXE", "C:\\..\\outside.doc", OfficeStart::kNoDocument},             // above the drive
      {"WINWORD.EXE", "C:\\OUT\\STAMPE.DOC > X", OfficeStart::kNoDocument},         // no command text
      {"C:\\PDF\\PDFCREAT.EXE", "C:\\OUT\\STAMPE.DOC", OfficeStart::kNotRun},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartOfficeProgram(*platform, c.program, c.document), c.result) << c.program << " " << c.document;
  // The recorder would have created this file, so its absence shows that no refused case started
  // it.
  EXPECT_FALSE(fs::exists(dir.File("record.txt")));
}

}  // namespace
}  // namespace kevul
