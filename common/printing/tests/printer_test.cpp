/*
 * Runs PrintLine against printers that are host files, from the choice of a port through job
 * start, lines and job end, and checks the printed bytes, the message and the state. A call takes
 * PrintCommand, PrintText and StatusCode from the shared blocks and leaves its answer there, so
 * the order of calls matters: a state left by one call decides whether the next prints, waits or
 * asks. Operator keys come from a script, with waits in simulated time. The alignment test adds a
 * prefix that the following line has to carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/printing/printer.h"
#include "library_fixture.h"
#include "write_faults.h"

namespace kevul {
namespace {

using namespace std::string_view_literals;
using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;
using testsupport::TempDir;
using testsupport::WriteFaults;

// A program with LPT1 on a host file, LPT2 off line and LPT3 not set up.
struct Printers {
  explicit Printers(std::string_view script = {}, const MachineSettings& more = {})
      : h(script,
          MachineSettings()
              .Printer("LPT1", "file " + out.File("lpt1.prn"))
              .Printer("LPT2", "file " + out.File("lpt2.prn"))
              .PrinterOffLine("LPT2")
              .Add(more),
          60) {}

  // Declared before h because the settings given to h already use its paths; s and e refer into h
  // and so come after it.
  TempDir out;
  HeadlessLibrary h;
  SharedBlock& s = h.shared;
  EditorBlock& e = h.editor;

  // PrintLine changes the command and may change the text, so both are set anew for every call
  // made through here.
  void Print(int command, std::string_view text = {}) {
    s.PrintCommand = static_cast<std::int16_t>(command);
    e.PrintText = std::string(text);
    PrintLine(*h.lib);
  }
  std::string Printed() { return out.Read("lpt1.prn"); }
  std::string MessageLine() { return h.Row(1).substr(32); }
};

// ---------------------------------------------------------------- printer tests

TEST(CheckPrinter, AnswersForEachPortAndTheDosPrinter) {
  // -1 means ready and 0 not ready, which covers a port off line, one not set up and the numbers 0
  // and 4. Number 10 answers ready even with no file open on channel 10, while 11 does not.
  Printers p;
  struct Case {
    int n;
    int ready;
  };
  const std::vector<Case> cases = {{1, -1}, {2, 0}, {3, 0}, {4, 0}, {0, 0}, {10, -1}, {11, 0}, {14, 0}};
  for (const auto& c : cases) EXPECT_EQ(CheckPrinter(*p.h.lib, static_cast<std::int16_t>(c.n)), c.ready) << c.n;
  // 11-13 write to channel 10 (opened here on LPT2, which is off line).
  ASSERT_EQ(p.h.p().files.Open(10, "LPT2:", OpenSpec{FileMode::Output}), DosError::None);
  EXPECT_EQ(CheckPrinter(*p.h.lib, 12), 0);
  p.h.p().dos.SetPrinterReady(DosDevice::Lpt2, true);
  EXPECT_EQ(CheckPrinter(*p.h.lib, 12), -1);
  EXPECT_EQ(p.out.Read("lpt2.prn"), "");
  // The DOS printer follows PRN; the test writes nothing.
  p.h.p().dos.SetPrinterReady(DosDevice::Lpt1, false);
  EXPECT_EQ(PrinterReady(*p.h.lib), 0);
  EXPECT_EQ(p.Printed(), "");
}

// ---------------------------------------------------------------- jobs

TEST(PrintLine, JobOnPort1AsksTheOperatorOnceThenPrints) {
  // Choosing the port prints and asks nothing; the question comes with the job start, whose own
  // line is printed once Enter is given.
  Printers p("{Wait 1}{Enter}");
  p.e.FieldAuxText = "Modello IVA";
  p.Print(1);
  EXPECT_EQ(p.s.PrintCommand, 0);
  p.Print(printcmd::kJobStart, "first\r\n");
  EXPECT_EQ(p.s.StatusCode, printstate::kReady);
  EXPECT_EQ(p.e.FieldMask, "Modello IVA Preparare la stampante 1 e Invio");
  EXPECT_EQ(p.MessageLine().substr(0, 44), "Modello IVA Preparare la stampante 1 e Invio");
  // A marker text: if a later line showed a message, it would be overwritten. Those lines also
  // show that 0xFF becomes a blank at the start of a line and stays elsewhere.
  p.e.FieldMask = "unchanged";
  p.Print(printcmd::kPrint, "second\x0c");
  p.Print(printcmd::kPrint, "\xff" "third\xff\r\n");
  EXPECT_EQ(p.s.StatusCode, printstate::kReady);
  EXPECT_EQ(p.e.FieldMask, "unchanged");
  EXPECT_EQ(p.Printed(), "first\r\nsecond\x0c third\xff\r\n");
}

TEST(PrintLine, OnTheDosPrinterThePromptNamesNoPortAndATitleEndingInADigitGetsABlank) {
  Printers p("{Wait 1}{F10}");
  p.e.FieldAuxText = "F24";
  p.Print(printcmd::kJobStart, "a");
  EXPECT_EQ(p.e.FieldMask, "F24 Preparare la stampante e Invio");
  EXPECT_EQ(p.s.StatusCode, printstate::kReady);
  EXPECT_EQ(p.Printed(), "a");
}

// The script holds no keys, so the test also proves that no question is asked. A state of 100 or
// more tells the job start that the print already runs.
TEST(PrintLine, JobStartKeepsAStateOf100OrMoreWhenThePrinterIsReady) {
  Printers p;
  p.e.FieldAuxText = "Lista";
  p.Print(1);
  p.s.StatusCode = printstate::kPrinting;
  p.Print(printcmd::kJobStart, "a");
  EXPECT_EQ(p.s.StatusCode, printstate::kPrinting);
  EXPECT_EQ(p.e.FieldMask, "Lista Stampa in corso...");
  EXPECT_EQ(p.Printed(), "a");
}

TEST(PrintLine, SpoolOnStartsAJobWithoutAskingUnlessItEnds) {
  Printers p;
  p.Print(1);
  p.Print(-107);
  // Cleared so that the printing state seen afterwards can only come from the job start.
  p.s.StatusCode = 0;
  p.e.PrintText.clear();
  p.s.PrintCommand = printcmd::kJobStart;
  PrintLine(*p.h.lib);
  EXPECT_EQ(p.s.StatusCode, printstate::kPrinting);
  EXPECT_EQ(p.s.LastMessageCode, printstate::kPrinting);
}

TEST(PrintLine, AJobStartWithPlainTextOnSaysThatThePrintRuns) {
  struct Case {
    int switchOn;
    const char* shown;
  };
  // With the spool alone the state 101 counts as shown.
  const Case cases[] = {{-106, "Lista Stampa in corso..."}, {-108, "Lista Stampa in corso..."}, {-107, ""}};
  for (const Case& c : cases) {
    Printers p;  // no keys: asking the operator would end the run
    p.Print(1);
    p.Print(c.switchOn);
    p.e.FieldAuxText = "Lista";
    p.s.StatusCode = 0;
    p.Print(printcmd::kJobStart, "");
    EXPECT_EQ(p.s.StatusCode, printstate::kPrinting) << c.switchOn;
    EXPECT_EQ(p.s.LastMessageCode, printstate::kPrinting) << c.switchOn;
    EXPECT_EQ(p.e.FieldMask, c.shown) << c.switchOn;
  }
}

// The title, a blank and the 18 characters of the message make 39. From column 50 they would reach
// column 88, past the 80 of a text screen, so the title goes; from column 40 they end at 78 and
// fit.
TEST(PrintLine, TheMessageLosesItsTitleWhenItDoesNotFitAfterTheMessageColumn) {
  Printers p;
  p.e.FieldAuxText = std::string(20, 'T');
  p.s.MessageRow = 3;
  p.s.MessageColumn = 50;
  p.Print(1);
  p.Print(printcmd::kPrinting, "x");
  EXPECT_EQ(p.e.FieldMask, "Stampa in corso...");
  EXPECT_EQ(p.h.Text(3, 50, 18), "Stampa in corso...");
  p.s.MessageColumn = 40;
  p.Print(printcmd::kPrinting, "y");
  EXPECT_EQ(p.e.FieldMask, std::string(20, 'T') + " Stampa in corso...");
}

// The text is replaced by the end mark of two NULs, so the line that was waiting is not printed.
TEST(PrintLine, EscAtThePromptInterrupts) {
  Printers p("{Wait 1}{Esc}");
  p.e.FieldAuxText = "Lista";
  p.Print(printcmd::kJobStart, "never");
  EXPECT_EQ(p.s.StatusCode, printstate::kInterrupted);
  EXPECT_EQ(p.e.FieldMask, "*Lista Stampa interrotta");
  EXPECT_EQ(p.e.PrintText, std::string("\0\0", 2));
  EXPECT_EQ(p.Printed(), "");
}

TEST(PrintLine, EscDuringAJobInterruptsAtTheNextLine) {
  Printers p;
  p.e.FieldAuxText = "Lista";
  p.Print(1);
  p.Print(printcmd::kPrinting, "one");
  EXPECT_EQ(p.e.FieldMask, "Lista Stampa in corso...");
  // The key lies waiting between two calls and is noticed by the next line before that is written,
  // so "two" does not reach the printer.
  p.h.Type("{Esc}");
  p.Print(printcmd::kPrint, "two");
  EXPECT_EQ(p.s.StatusCode, printstate::kInterrupted);
  EXPECT_EQ(p.e.FieldMask, "*Lista Stampa interrotta");
  EXPECT_EQ(p.MessageLine().substr(0, 24), "*Lista Stampa interrotta");
  // Later lines are not printed either until the caller starts again.
  p.Print(printcmd::kPrint, "three");
  EXPECT_EQ(p.s.StatusCode, printstate::kInterrupted);
  EXPECT_EQ(p.Printed(), "one");
}

// An off-line printer makes the call wait and try again until it answers or Esc comes. The text
// stays in PrintText, so the caller can give the same line again, and once the printer is back
// that call prints it and the state returns to printing.
TEST(PrintLine, NotReadyWaitsAndPrintsTheLineAgainOnceThePrinterAnswers) {
  Printers p("{Wait 4}{Esc}");
  p.e.FieldAuxText = "Lista";
  p.Print(2);
  p.Print(printcmd::kJobStart, "");
  EXPECT_EQ(p.s.StatusCode, printstate::kNotReady);
  EXPECT_EQ(p.e.FieldMask, "*Lista Stampante non pronta");
  EXPECT_GE(p.h.Seconds(), 3.0);
  // The line cannot be written: shown again, waited, tried again, until Esc.
  p.Print(printcmd::kPrint, "line");
  EXPECT_EQ(p.s.StatusCode, printstate::kNotReady);
  EXPECT_EQ(p.e.PrintText, "line");
  EXPECT_EQ(p.out.Read("lpt2.prn"), "");
  // On line again: the next call prints after its wait.
  p.h.p().dos.SetPrinterReady(DosDevice::Lpt2, true);
  p.Print(printcmd::kPrint, "line");
  EXPECT_EQ(p.s.StatusCode, printstate::kPrinting);
  EXPECT_EQ(p.out.Read("lpt2.prn"), "line");
}

TEST(PrintLine, JobStartAfterNotReadyAsksTheOperatorAgain) {
  // The last call left "not ready"; the printer is on line again.
  Printers p("{Wait 5}{Enter}");
  p.Print(2);
  p.h.p().dos.SetPrinterReady(DosDevice::Lpt2, true);
  // Set by hand to stand for an earlier failure. The job start first goes through the wait and
  // then asks, since "not ready" is no running print.
  p.s.StatusCode = printstate::kNotReady;
  p.e.FieldAuxText = "Lista";
  p.Print(printcmd::kJobStart, "A");
  EXPECT_EQ(p.s.StatusCode, printstate::kReady);
  EXPECT_EQ(p.e.FieldMask, "Lista Preparare la stampante 2 e Invio");
  EXPECT_EQ(p.out.Read("lpt2.prn"), "A");
  EXPECT_GE(p.h.Seconds(), 5.0);
}

// The DOS printer is in use from the first line on, yet numbers 1, 2 and 3 can be opened between
// its lines. If it held one of them, an Open here would fail.
TEST(PrintLine, TheDosPrinterTakesNoFileNumber) {
  Printers p;  // PRN is LPT1
  FileTable& files = p.h.p().files;
  p.e.FieldAuxText = "Lista";
  p.Print(printcmd::kPrinting, "uno\r\n");
  EXPECT_EQ(files.Open(1, "A.DAT", OpenSpec{FileMode::Output}), DosError::None);
  EXPECT_EQ(files.Open(2, "B.DAT", OpenSpec{FileMode::Output}), DosError::None);
  p.Print(printcmd::kPrint, "due\r\n");
  // Number 3 is the programs' own (forms list, registers, code tables).
  EXPECT_EQ(files.FreeNumber(), 3);
  EXPECT_EQ(files.Open(3, "KEVULMOD", OpenSpec{FileMode::Output}), DosError::None);
  p.Print(printcmd::kPrint, "tre\r\n");
  EXPECT_EQ(p.Printed(), "uno\r\ndue\r\ntre\r\n");
}

// The fault hits one write and no keys are scripted: the retry after the wait has to succeed alone
// and must not print "due" twice. Both ways to the printer, a port and the DOS printer, are tried.
TEST(PrintLine, ALineThatFailsOnThePrinterIsPrintedOnceAfterTheWait) {
  for (const bool dosPrinter : {false, true}) {
    SCOPED_TRACE(dosPrinter ? "the DOS printer" : "port 1");
    WriteFaults faults;  // outlives the file table that uses it
    Printers p;
    p.h.p().files.SetSysCalls(&faults);
    if (!dosPrinter) p.Print(1);
    p.e.FieldAuxText = "Lista";
    faults.FailWrite("lpt1.prn", 1);
    p.Print(printcmd::kPrinting, "uno\r\n");
    p.Print(printcmd::kPrint, "due\r\n");
    EXPECT_EQ(p.e.FieldMask, "*Lista Stampante non pronta");
    EXPECT_GE(p.h.Seconds(), 3.0);
    p.Print(printcmd::kPrint, "tre\r\n");
    EXPECT_EQ(p.Printed(), "uno\r\ndue\r\ntre\r\n");
  }
}

// The failed line had already been translated for PCL. If that translation were kept, the repeat
// with PCL off would send PCL codes; instead the line is filtered again from its original text, so
// ESC E goes out unchanged after the translated first line.
TEST(PrintLine, ALineGivenUpIsTreatedAnewOnceTheBackEndsChange) {
  WriteFaults faults;  // outlives the file table that uses it
  Printers p("{Wait 1}{Esc}");
  p.h.p().files.SetSysCalls(&faults);
  p.Print(1);
  p.Print(-105);
  p.Print(printcmd::kPrint, "\x1b" "Ea");  // the PCL filter's first line
  faults.FailWrite("lpt1.prn", 1);
  p.Print(printcmd::kPrint, "\x1b" "Eb");
  ASSERT_EQ(p.s.StatusCode, printstate::kNotReady);  // given up in the wait
  // The same line again with PCL off: it goes out as it is.
  p.Print(-104);
  p.Print(printcmd::kPrinting, "\x1b" "Eb");
  EXPECT_EQ(p.Printed(), "\x1b(s7Ba\x1b" "Eb");
}

// The switch itself sets the printing state but counts no message as shown. The failure appears
// only with the first line, and its message speaks of a file, not of a printer.
TEST(PrintLine, PlainTextJobStartsWithoutAskingAndReportsAFileThatCannotBeWritten) {
  Printers p("{Wait 1}{Esc}");
  p.e.FieldAuxText = "Dichiarazione";
  p.Print(10);  // channel 10 is the caller's, and it is not open
  p.Print(-106);
  EXPECT_EQ(p.s.StatusCode, printstate::kPrinting);
  EXPECT_EQ(p.s.LastMessageCode, 0);
  p.Print(printcmd::kPrint, "x");
  EXPECT_EQ(p.s.StatusCode, printstate::kNotReady);
  EXPECT_EQ(p.e.FieldMask, "*Dichiarazione File non accessibile");
}

TEST(PrintLine, PlainTextThroughTheDriverWritesTheFilteredLine) {
  Printers p;
  p.e.FieldAuxText = "Lista";
  p.h.folder.Write("LISTA.TXT", "");
  ASSERT_EQ(p.h.p().files.Open(10, "LISTA.TXT", OpenSpec{FileMode::Append}), DosError::None);
  p.Print(10);
  p.Print(-106);
  p.Print(printcmd::kJobStart, "");
  EXPECT_EQ(p.s.StatusCode, printstate::kPrinting);
  EXPECT_EQ(p.s.LastMessageCode, printstate::kPrinting);
  // -6 switches plain text on and prints in the same call, where -106 only switched. The filter
  // drops 0x0F, turns the form feed into a rule of 80 characters, completes the CR with a LF and
  // puts a CR LF in front, as the file is still empty.
  p.Print(-6, "\x0f" "A\x0c" "B\r");
  EXPECT_EQ(p.e.FieldMask, "Lista Stampa in corso...");
  p.Print(printcmd::kPrint, "\x1b" "EC\r\n");
  p.s.StatusCode = printstate::kJobEnd;
  p.Print(printcmd::kPrint, "");
  EXPECT_EQ(p.e.FieldMask, "Lista Stampa terminata");
  p.h.p().files.Close(10);
  EXPECT_EQ(p.h.folder.Read("LISTA.TXT"), "\r\nA\r\n" + std::string(80, '\xc4') + "\r\n\r\nB\r\nC\r\n");
}

// Without PCL the two NULs of the end mark are dropped; with it they become a reset and the
// closing sequence. The line ESC GS prints nothing but selects the condensed font that 0x0F then
// asks for.
TEST(PrintLine, PclLinesReachThePrinterTranslatedAndTheEndMarkOnlyWithoutPcl) {
  Printers p;
  p.Print(1);
  p.Print(printcmd::kPrinting, std::string("plain\0\0", 7));
  EXPECT_EQ(p.Printed(), "plain");
  p.Print(-105, "");  // PCL on, nothing printed
  p.Print(printcmd::kPrint, "\x1b" "\x1d");
  p.Print(printcmd::kPrint, "\x0f" "A\r\n");
  p.Print(printcmd::kPrint, std::string("B\0\0", 3));
  EXPECT_EQ(p.Printed(), "plain"
                         "\x1b(1U\x1b(s0p17.20h8.5v0s1b0T\x1b(12U\x1b&k6.95HA\r\n"
                         "B\x1b" "E\x1b%-12345X");
}

TEST(PrintLine, CommandsThatOnlySwitchReturnWithoutPrinting) {
  struct Case {
    int command;
    bool prints;
  };
  const std::vector<Case> cases = {{-104, false}, {-106, false}, {-107, false}, {-112, false}, {-150, false},
                                   {-4, true},    {-10, true},   {-12, true},   {-13, true},   {-99, true}};
  for (const auto& c : cases) {
    Printers p;
    p.Print(1);
    p.Print(c.command, "x");
    EXPECT_EQ(p.Printed(), c.prints ? "x" : "") << c.command;
    EXPECT_EQ(p.s.PrintCommand, 0) << c.command;
  }
}

// Below -99 a command is only a return form, so numbers that name no switch must not fall through
// to a job start or a print. The 7 and the empty message show that nothing was touched.
TEST(PrintLine, TheReturnFormOfACommandThatIsNoSwitchOnlyReturns) {
  for (const int command : {-100, -101, -102, -103, -110, -113, -199, -205}) {
    Printers p;
    p.Print(1);
    p.s.StatusCode = 7;
    p.Print(command, "x");
    EXPECT_EQ(p.Printed(), "") << command;
    EXPECT_EQ(p.s.StatusCode, 7) << command;  // no job start, no state
    EXPECT_EQ(p.e.FieldMask, "") << command;
  }
}

// A code of -100 or lower is a command less 100: -105 is -5 with returnOnly. A port with 100 added
// is on the caller's channel, as 101 is port 1, and so is 12 without it. Code() has to give back
// the number each row began with.
TEST(PrintCommandCode, PortsAndCommandsRoundTrip) {
  struct Case {
    int code;
    PrintCommandCode parts;
  };
  const Case cases[] = {
      {0, {}},
      {3, {.port = 3}},
      {101, {.port = 1, .callerChannel = true}},
      {12, {.port = 12, .callerChannel = true}},
      {100, {.port = 0, .callerChannel = true}},
      {printcmd::kJobStart, {.command = printcmd::kJobStart}},
      {-105, {.command = printcmd::kPcl, .returnOnly = true}},
      {-150, {.command = -50, .returnOnly = true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintCommandCode::Decode(c.code), c.parts) << c.code;
    EXPECT_EQ(c.parts.Code(), c.code) << c.code;
  }
  EXPECT_EQ(PrintCommandCode::Decode(205).port, 5);  // the port MOD 100
  EXPECT_TRUE(PrintCommandCode::Decode(100).ChoosesPort());
  EXPECT_TRUE(PrintCommandCode::Decode(-111).IsSwitch());
  EXPECT_FALSE(PrintCommandCode::Decode(-110).IsSwitch());
}

// 40 characters of title, a blank and 18 of message would run from column 33 to 91, so the title
// is left out. A MessageText starting with "-" then replaces the standard text and takes no title.
TEST(PrintLine, ALongTitleIsLeftOutOfTheMessage) {
  Printers p;
  p.e.FieldAuxText = std::string(40, 'T');
  p.Print(1);
  p.Print(printcmd::kPrinting, "x");
  EXPECT_EQ(p.e.FieldMask, "Stampa in corso...");
  p.s.MessageText = "-Stampa della lista";
  p.Print(printcmd::kPrinting, "y");
  EXPECT_EQ(p.e.FieldMask, "-Stampa della lista");
}

// The caller sets the state and passes an empty line; the driver shows the end message and sends
// the printer nothing.
TEST(PrintLine, JobEndShowsTheEndAndPrintsNothingMore) {
  Printers p;
  p.e.FieldAuxText = "Lista";
  p.Print(1);
  p.Print(printcmd::kPrinting, "x");
  p.s.StatusCode = printstate::kJobEnd;
  p.Print(printcmd::kPrint, "");
  EXPECT_EQ(p.e.FieldMask, "Lista Stampa terminata");
  EXPECT_EQ(p.s.LastMessageCode, printstate::kJobEnd);
  EXPECT_EQ(p.Printed(), "x");
}

// ---------------------------------------------------------------- alignment

TEST(PrintLine, AlignmentTestPrintsTheBoxUntilTheOperatorAccepts) {
  // X prints the box again, another letter shows the prompt again, Enter
  // accepts.
  Printers p("{Wait 1}X{Wait 1}x{Wait 1}q{Wait 1}{Enter}");
  p.Print(1);
  // The text holds the box letter, a run of @ and the prompt. The box is printed for the keys X
  // and x only, not before the first key, so the four keys give two boxes. One @ fewer than given
  // is the number of form feeds owed to the next line: here one. PrintCommand stays at kPrefix to
  // tell the caller that this line must carry them.
  p.Print(printcmd::kAlignment, "X@@Centrare il modulo ");
  EXPECT_EQ(p.s.PrintCommand, printcmd::kPrefix);
  EXPECT_EQ(p.e.FieldMask, " Centrare il modulo ");
  // The CR has no LF, so a second box is printed on the same line and does not move the paper on.
  const std::string box = "\x12\x1b" "3\x01X\r";
  EXPECT_EQ(p.Printed(), box + box);
  EXPECT_FALSE(p.h.Tones().empty());
  // The next line gets the line-spacing prefix and the pending form feed.
  p.e.FieldAuxText = "Modello";
  p.Print(printcmd::kPrefix, "\x1b" "CBriga\r\n");
  EXPECT_EQ(p.s.StatusCode, printstate::kPrinting);
  EXPECT_EQ(p.e.FieldMask, "Modello Stampa in corso...");
  EXPECT_EQ(p.Printed(), box + box + "\x1b" "3$\x1b" "2\x1b" "CB\x0criga\r\n");
}

// Esc leaves no prefix owed: PrintCommand goes back to 0 and not to kPrefix. The title is empty,
// which leaves the blank after the asterisk.
TEST(PrintLine, AlignmentWithoutPromptUsesTheDefaultAndEscInterrupts) {
  Printers p("{Wait 1}{Esc}");
  p.Print(1);
  p.Print(printcmd::kAlignment, "  Z@");
  EXPECT_EQ(p.e.FieldMask, "* Stampa interrotta");
  EXPECT_EQ(p.s.StatusCode, printstate::kInterrupted);
  EXPECT_EQ(p.s.PrintCommand, 0);
  EXPECT_EQ(p.Printed(), "");
}

// With nothing after the @ the default prompt is used, and it names the box letter given, Z.
TEST(PrintLine, AlignmentPromptDefault) {
  Printers p("{Wait 1}{Enter}");
  p.Print(1);
  p.Print(printcmd::kAlignment, "Z@");
  EXPECT_EQ(p.e.FieldMask, " Tasto Z per centrare la casella, Invio=stampa  ");
}

// The prefix is put into PrintText before the write. The line kept after the failure therefore
// holds it already, and a repeat with a plain print command would still send it.
TEST(PrintLine, ALineThatFailsKeepsItsPrefixForTheNextTry) {
  Printers p("{Wait 1}{Enter}{Wait 5}{Esc}");
  p.Print(1);
  p.Print(printcmd::kAlignment, "X@@P");
  ASSERT_EQ(p.s.PrintCommand, printcmd::kPrefix);
  p.h.p().dos.SetPrinterReady(DosDevice::Lpt1, false);
  p.Print(printcmd::kPrefix, "riga");
  EXPECT_EQ(p.s.StatusCode, printstate::kNotReady);
  EXPECT_EQ(p.e.PrintText, "\x1b" "3$\x1b" "2\x0criga");
  EXPECT_EQ(p.Printed(), "");
}

// "X@@@P" owes two form feeds. A # at the end of the line drops them but is printed itself. An ESC
// C or ESC J that opens the line goes before the form feeds with its parameter, while the ESC E
// further on stays where it is.
TEST(PrintLine, PrefixFormFeedsAndTheHashThatDropsThem) {
  struct Case {
    std::string alignment, line, printed;
  };
  const std::vector<Case> cases = {
      {"X@@@P", "abc", "\x1b" "3$\x1b" "2\x0c\x0c" "abc"},
      {"X@@@P", "abc#", "\x1b" "3$\x1b" "2abc#"},
      {"X@P", "\x1b" "C\x48" "a\x1b" "Eb", "\x1b" "3$\x1b" "2\x1b" "CHa\x1b" "Eb"},
      {"X@@P", "\x1b" "J" "\x05" "a", "\x1b" "3$\x1b" "2\x1bJ\x05\x0c" "a"},
  };
  for (const auto& c : cases) {
    Printers p("{Wait 1}{Enter}");
    p.Print(1);
    p.Print(printcmd::kAlignment, c.alignment);
    ASSERT_EQ(p.s.PrintCommand, printcmd::kPrefix);
    p.Print(printcmd::kPrefix, c.line);
    EXPECT_EQ(p.Printed(), c.printed) << c.alignment << " " << c.line;
  }
  // Without an alignment test before it, an empty prefix line sends nothing, not even the line
  // spacing.
  Printers p;
  p.Print(1);
  p.Print(printcmd::kPrefix, "");
  EXPECT_EQ(p.Printed(), "");
}

}  // namespace
}  // namespace kevul
