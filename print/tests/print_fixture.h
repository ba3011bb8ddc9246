// The print program on a fresh machine folder of the sample installation,
// run headless in this process: the start program opens the map file and
// the forms archive and fills the shared block, a stand-in of the forms
// program leaves a print job in KEVULCOM.USE and chains to KEVUL3, which
// prints into the printer's sink file and chains back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"
#include "common/frame/program.h"
#include "forms/archivewriter.h"
#include "forms/places.h"
#include "forms/printrequest.h"
#include "platform/settings.h"
#include "print/places.h"
#include "print/printprogram.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "startup.h"
#include "temp_dir.h"

namespace kevul::testsupport {

// The sample's KEVULMOD rows of the forms (FormState 534).
namespace formrow {
inline constexpr int kReturn = 0, kFrontispiece = 1, kCommunication = 2, kF24 = 3, kF23 = 4, kRefund = 5;
}  // namespace formrow

struct PrintFixture : ::testing::Test {
  void MakeFolder(long companies = 0) {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    options.companies = companies;
    const auto result = sample::WriteMachineFolder(folder.path(), options);
    ASSERT_TRUE(result.ok()) << (result.problems.empty() ? "" : result.problems.front());
    folderMade = true;
  }

  // A form-print job for entries first to last of the list.
  static FormState FormJob(int form, int formRow, int letterColumn, int first, int last) {
    FormState s;
    s[PrintJob] = printjob::kForms;
    s[FirstPrintEntry] = static_cast<std::int16_t>(first);
    s[LastPrintEntry] = static_cast<std::int16_t>(last);
    s[PrintList] = static_cast<std::int16_t>(letterColumn);
    s[PrintForm] = static_cast<std::int16_t>(form);
    s[PrintLines] = 72;
    s[PrintPrinter] = 1;
    s[PrintKind] = -4;  // the dot-matrix printer "A"
    s[PrintFormRow] = static_cast<std::int16_t>(formRow);
    s[UserNo] = 1;
    s[Currency] = -2;
    s[PortOffered] = 1;
    return s;
  }
  static FormState ListJob(int list, int form, int first, int last) {
    FormState s = FormJob(form, 0, list, first, last);
    s[PrintJob] = printjob::kControlLists;
    return s;
  }

  // Runs KEVUL, the stand-in of KEVUL1 that hands the job over, KEVUL3 and
  // KEVUL1 again (which ends); the platform stays for the checks.
  ChainRecord Print(const FormState& job, const std::string& keys = "{Wait 1}{Enter}", const FormText& texts = {}) {
    if (!folderMade) MakeFolder();
    Settings settings = Settings::Load(folder.File("machine.ini"));
    settings.Set("headless", "keys", keys);
    settings.Set("headless", "idle-limit", "30");
    settings.Set("headless", "clock", "2026-12-21 09:00:00");
    for (const auto& [key, value] : extraSettings) settings.Set("printers", key, value);
    if (platform) platform->files.CloseAll();
    platform = MakeHeadlessPlatform(settings);
    shared = SharedBlock{};
    returned = SharedBlock{};
    folder.Write("lpt1.prn", "");
    ProgramTable table;
    table.Add("KEVUL", [](Platform& p, SharedBlock& s) { return launcher::StartProgram(p, s, {}); });
    table.Add("KEVUL1", [this, job, texts](Platform&, SharedBlock& s) {
      if (s.CurrentProgram == 3) {
        returned = s;
        archiveOpenOnReturn = platform->files.IsOpen(kArchiveFileNumber);
        return ProgramOutcome::End();
      }
      if (writeJob) folder.Write("c/KEVUL/KEVULCOM.USE", HandoverFileBytes(job, texts));
      return ProgramOutcome::ChainTo(s.ProgramDir + "KEVUL3");
    });
    table.Add("KEVUL3", RunPrintProgram);
    return RunChainInProcess(table, "KEVUL", *platform, shared);
  }

  // The sample archive with lines added after a company's own line.
  void AddToArchive(const std::string& company, const std::string& lines) {
    if (!folderMade) MakeFolder();
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    std::string description = sample::ArchiveDescription(options);
    const std::string head = "company \"" + company + "\"\n";
    const std::size_t at = description.find(head);
    ASSERT_NE(at, std::string::npos) << company;
    description.insert(at + head.size(), lines);
    const ArchiveFileResult archive = WriteArchiveFile(description);
    ASSERT_TRUE(archive.problems.empty()) << archive.problems.front();
    WriteProgramFile("KEVULARC", archive.bytes);
  }

  // The status letter of a company's form column in the forms archive
  // (entry = row of table 02).
  char Letter(int entry, int column) const {
    const std::string archive = ProgramFile("KEVULARC");
    const std::string key = "02" + std::string(entry < 10 ? "00" : "0") + std::to_string(entry);
    for (std::size_t at = 0; at + 80 <= archive.size(); at += 80)
      if (archive.compare(at + 8, 5, key) == 0) return archive[at + static_cast<std::size_t>(column) - 1];
    return '?';
  }

  std::string Sink() const { return folder.Read("lpt1.prn"); }
  std::string ProgramFile(const std::string& name) const { return folder.Read("c/KEVUL/" + name); }
  void WriteProgramFile(const std::string& name, const std::string& bytes) const {
    folder.Write("c/KEVUL/" + name, bytes);
  }

  ~PrintFixture() override {
    if (platform) platform->files.CloseAll();
  }

  TempDir folder;
  bool folderMade = false;
  bool writeJob = true;
  std::vector<std::pair<std::string, std::string>> extraSettings;  // [printers]
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  SharedBlock returned;  // the block as KEVUL1 got it back
  bool archiveOpenOnReturn = false;
};

}  // namespace kevul::testsupport
