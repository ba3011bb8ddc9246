// Two small programs that chain to each other, for the chain tests: the
// first acts as a start program (opens files 1 and 2, fills the block), the
// second checks what it received, changes the block and the archive, and
// chains back; the first then reports on row 2 and ends.
#pragma once

#include <string>

#include "common/frame/program.h"

namespace kevul::testprograms {

inline std::string Report(bool ok, const std::string& what) { return ok ? "" : what + " "; }

inline ProgramOutcome ProgramA(Platform& p, SharedBlock& b) {
  const std::string mode = p.settings().GetOr("test", "mode", "");
  if (b.CurrentProgram != 2) {
    p.screen.Clear();
    p.screen.PrintAt(1, 1, "A started");
    if (p.files.OpenHost(1, p.settings().ResolvePath(p.settings().GetOr("test", "map", "")),
                         OpenSpec{FileMode::Binary, Access::Read, Share::DenyWrite, 1}) != DosError::None ||
        p.files.OpenHost(2, p.settings().ResolvePath(p.settings().GetOr("test", "archive", "")),
                         OpenSpec{FileMode::Random, Access::ReadWrite, Share::DenyNone, 80}) != DosError::None) {
      p.screen.PrintAt(2, 1, "A cannot open its files");
      return ProgramOutcome::End(2);
    }
    p.files.BindRecord(2, &b.ArchiveRecord);
    std::string head;
    p.files.ReadBytes(1, 1, head, 10);
    p.files.Get(2, 3);
    b.ProgramDir = "C:\\KEVUL\\";
    b.QuadroBases.assign(200, '\x01');
    b.ProgramArgument = 7;
    b.FieldValue = 1234.5;
    b.CurrentProgram = 1;
    if (p.dos.HasDrive('C')) p.files.ChDir("C:\\SUB");  // the current folder goes with the chain
    if (mode == "alone") return ProgramOutcome::End(0);
    p.files.OpenHost(3, p.settings().ResolvePath(p.settings().GetOr("test", "map", "")),
                     OpenSpec{FileMode::Input, Access::Read, Share::DenyNone, 1});  // does not survive
    return ProgramOutcome::ChainTo(b.ProgramDir + (mode == "missing" ? "KEVULZ" : "KEVULB"));
  }
  std::string problems = Report(p.files.SeekPosition(1) == 16, "map-offset") +
                         Report(p.files.Loc(2) == 4, "archive-record") +
                         Report(b.ProgramArgument == 107, "argument") +
                         Report(b.QuadroBases == std::string(200, '\x01'), "bases");
  p.screen.PrintAt(2, 1, "A back: " + b.MessageText + " " + problems);
  return ProgramOutcome::End(problems.empty() ? 0 : 3);
}

inline ProgramOutcome ProgramB(Platform& p, SharedBlock& b) {
  p.screen.PrintAt(3, 1, "B started");
  std::string problems = Report(b.CurrentProgram == 1, "current") + Report(p.files.IsOpen(1), "file1") +
                         Report(p.files.IsOpen(2), "file2") + Report(!p.files.IsOpen(3), "file3-kept") +
                         Report(p.files.SeekPosition(1) == 11, "map-offset") +
                         Report(p.files.Loc(2) == 3, "archive-record") +
                         Report(b.ArchiveRecord.substr(0, 8) == "RECORD 3", "archive-buffer") +
                         Report(b.FieldValue == 1234.5, "field-value") +
                         Report(!p.dos.HasDrive('C') || p.dos.CurrentFolderText('C') == "C:\\SUB", "folder");
  std::string more;
  p.files.ReadBytes(1, 0, more, 5);  // continues where A stopped reading
  b.ArchiveRecord = "WRITTEN BY B";
  p.files.Put(2, 4);
  b.MessageText = problems.empty() ? "B: ok" : "B: " + problems;
  b.ProgramArgument = static_cast<std::int16_t>(b.ProgramArgument + 100);
  b.CurrentProgram = 2;
  return ProgramOutcome::ChainTo(b.ProgramDir + "KEVULA");
}

}  // namespace kevul::testprograms
