/*
 * Turns the description of an installation into a list of DOS files and folders, and can write
 * that list below a host folder. PlanInstallation runs Validate first and hands back a plan with
 * nothing but problems when there are any, so the record builders work on checked values.
 * WriteInstallation takes the finished plan, maps each DOS path through HostPath and writes the
 * content. Checking and planning get archive paths from the same helpers, so the check for files
 * written twice sees the very paths that are used later.
 */
#include "sample/kedro_installation.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace kevul::sample {

namespace {

// HostPath strips this same prefix from the paths built with it, so both sides must keep using the
// one constant.
constexpr std::string_view kDrive = "C:\\";
// The longest command line the command interpreter takes.
constexpr std::size_t kMaxCommandLine = 127;

// Lower-case letters fail: nothing here folds case, so names have to arrive in upper case.
bool NameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~';
}

// One DOS name: up to eight characters, optionally "." and up to three.
bool DosName(std::string_view name) {
  // The split is at the first dot. In "A.B.C" the extension becomes "B.C", and its dot then fails
  // NameCharacter, so a second dot is refused without a test of its own.
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // "NAME." is refused, while "NAME" without a dot passes.
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), NameCharacter) && std::all_of(ext.begin(), ext.end(), NameCharacter);
}

// A folder below the root: DOS names joined by "\".
bool DosFolder(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const auto end = path.find('\\', start);
    // A leading, trailing or doubled "\" yields an empty name here, which DosName refuses. For the
    // last name end is npos, and substr cuts the oversized count to what is left.
    if (!DosName(path.substr(start, end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool Digits(std::string_view s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string KedroFolder(const Installation& inst) { return std::string(kDrive) + inst.programFolder + "\\KEDRO\\"; }

// The archive with the company and folder filled into its records.
CompanyArchive Resolved(const CompanyArchive& a) {
  CompanyArchive r = a;
  // Only empty fields are filled, so a code given explicitly in a record stays. Validate and
  // PlanInstallation both work on this filled copy; without it a record that leaves its company to
  // the archive would fail the six-digit check.
  if (r.year.company.empty()) r.year.company = r.company;
  if (r.year.folder.empty()) r.year.folder = r.folder;
  for (auto& e : r.journal)
    if (e.company.empty()) e.company = r.company;
  return r;
}

// An explicit extension wins, then the year of the first fiscal day, then the archive's year. A
// first day of "010797" gives "97", taken from the last two of its six characters.
std::string YearExtension(const CompanyArchive& a) {
  if (!a.yearExtension.empty()) return a.yearExtension;
  if (a.year.firstDay.size() == 6) return a.year.firstDay.substr(4, 2);
  return a.year.year;
}

void Append(std::vector<std::string>& out, std::vector<std::string> more) {
  for (auto& p : more) out.push_back(std::move(p));
}

std::string DefaultImportLine(const TransferBatch& b) { return "Archivi IVA " + b.importYear + " da KEDRO"; }

// An empty list stands for one default line. BatchProblems and BuildTransferBatch both go through
// here, so the lines checked are the lines written.
std::vector<std::string> ImportLines(const TransferBatch& b) {
  return b.importLines.empty() ? std::vector<std::string>{DefaultImportLine(b)} : b.importLines;
}

std::string ImportFolder(const TransferBatch& b) {
  return "%2\\QARN-PLT\\" + b.importYear + "\\IVA-" + b.importYear;
}

// No space goes between the text and the redirection, since ECHO would write that space into the
// file.
std::string EchoTo(const std::string& line, const char* redirect, const TransferBatch& b) {
  return "ECHO " + line + redirect + ImportFolder(b) + "\\" + b.importName;
}

std::vector<std::string> BatchProblems(const TransferBatch& b) {
  std::vector<std::string> out;
  // An empty year is accepted: BuildTransferBatch then leaves out the import folders and the ECHO
  // lines that fill the import file.
  if (!b.importYear.empty() && !Digits(b.importYear, 4)) out.push_back("transfer batch: import year must be 4 digits");
  // The length test must come first, because it keeps size() - 4 from wrapping around on a short
  // name. The shortest name accepted is "IMPOR.TXT" with 9 characters, the longest has 12.
  if (b.importName.size() < 9 || b.importName.rfind("IMPOR", 0) != 0 ||
      b.importName.substr(b.importName.size() - 4) != ".TXT" || !DosName(b.importName))
    out.push_back("transfer batch: import name must be a DOS name matching IMPOR*.TXT");
  for (const auto& line : ImportLines(b)) {
    // ECHO followed by blanks alone reports whether echo is on instead of writing a line.
    if (line.empty() || line.find_first_not_of(' ') == std::string::npos)
      out.push_back("transfer batch: an import line is empty");
    // The batch writes the lines with ECHO: redirection, pipe and parameter
    // characters would change the command.
    if (line.find_first_of("<>|%") != std::string::npos ||
        std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      out.push_back("transfer batch: import line \"" + line + "\" holds a control, <, >, | or % character");
    // ">>" is the longer of the two redirections, so the first line, written with ">", is covered
    // too. "%2" counts as two characters, as long as the "d:" that replaces it. With a 4-digit
    // year and a 12-character import name, the fixed parts take 45 characters and leave 82 for the
    // line.
    if (EchoTo(line, ">>", b).size() > kMaxCommandLine)
      out.push_back("transfer batch: import line \"" + line + "\" makes a command longer than 127 characters");
  }
  return out;
}

}  // namespace

// The match is exact, including case and the drive. The pointer leads into files and is valid only
// until that vector changes; no match gives nullptr.
const PlannedFile* InstallationPlan::Find(std::string_view dosPath) const {
  for (const auto& f : files)
    if (f.dosPath == dosPath) return &f;
  return nullptr;
}

std::string ArchiveFolder(const Installation& inst, const CompanyArchive& a) {
  // "QV", the kind letter and a five-character folder code make exactly the eight characters of a
  // DOS name: folder "ABC12" gives "QVEABC12", or "QVPABC12" for earlier years.
  return KedroFolder(inst) + "QV" + (a.previousYears ? "P" : "E") + a.folder + "\\";
}

std::string ArchiveFileName(const Installation&, const CompanyArchive& a) {
  // Archives of several earlier years share one folder, so the extension keeps them apart, as in
  // HEPUL.96 and HEPUL.97. The journal name follows the same rule.
  return a.previousYears ? "HEPUL." + YearExtension(a) : "HEPUL";
}

std::string JournalFileName(const Installation&, const CompanyArchive& a) {
  return a.previousYears ? "TIPUL1." + YearExtension(a) : "TIPUL1";
}

std::string BuildTransferBatch(const TransferBatch& b) {
  std::vector<std::string> lines = {
      "@ECHO OFF",
      "REM Trasferimento degli archivi KEDRO a Vendomar",
      "REM Uso: KEDROTRA 4 d:   (4 = archivi IVA, d: = drive degli archivi)",
  };
  if (!b.importYear.empty()) {
    // The folders are made from the top down, because MD in DOS makes one level at a time.
    lines.push_back("MD %2\\QARN-PLT");
    lines.push_back("MD %2\\QARN-PLT\\" + b.importYear);
    lines.push_back("MD " + ImportFolder(b));
    bool first = true;
    for (const auto& line : ImportLines(b)) {
      // The first line uses ">" and so starts the import file afresh; the others append. With ">"
      // throughout only the last line would be left, with ">>" throughout a second run would add
      // to the old text.
      lines.push_back(EchoTo(line, first ? ">" : ">>", b));
      first = false;
    }
  }
  lines.push_back("CLS");
  lines.push_back("ECHO Trasferimento archivi KEDRO - Vendomar");
  lines.push_back("ECHO Fine del trasferimento");
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Gathers the problems of the whole installation instead of stopping at the first, each with a
// text that names its place.
std::vector<std::string> Validate(const Installation& inst) {
  std::vector<std::string> out;
  if (!Digits(inst.taxYear, 2)) out.push_back("tax year must be 2 digits");
  const std::pair<const char*, const std::string*> folders[] = {
      {"program folder", &inst.programFolder},
      {"current folder", &inst.currentFolder},
      {"All-Users folder", &inst.allUsersFolder},
  };
  // These three folders are required even if no file goes into them, as DosFolder refuses an empty
  // path. The Windows folder below may be empty.
  for (const auto& [what, value] : folders)
    if (!DosFolder(*value)) out.push_back(std::string(what) + " \"" + *value + "\" is not a DOS folder below C:\\");
  // The suite finds the kind letter of a journal after the first "QV" of its path.
  if (inst.programFolder.find("QV") != std::string::npos) out.push_back("program folder must not hold \"QV\"");
  if (!inst.windowsFolder.empty() && !DosFolder(inst.windowsFolder))
    out.push_back("Windows folder \"" + inst.windowsFolder + "\" is not a DOS folder below C:\\");
  for (const auto& f : inst.extraFolders)
    if (!DosFolder(f)) out.push_back("folder \"" + f + "\" is not a DOS folder below C:\\");

  std::set<int> rateCodes, causalCodes;
  for (const auto& r : inst.rates) {
    Append(out, Problems(r));
    // insert reports whether the code was new, so each repeat of a code is reported and its first
    // use is not.
    if (!rateCodes.insert(r.code).second) out.push_back("VAT rate " + std::to_string(r.code) + " given twice");
  }
  for (const auto& c : inst.causals) {
    Append(out, Problems(c));
    if (!causalCodes.insert(c.code).second) out.push_back("causal code " + std::to_string(c.code) + " given twice");
  }

  std::map<std::pair<std::string, bool>, std::string> folderOf;  // (company, kind) -> folder
  std::set<std::string> files;
  for (const auto& raw : inst.archives) {
    const CompanyArchive a = Resolved(raw);
    const std::string what = "archive " + a.company + (a.previousYears ? " (earlier years)" : "");
    if (!Digits(a.company, 6)) out.push_back(what + ": company code must be 6 digits");
    if (a.folder.size() != 5 || !std::all_of(a.folder.begin(), a.folder.end(), NameCharacter))
      out.push_back(what + ": folder code must be 5 characters A-Z, 0-9, _, - or ~");
    // Archives of the current year have a file name without an extension, so one given for them
    // would have no effect.
    if (!a.yearExtension.empty() && (!a.previousYears || !Digits(a.yearExtension, 2)))
      out.push_back(what + ": a year extension is 2 digits, for an archive of earlier years only");
    Append(out, Problems(a.year));
    Append(out, Problems(a.settings));
    Append(out, Problems(a.flags));
    for (const auto& acc : a.accounts) Append(out, Problems(acc));
    for (const auto& e : a.journal) Append(out, Problems(e));
    // PlanInstallation writes no journal file without hasJournal, so these entries would be lost
    // silently.
    if (!a.hasJournal && !a.journal.empty()) out.push_back(what + ": journal entries given without a journal");
    const auto key = std::make_pair(a.company, a.previousYears);
    const auto [it, fresh] = folderOf.emplace(key, a.folder);
    // The same company and kind may come again with the same folder, which is how several earlier
    // years are given.
    if (!fresh && it->second != a.folder)
      out.push_back(what + ": KEDROCOD names one folder per company and kind, already " + it->second);
    const std::string archiveFile = ArchiveFolder(inst, a) + ArchiveFileName(inst, a);
    // This also catches two companies that share a folder code. The journal needs no check of its
    // own, since it has the same folder and extension as its archive.
    if (!files.insert(archiveFile).second) out.push_back(what + ": " + archiveFile + " written twice");
  }
  for (const auto& c : inst.extraCodes) Append(out, Problems(c));
  if (inst.parameters) Append(out, Problems(*inst.parameters));
  if (inst.printer) Append(out, Problems(*inst.printer));
  if (inst.transfer) Append(out, BatchProblems(*inst.transfer));
  return out;
}

InstallationPlan PlanInstallation(const Installation& inst) {
  InstallationPlan plan;
  plan.problems = Validate(inst);
  if (!plan.ok()) return plan;
  const std::string kedro = KedroFolder(inst);

  std::string codes;
  std::set<std::pair<std::string, bool>> listed;
  for (const auto& a : inst.archives)
    if (listed.emplace(a.company, a.previousYears).second)
      codes += BuildCodeRecord(CodeEntry{a.company, a.folder, a.previousYears});
  for (const auto& c : inst.extraCodes) codes += BuildCodeRecord(c);
  // KEDROCOD is planned even when it has no records, unlike the table below, which needs at least
  // one rate or causal code.
  plan.files.push_back({kedro + "KEDROCOD", codes});

  if (!inst.rates.empty() || !inst.causals.empty()) {
    std::string table;
    for (const auto& r : inst.rates) table += BuildVatRateRecord(r);
    for (const auto& c : inst.causals) table += BuildCausalRecord(c);
    plan.files.push_back({kedro + (inst.tableWithoutYear ? "KEDROTAB" : "KEDROTAB." + inst.taxYear), table});
  }

  for (const auto& raw : inst.archives) {
    const CompanyArchive a = Resolved(raw);
    const std::string folder = ArchiveFolder(inst, a);
    // The records numbered 01, 02 and 03 come first, in that order, and the accounts follow. They
    // are joined without line ends, so each must have its full length.
    std::string archive = BuildArchiveYearRecord(a.year) + BuildArchiveSettingsRecord(a.settings) +
                          BuildArchiveFlagsRecord(a.flags);
    for (const auto& acc : a.accounts) archive += BuildAccountRecord(a.company, acc);
    plan.files.push_back({folder + ArchiveFileName(inst, a), archive});
    // An empty journal with hasJournal set still yields a file, of zero bytes.
    if (a.hasJournal) {
      std::string journal;
      for (const auto& e : a.journal) journal += BuildJournalRecord(e);
      plan.files.push_back({folder + JournalFileName(inst, a), journal});
    }
  }

  const std::string allUsers = std::string(kDrive) + inst.allUsersFolder + "\\";
  if (inst.parameters) plan.files.push_back({allUsers + "KEDROPAR", BuildParameterRecord(*inst.parameters)});
  // No file of the plan lies in DESKTOP, so it has to be listed as a folder to be made at all.
  plan.folders.push_back(allUsers + "DESKTOP");
  if (!inst.windowsFolder.empty())
    plan.files.push_back({std::string(kDrive) + inst.windowsFolder + "\\WIN.INI", "[windows]\r\n"});
  if (inst.printer)
    plan.files.push_back({std::string(kDrive) + inst.currentFolder + "\\KEDROUPP.TMP", BuildPrinterSettings(*inst.printer)});
  if (inst.transfer)
    plan.files.push_back({std::string(kDrive) + "VIVIR\\KEDROTRA.BAT", BuildTransferBatch(*inst.transfer)});
  for (const auto& f : inst.extraFolders) plan.folders.push_back(std::string(kDrive) + f);
  return plan;
}

std::filesystem::path HostPath(const std::filesystem::path& root, std::string_view dosPath) {
  std::filesystem::path p = root;
  // With root "out", "C:\WINDOWS\WIN.INI" becomes out/WINDOWS/WIN.INI. A path without the prefix
  // is taken as lying below the root already.
  if (dosPath.substr(0, kDrive.size()) == kDrive) dosPath.remove_prefix(kDrive.size());
  std::size_t start = 0;
  while (start < dosPath.size()) {
    auto end = dosPath.find('\\', start);
    if (end == std::string_view::npos) end = dosPath.size();
    // Empty parts are skipped, so a doubled or trailing "\" changes nothing.
    if (end > start) p /= std::string(dosPath.substr(start, end - start));
    start = end + 1;
  }
  return p;
}

WriteResult WriteInstallation(const Installation& inst, const std::filesystem::path& root) {
  WriteResult result;
  const InstallationPlan plan = PlanInstallation(inst);
  // Nothing on the host is touched while the installation has problems.
  if (!plan.ok()) {
    result.problems = plan.problems;
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (ec) {
    result.problems.push_back("cannot make " + root.string() + ": " + ec.message());
    return result;
  }
  for (const auto& folder : plan.folders) {
    std::filesystem::create_directories(HostPath(root, folder), ec);
    // A failure here or in the loop below is noted and the rest goes on, so the result can hold
    // both problems and written files.
    if (ec) result.problems.push_back("cannot make " + folder + ": " + ec.message());
  }
  for (const auto& file : plan.files) {
    const auto host = HostPath(root, file.dosPath);
    std::filesystem::create_directories(host.parent_path(), ec);
    if (ec) {
      result.problems.push_back("cannot make the folder of " + file.dosPath + ": " + ec.message());
      continue;
    }
    // Binary mode keeps the bytes as planned; text mode could turn each "\n" of a "\r\n" into
    // another "\r\n". An older file of that name is replaced.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
    // Closing before the test flushes the buffer, so a write that fails only then, as on a full
    // disk, is still noticed.
    out.close();
    if (!out) {
      result.problems.push_back("cannot write " + file.dosPath);
      continue;
    }
    result.written.push_back(file.dosPath);
  }
  return result;
}

}  // namespace kevul::sample
