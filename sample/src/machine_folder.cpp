/*
 * Turns the text sources of the sample into the files of a DOS machine's C: drive and writes them
 * below a root folder, together with a machine.ini. BuildProgramFiles works in memory only: the
 * bytes and problems of each builder pass through Add into one ProgramFiles. WriteMachineFolder
 * joins the problems of the accounting installation to that list and goes on to the disk only if
 * the result is still ok, so a problem found by then leaves the target as it was.
 */
#include "sample/machine_folder.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "forms/archivewriter.h"
#include "forms/calclistwriter.h"
#include "sample/installation_sources.h"
#include "sample/kedro_installation.h"

namespace kevul::sample {

namespace {

// A file that cannot be opened yields an empty string and one problem; an empty file yields the
// same string without one, so only the list tells them apart.
std::string ReadWhole(const std::filesystem::path& path, std::vector<std::string>& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.push_back("non leggibile: " + path.string());
    return {};
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Add(ProgramFiles& out, std::string name, const std::string& source, BuiltFile built) {
  for (auto& p : built.problems) out.problems.push_back(source + ": " + p);
  out.files.emplace_back(std::move(name), std::move(built.bytes));
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, MachineFolderResult& result) {
  std::error_code ec;
  // A folder that cannot be made is not reported here: the stream below then fails to open, and
  // the test after the write turns that into the problem. Binary mode keeps CR LF pairs as given.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    result.problems.push_back("non scrivibile: " + path.string());
    return false;
  }
  result.written.push_back(path.string());
  return true;
}

}  // namespace

const std::string* ProgramFiles::Find(const std::string& name) const {
  // The pointer leads into files, so adding a file afterwards may leave it dangling. With a
  // repeated name the first one wins.
  for (const auto& [n, bytes] : files)
    if (n == name) return &bytes;
  return nullptr;
}

std::string ArchiveDescription(const MachineFolderOptions& options) {
  std::vector<std::string> problems;
  const std::string sample = ReadWhole(options.sources / "forms" / "archive.txt", problems);
  if (options.companies <= 0) return sample;
  // The sample's tables, and generated companies in place of its own.
  std::string out;
  std::istringstream in(sample);
  // Keeps the lines that begin with "table " and drops the rest. With companies = 3 the text then
  // ends in "companies 3 DITTA".
  for (std::string line; std::getline(in, line);)
    if (line.rfind("table ", 0) == 0) out += line + "\n";
  out += "companies " + std::to_string(options.companies) + " DITTA\n";
  return out;
}

ProgramFiles BuildProgramFiles(const MachineFolderOptions& options) {
  ProgramFiles out;
  const std::filesystem::path installation = options.sources / "installation";
  Add(out, "KEVULMAP", "maps", BuildMapFile(ReadSources(installation / "maps")));
  Add(out, "KEVULMSG", "messages", BuildMessageArchive(ReadSources(installation / "messages")));
  // The program file takes the source's name less its last four characters, as RATES.txt would
  // give RATES, so a source here needs a three-letter extension.
  for (const SourceFile& f : ReadSources(installation / "data"))
    Add(out, f.name.substr(0, f.name.size() - 4), "data", BuildDataFile(f));
  for (const SourceFile& f : ReadSources(installation / "laser"))
    for (NamedFile& file : BuildLaserFiles(f)) Add(out, "KEVULLAS/" + file.name, "laser", std::move(file.built));
  const ArchiveFileResult archive = WriteArchiveFile(ArchiveDescription(options));
  Add(out, "KEVULARC", "forms/archive.txt", {archive.bytes, archive.problems});
  // ---- The archive of the year before, kept by the change of year
  if (options.companies <= 0) {
    std::vector<std::string> earlier;
    const ArchiveFileResult before = WriteArchiveFile(ReadWhole(options.sources / "forms" / "archive04.txt", earlier));
    for (auto& p : earlier) out.problems.push_back(p);
    Add(out, "KEVULARC.04", "forms/archive04.txt", {before.bytes, before.problems});
  }
  std::vector<std::string> problems;
  const CalcListFileResult lists = WriteCalcListFile(ReadWhole(options.sources / "forms" / "calclists.txt", problems));
  Add(out, "KEVULDAT", "forms/calclists.txt", {lists.bytes, lists.problems});
  for (auto& p : problems) out.problems.push_back(p);
  return out;
}

MachineFolderResult WriteMachineFolder(const std::filesystem::path& root, const MachineFolderOptions& options) {
  MachineFolderResult result;
  const ProgramFiles files = BuildProgramFiles(options);
  result.problems = files.problems;
  Installation accounting = SampleInstallation();
  // Replaces the year set by SampleInstallation, and does so before Validate, which would
  // otherwise judge the old one.
  if (accounting.transfer) accounting.transfer->importYear = options.transferYear;
  for (const auto& p : Validate(accounting)) result.problems.push_back(p);
  std::vector<std::string> problems;
  const std::string machine = ReadWhole(options.sources / "machine.ini", problems);
  for (auto& p : problems) result.problems.push_back(p);
  if (!result.ok()) return result;

  const std::filesystem::path drive = root / "c";
  const WriteResult kedro = WriteInstallation(accounting, drive);
  for (const auto& p : kedro.problems) result.problems.push_back(p);
  for (const auto& w : kedro.written) result.written.push_back(w);
  // The first file that fails ends the run; those before it stay on disk and in written.
  for (const auto& [name, bytes] : files.files)
    if (!WriteFile(drive / "KEVUL" / name, bytes, result)) return result;
  std::error_code ec;
  std::filesystem::create_directories(drive / "ZAZAVE", ec);
  // ---- Telematic registers and the VAT telematic files ----
  // The telematic folder as its own installation leaves it: a folder that
  // holds no file at all counts as not installed.
  WriteFile(drive / "ZAZAVE" / "LEGGIMI.TXT", "Cartella dei file telematici\r\n", result);
  WriteFile(root / "lpt1.prn", {}, result);
  // The added text starts with a line break, so [drives] opens its own line even when the source
  // lacks a final one. C leads to the folder written above, LPT1 to the empty lpt1.prn.
  WriteFile(root / "machine.ini",
            machine + "\n[drives]\nC = c\ncurrent = C:\\KEVUL\n\n[printers]\nLPT1 = file lpt1.prn\nPRN = LPT1\n", result);
  return result;
}

}  // namespace kevul::sample
