// A stand-in installation of the accounting product KEDRO: from a plain
// description (company archives, journals, tax year, rates and causal codes,
// parameters, printer settings, transfer batch) it lays out every file the
// suite reads or runs, byte for byte, under a host folder that stands for
// the root of drive C:.
//
// Where the files lie (names upper case; DOS paths below C:\):
//   <program>\KEDRO\KEDROCOD                     company codes
//   <program>\KEDRO\KEDROTAB.yy                  VAT rates and causal codes
//                                                ("KEDROTAB" when asked)
//   <program>\KEDRO\QVE<folder>\HEPUL, TIPUL1    a current archive and journal
//   <program>\KEDRO\QVP<folder>\HEPUL.yy, TIPUL1.yy
//                                                archives of earlier fiscal
//                                                years (yy = the fiscal year's
//                                                first year unless given)
//   <all users>\KEDROPAR                         product parameters, where the
//                                                suite's All-Users look-up
//                                                finds them: with the default
//                                                "USERS\PUBLIC" its desktop
//                                                folder "DESKTOP" is made too,
//                                                and a Windows folder holding
//                                                "WIN.INI" so that it is found
//   <current>\KEDROUPP.TMP                       printer settings, in the
//                                                suite's current folder
//   VIVIR\KEDROTRA.BAT                           transfer batch
// <program> is the folder of `ProgramDir` ("KEVUL" for "C:\KEVUL"), so
// `ProgramDir` + "\KEDRO\KEDROCOD" is root/KEVUL/KEDRO/KEDROCOD on the host.
//
// The transfer batch, run as "\VIVIR\KEDROTRA 4 d:" (%1 the kind of
// archives, 4 = VAT, ignored here; %2 the drive), must leave "Fin" in columns
// 1 to 3 of screen row 2 and, to be of use, write Vendomar's import file
// d:\QARN-PLT\yyyy\IVA-yyyy\IMPOR*.TXT (yyyy the current year). It uses only
// "@", ECHO OFF, REM, MD, ECHO with ">" and ">>" redirection, CLS and the
// parameters %1 and %2: the folders and the import file come first (an MD
// of an existing folder may print a complaint), then CLS and two ECHO lines,
// the second beginning "Fin", so that row 1 and row 2 hold them when the
// batch ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/kedro_records.h"

namespace kevul::sample {

// One archive folder of a company: a current one ("QVE") or the folder of
// its earlier fiscal years ("QVP"), each listed once in KEDROCOD.
struct CompanyArchive {
  std::string company;        // six digits
  std::string folder;         // five characters: A-Z, 0-9, "_", "-"
  bool previousYears = false;
  std::string yearExtension;  // "QVP" only: two digits; "" = first year of
                              // the fiscal year, else the archive's year
  ArchiveYear year;           // company and folder "" = taken from above
  ArchiveSettings settings;
  ArchiveFlags flags;
  std::vector<Account> accounts;
  bool hasJournal = true;
  std::vector<JournalEntry> journal;  // company "" = taken from above
};

struct TransferBatch {
  std::string importYear;                    // four digits; "" = no import file
  std::string importName = "IMPORT01.TXT";   // must match IMPOR*.TXT
  std::vector<std::string> importLines;      // "" = one line of its own
};

struct Installation {
  std::string programFolder = "KEVUL";        // DOS folder below C:\ .
  std::string currentFolder = "KEVUL";
  std::string allUsersFolder = "USERS\\PUBLIC";
  std::string windowsFolder = "WINDOWS";      // "" = none made
  std::string taxYear = "05";                 // two digits
  bool tableWithoutYear = false;
  std::vector<VatRate> rates;
  std::vector<Causal> causals;
  std::vector<CompanyArchive> archives;
  std::vector<CodeEntry> extraCodes;          // more KEDROCOD records, after the archives'
  std::optional<ProductParameters> parameters;
  std::optional<PrinterSettings> printer;
  std::optional<TransferBatch> transfer;
  std::vector<std::string> extraFolders;      // empty folders to make, below C:\ .
};

// A file as DOS names it ("C:\KEVUL\KEDRO\KEDROCOD") and its bytes.
struct PlannedFile {
  std::string dosPath;
  std::string content;
};

struct InstallationPlan {
  std::vector<PlannedFile> files;
  std::vector<std::string> folders;   // DOS paths of folders to make, even empty
  std::vector<std::string> problems;  // nothing is planned when not empty
  bool ok() const { return problems.empty(); }
  const PlannedFile* Find(std::string_view dosPath) const;
};

// Everything wrong with the description (empty = it can be written).
std::vector<std::string> Validate(const Installation& installation);

// The files of the installation in memory, in a fixed order.
InstallationPlan PlanInstallation(const Installation& installation);

struct WriteResult {
  std::vector<std::string> problems;
  std::vector<std::string> written;  // DOS paths
  bool ok() const { return problems.empty(); }
};

// Writes the installation under root (the host folder of C:\), replacing
// files of the same names; nothing is written when the description is bad.
WriteResult WriteInstallation(const Installation& installation, const std::filesystem::path& root);

// The host path of a DOS path on drive C: below root.
std::filesystem::path HostPath(const std::filesystem::path& root, std::string_view dosPath);

// DOS folder of an archive, ending in "\": "C:\KEVUL\KEDRO\QVE00001\".
std::string ArchiveFolder(const Installation& installation, const CompanyArchive& archive);
// File names inside it: "HEPUL" or "HEPUL.yy", "TIPUL1" or "TIPUL1.yy".
std::string ArchiveFileName(const Installation& installation, const CompanyArchive& archive);
std::string JournalFileName(const Installation& installation, const CompanyArchive& archive);

// The text of the transfer batch (CP437, CR LF).
std::string BuildTransferBatch(const TransferBatch& batch);

// The sample installation: four companies in tax year 05.
Installation SampleInstallation();

}  // namespace kevul::sample
