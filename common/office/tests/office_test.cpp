// The hand-over of text prints: the document built from the template's
// section, and the office program started with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/base/status.h"
#include "common/office/officehandover.h"
#include "common/office/rtfdocument.h"
#include "common/office/splitpath.h"
#include "library_fixture.h"

namespace kevul {
namespace {

using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;

// The folder keeps its backslash, so folder and name join up to the whole path. The row with mode
// 2 holds that a mode other than 0 gives the name.
TEST(SplitPath, FolderPartAndNamePart) {
  const struct {
    int mode;
    const char* path;
    const char* part;
  } cases[] = {
      {0, "C:\\A\\B.TXT", "C:\\A\\"}, {1, "C:\\A\\B.TXT", "B.TXT"}, {0, "B.TXT", ""},   {1, "B.TXT", "B.TXT"},
      {0, "C:\\", "C:\\"},            {1, "C:\\", ""},              {2, "\\X\\Y", "Y"}, {0, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPath(c.mode, c.path), c.part) << c.mode << " " << c.path;
}

// An 80-column marker line of the template.
std::string Marker(const std::string& name, const std::string& layout, const std::string& kind) {
  std::string m = "@" + name;
  // "@" and nine columns of name: STAMPE gets three blanks, so the layout starts at column 11 and
  // the kind at column 13, and 10 + 2 + 2 + 66 gives the 80.
  m.resize(10, ' ');
  return m + layout + kind + std::string(66, '-');
}

// The print's lines go in between the 02 marker and the tail. A head or tail that is not empty has
// to end in a line break, or the next marker would be copied as text.
std::string Section(const std::string& name, const std::string& layout, const std::string& head,
                    const std::string& tail) {
  return Marker(name, layout, "01") + "\r\n" + head + Marker(name, layout, "02") + "\r\n" + tail +
         Marker(name, layout, "**") + "\r\n";
}

std::string Recorder() {
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  return std::string(bin ? bin : ".") + "/kevul_office_recorder";
}

struct Handover : ::testing::Test {
  // The pauses of the hand-over pass on the virtual clock.
  explicit Handover(const MachineSettings& more = {}) : h({}, more, 3600) {
    std::filesystem::create_directories(h.folder.File("OUT"));
  }
  // KeyText splits at its "@" into the template's name and the document's extension, which
  // replaces the last three characters of the text path: STAMPE.TXT becomes STAMPE.DOC.
  void Convert(const std::string& name, const std::string& layout, const std::string& textPath) {
    h.editor.KeyText = "KEVULRTF@DOC";
    h.editor.FieldAuxText = name;
    h.editor.FieldDisplay = layout;
    h.editor.FieldBefore = textPath;
    ConvertTextToRtf(*h.lib);
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(h.folder.File(rel)); }
  HeadlessLibrary h;
};

const std::string kHead = "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Courier New;}}\r\n";
const std::string kTail = "}\r\n";

// The first line and the CDALISTA section are read past, not copied. Of the layout 0170 only "01"
// goes into the marker. The closing "end" line is needed, because a marker on the template's last
// line is refused.
TEST_F(Handover, TheDocumentIsTheHeadTheLinesAsParagraphsAndTheTail) {
  h.folder.Write("KEVULRTF", "template of the prints\r\n" + Section("CDALISTA", "01", "{\\rtf1 other}\r\n", "}\r\n") +
                                 Section("STAMPE", "01", kHead, kTail) + "end\r\n");
  // Two empty lines, a lone form feed, then the lines; a line's own form
  // feed, blanks and the characters RTF would take for its own pass.
  h.folder.Write("OUT/STAMPE.TXT", "\r\n\r\n\f\r\nABC\r\n\r\nDEF\fGHI\r\n {x}\\y \x85\r\n");
  Convert("STAMPE", "0170    ", "C:\\OUT\\STAMPE.TXT");
  EXPECT_EQ(h.shared.StatusCode, status::kOk) << h.editor.FieldMask;
  EXPECT_EQ(h.editor.IncrementBase, "C:\\OUT\\STAMPE.DOC");
  // The lone form feed is held back until ABC, the next paragraph. The empty lines before ABC
  // vanish, but the one after it is a paragraph of its own.
  EXPECT_EQ(h.folder.Read("OUT/STAMPE.DOC"), kHead +
                                                 "\\par \\page ABC\r\n"
                                                 "\\par \r\n"
                                                 "\\par DEF\\page GHI\r\n"
                                                 "\\par  {x}\\y \x85\r\n" +
                                                 kTail);
  EXPECT_FALSE(Exists("OUT/STAMPE.TXT"));
}

// The first fitting marker from the top wins, the print's own or the STAMPE default, so a default
// placed before IVALISTA hides it. Taking the default also puts its name into the marker looked
// for, which lets its 02 and ** markers match.
TEST_F(Handover, APrintWithoutASectionBeforeItTakesTheDefaultOne) {
  const std::string own = Section("IVALISTA", "01", "{\\rtf1 own}\r\n", "}\r\n");
  const std::string fallback = Section("STAMPE", "01", "{\\rtf1 default}\r\n", "}\r\n");
  const struct {
    std::string templ;
    std::string head;
  } cases[] = {
      {own + fallback + "end\r\n", "{\\rtf1 own}\r\n"},
      {fallback + own + "end\r\n", "{\\rtf1 default}\r\n"},
      {fallback + "end\r\n", "{\\rtf1 default}\r\n"},
  };
  for (const auto& c : cases) {
    h.folder.Write("KEVULRTF", c.templ);
    h.folder.Write("IVALISTA.TXT", "X\r\n");
    Convert("IVALISTA", "0172", "IVALISTA.TXT");
    EXPECT_EQ(h.shared.StatusCode, status::kOk) << h.editor.FieldMask;
    EXPECT_EQ(h.folder.Read("IVALISTA.DOC"), c.head + "\\par X\r\n}\r\n");
  }
}

TEST_F(Handover, ARefusedDocumentIsNotLeftAndTheTextPrintStays) {
  const std::string valid = Section("STAMPE", "01", kHead, kTail) + "end\r\n";
  const struct {
    std::string name;
    std::string templ;  // "" no template file
    bool textPrint;
    std::int16_t status;
    std::string message;
  } cases[] = {
      {"XTAMPE", valid, true, kDocumentRefused, "*Nome stampa errato: XTAMPE<"},
      {"STAM", valid, true, kDocumentRefused, "*Nome stampa errato: STAM<"},
      {"STAMPE", valid, false, -1, "*File STAMPE.TXT non accessibile"},
      {"STAMPE", "", true, -1, "*File KEVULRTF non accessibile"},
      {"STAMPE", Section("CDALISTA", "01", kHead, kTail) + "end\r\n", true, kDocumentRefused,
       "*Stampa non prevista in KEVULRTF"},
      // The end of the file right after the end marker.
      {"STAMPE", Section("STAMPE", "01", kHead, kTail), true, kDocumentRefused, "*File KEVULRTF non valido"},
      // No body marker.
      {"STAMPE", Marker("STAMPE", "01", "01") + "\r\n" + kHead + "end\r\n", true, kDocumentRefused,
       "*File KEVULRTF non valido"},
      // Another section's marker in the tail.
      {"STAMPE",
       Marker("STAMPE", "01", "01") + "\r\n" + Marker("STAMPE", "01", "02") + "\r\n" +
           Marker("CDALISTA", "01", "01") + "\r\nend\r\n",
       true, kDocumentRefused, "*File KEVULRTF non valido"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(h.folder.File("KEVULRTF"));
    if (!c.templ.empty()) h.folder.Write("KEVULRTF", c.templ);
    std::filesystem::remove(h.folder.File("STAMPE.TXT"));
    if (c.textPrint) h.folder.Write("STAMPE.TXT", "ABC\r\n");
    h.folder.Write("STAMPE.DOC", "an old document");
    Convert(c.name, "0170", "C:\\STAMPE.TXT");
    // A failed open keeps the status the open reported, so a row with -1 only asks that it is not
    // kOk.
    if (c.status >= 0) {
      EXPECT_EQ(h.shared.StatusCode, c.status) << c.message;
    }
    EXPECT_NE(h.shared.StatusCode, status::kOk) << c.message;
    EXPECT_EQ(h.editor.FieldMask, c.message);
    EXPECT_FALSE(Exists("STAMPE.DOC")) << c.message;
    // The print is not lost with the document.
    EXPECT_EQ(Exists("STAMPE.TXT"), c.textPrint) << c.message;
  }
}

// The accounting product's parameters of a hand-over.
std::string Parameters(char letter, const std::string& output, const std::string& writer, const std::string& pdf) {
  // Positions count from 0, so the letter at 128 is column 129. Each replace takes out as many
  // blanks as it puts in, which keeps the later fields in place and the length at 1120.
  std::string par(1120, ' ');
  par[128] = letter;
  par.replace(129, 10, "STAMPE.TXT");
  par.replace(141, 4, "0172");
  par.replace(166, output.size(), output);
  par.replace(246, writer.size(), writer);
  par.replace(1046, pdf.size(), pdf);
  return par;
}

// The three program names lead to the recorder, so a start leaves a file with the argument and the
// document's contents, which the tests compare.
struct Office : Handover {
  Office()
      : Handover(MachineSettings()
                     .Set("commands", "WINWORD", Recorder() + " " + Record())
                     .Set("commands", "SWRITER", Recorder() + " " + Record())
                     .Set("commands", "PDFCREAT", Recorder() + " " + Record())) {}
  std::string Record() const { return temp.File("record.txt"); }
  std::string Recorded() const {
    return std::filesystem::exists(Record()) ? temp.Read("record.txt") : std::string("nothing");
  }
  // The old record goes first, so that Recorded tells of this call alone. The text print is
  // written anew because a successful conversion deletes it.
  void HandOver(char letter, const std::string& writer, const std::string& pdf = "") {
    std::filesystem::remove(Record());
    h.folder.Write("KEVULRTF", Section("STAMPE", "01", kHead, kTail) + "end\r\n");
    h.folder.Write("OUT/STAMPE.TXT", "ABC\r\n");
    h.shared.ParameterRecord = Parameters(letter, "C:\\OUT\\LISTE", writer, pdf);
    h.editor.FieldAuxText = "LISTE CONTROLLO";
    OpenInOfficeProgram(*h.lib);
  }
  // Static, because the settings passed to the base already need the record's path, before the
  // fixture's own members exist.
  static inline testsupport::TempDir temp;
};

TEST_F(Office, TheWordProcessorOrThePdfProgramGetsTheDocument) {
  const std::string document = h.folder.File("OUT/STAMPE.DOC");
  // The 10 is the one paragraph: "\par " is 5, ABC 3 and the line end 2. With 43 for the head and
  // 3 for the tail the document has 56 bytes.
  const std::string started = "argument " + document + "\ndocument " +
                              std::to_string(kHead.size() + 10 + kTail.size()) + " bytes\n" + kHead +
                              "\\par ABC\r\n" + kTail;
  const struct {
    char letter;
    std::string writer, pdf;
    std::string recorded;
    bool documentLeft;
  } cases[] = {
      {'W', "C:\\PROGRA~1\\MSOFFICE\\WINWORD.EXE", "", started, true},
      {' ', "C:\\PROGRA~1\\OPENOF~1.ORG\\PROGRAM\\SWRITER.EXE", "", started, true},
      {'P', "", "C:\\PROGRA~1\\PDFCRE~1\\PDFCREAT.EXE", started, true},
      {'F', "C:\\PROGRA~1\\MSOFFICE\\WINWORD.EXE", "", "nothing", true},  // the document stays
      {'E', "C:\\PROGRA~1\\MSOFFICE\\WINWORD.EXE", "", "nothing", false},  // no document either
  };
  for (const auto& c : cases) {
    std::filesystem::remove(h.folder.File("OUT/STAMPE.DOC"));
    HandOver(c.letter, c.writer, c.pdf);
    EXPECT_EQ(h.shared.StatusCode, status::kOk) << c.letter << " " << h.shared.MessageText;
    EXPECT_EQ(Recorded(), c.recorded) << c.letter;
    EXPECT_EQ(Exists("OUT/STAMPE.DOC"), c.documentLeft) << c.letter;
    // The conversion reads its print name from FieldAuxText and returns the document's path in
    // IncrementBase; after the hand-over the caller's title must stand and the path be gone.
    EXPECT_EQ(h.editor.FieldAuxText, "LISTE CONTROLLO");
    EXPECT_EQ(h.editor.IncrementBase, "");
  }
  // The other word processor's message is left for the caller.
  HandOver('W', "C:\\PROGRA~1\\OPENOF~1.ORG\\PROGRAM\\SWRITER.EXE");
  EXPECT_EQ(h.shared.MessageText, "LISTE CONTROLLO stampa inviata a Word OpenOffice ");
}

// ACRORD32 has no command in the settings, so the message names the file from its path. An empty
// path has no name to give, and the message says PDF instead.
TEST_F(Office, AProgramThatCannotBeStartedIsReported) {
  HandOver('P', "", "C:\\ACROBAT\\ACRORD32.EXE");
  EXPECT_EQ(h.shared.StatusCode, status::kErrorShown);
  EXPECT_EQ(h.shared.MessageText, "*Programma ACRORD32.EXE non disponibile");
  HandOver('P', "", "");
  EXPECT_EQ(h.shared.MessageText, "*Programma PDF non disponibile");
  EXPECT_EQ(Recorded(), "nothing");
  // The document was built and stays for the operator.
  EXPECT_TRUE(Exists("OUT/STAMPE.DOC"));
}

}  // namespace
}  // namespace kevul
