// A machine folder of the sample installation: the settings file of the
// machine, the host folder of drive C: with the suite's program folder
// \KEVUL\ (map file, message archive, forms archive, calculation lists,
// parameters, forms and operations lists, code tables), the telematic
// folder \ZAZAVE\, the accounting product's stand-in, and the file into
// which the printer LPT1 prints.
//
//   ROOT/machine.ini      the sample's machine settings, drive C: = c,
//                         current folder C:\KEVUL, LPT1 = ROOT/lpt1.prn
//   ROOT/c/KEVUL/...      the suite's files (sample/installation, sample/forms)
//   ROOT/c/KEVUL/KEVULLAS/ the laser's overlays and soft fonts
//   ROOT/c/ZAZAVE/        the telematic folder, with its own ZAZAVE.INI
//   ROOT/lpt1.prn         the printer sink
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kevul::sample {

struct MachineFolderOptions {
  std::filesystem::path sources;  // the folder sample/ of the source tree
  long companies = 0;             // 0: the sample's companies; else that many generated ones
  std::string transferYear;       // the year the accounting product's transfer writes for
};

// The files of the program folder C:\KEVUL\: name and bytes.
struct ProgramFiles {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> problems;
  bool ok() const { return problems.empty(); }
  const std::string* Find(const std::string& name) const;
};

ProgramFiles BuildProgramFiles(const MachineFolderOptions& options);

// The description of the forms archive: the sample's, or its tables with
// `companies` generated companies.
std::string ArchiveDescription(const MachineFolderOptions& options);

struct MachineFolderResult {
  std::vector<std::string> problems;
  std::vector<std::string> written;  // host paths
  bool ok() const { return problems.empty(); }
};

// Writes the machine folder; nothing is written when a source has faults.
MachineFolderResult WriteMachineFolder(const std::filesystem::path& root, const MachineFolderOptions& options);

}  // namespace kevul::sample
