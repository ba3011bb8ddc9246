// The command interpreter of the DOS world: runs a command line as
// "COMMAND /C" did, on the program's screen and drives. Nothing is ever
// handed to a host shell.
//
// Built in: DIR, COPY, DEL/ERASE, REN/RENAME, MD/MKDIR, RD/RMDIR, CD/CHDIR,
// TYPE, ECHO, CLS, VER, REM, PAUSE, CALL and a drive change ("A:"); the
// external commands ATTRIB, XCOPY, FORMAT and CMD (Windows NT family only);
// ARJ and UNARJ through the host's `arj`; batch files (".BAT") with %0-%9,
// @, ECHO OFF/ON, labels, GOTO, IF [NOT] EXIST and IF [NOT] ERRORLEVEL.
// ">" and ">>" send a command's output to a DOS file or device, "<" reads
// its input from one.
//
// Output as DOS consoles gave it: a command's normal output goes to its
// standard output (the screen, or the redirection); its error messages
// ("File not found - X", "Access denied", "Invalid drive",
// "Bad command or file name", ...) always go to the screen, at the cursor,
// in the current colours, so callers that redirect the output can tell
// from the screen cells whether a command failed. DIR's "File not found"
// is part of its listing, as in DOS.
//
// A program named on the command line is looked for as NAME.COM, NAME.EXE
// and NAME.BAT in the folder given with it, else in the current folder and
// the folders of the search path. With no folder given, the external
// commands above need no file (they are on the search path unless the
// settings say otherwise). What runs for a program name, in this order:
// a batch file; an external command above; a program added to the
// interpreter in-process (AddProgram); a stand-in of the [commands]
// settings; a program of the suite (SetSuiteLocator); a self-extracting
// archive (an .EXE that `arj` can read: it extracts itself into the
// current folder with the switches given). Anything else gives "Bad
// command or file name".
//
// Settings:
//
//   [machine]
//   windows = xp           none (plain DOS, the default), 95, 98, me, nt,
//                          2000, xp, vista or 7: what VER and CMD answer
//   ver = ...              the text VER answers (overrides the above)
//   cmd-ver = ...          the text "CMD /C VER" answers
//
//   [commands]
//   path = C:\DOS;C:\WINDOWS          the search path
//   missing = ATTRIB XCOPY            external commands not on the search path
//   WINWORD = libreoffice --writer    a program name and the host argument
//   ACROBAT = evince                  list that stands in for it; the DOS
//                                     arguments are appended (double quotes
//                                     group them), each that names a file or
//                                     folder of the DOS world as its host path
//   WINWORD.wait = no                 started on its own, as a desktop program
//                                     started from a DOS box (default: the
//                                     command waits for it to end)
//
// Host programs run in the host folder of the DOS current folder; their
// output is captured and shown as the command's output (on the terminal,
// the suite's own programs get the terminal instead).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

class Platform;
class Settings;

// The standard input and output of one command.
class CommandIo {
 public:
  explicit CommandIo(Platform& platform) : platform_(platform) {}
  // Standard output: the redirection when there is one, else the screen.
  void Out(std::string_view text);
  // Error messages: always the screen.
  void Err(std::string_view text);
  // One line of standard input (without its line end): the redirection,
  // else typed on the keyboard (and echoed). False at the end of the input.
  bool ReadLine(std::string& line);
  bool OutRedirected() const { return outNumber_ != 0; }
  bool InRedirected() const { return inNumber_ != 0; }
  // The descriptor of the file the input comes from, for a host program to
  // read from its start (-1 for the keyboard or a device).
  int InputDescriptor() const;
  Platform& platform() { return platform_; }

 private:
  friend struct CommandShell;
  Platform& platform_;
  int outNumber_ = 0;  // file number of the output redirection, 0 none
  int inNumber_ = 0;
  bool inEnded_ = false;
};

class CommandInterpreter {
 public:
  explicit CommandInterpreter(Platform& platform);

  // Runs one command line; returns the exit code it leaves (ERRORLEVEL).
  int Run(std::string_view line);
  int ErrorLevel() const { return errorLevel_; }

  // A program run inside this process when its name is started.
  using Program = std::function<int(CommandIo& io, const std::vector<std::string>& args)>;
  void AddProgram(std::string name, Program program);
  // Host executable of a program of the suite by its name ("KEVUL8"), or
  // "" when the name is not one.
  void SetSuiteLocator(std::function<std::string(const std::string& name)> locate) { locate_ = std::move(locate); }

  Platform& platform() { return platform_; }
  const Program* FindProgram(const std::string& name) const;
  std::string LocateSuiteProgram(const std::string& name) const { return locate_ ? locate_(name) : std::string(); }

 private:
  Platform& platform_;
  int errorLevel_ = 0;
  std::map<std::string, Program> programs_;
  std::function<std::string(const std::string&)> locate_;
};

// Runs one command line with a fresh interpreter; returns its exit code.
int RunCommand(Platform& platform, std::string_view line);

// The folders of the [commands] search path, as written.
std::vector<std::string> SearchPath(const Settings& settings);
// Whether [machine] windows names a Windows the interpreter knows.
bool WindowsKnown(std::string_view windows);

}  // namespace kevul
