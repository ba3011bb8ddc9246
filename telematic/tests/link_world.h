// A headless operations program for the accounting link's tests: a
// temporary folder as drive C: (current at its root, the program folder
// C:\KEVUL\), a forms archive written from a description and open as file
// 2 with its index in the shared block, the engine's two arrays, tax year
// 05, and a key script.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "forms/keyboardpoll.h"
#include "machine_settings.h"
#include "platform/headless.h"
#include "platform/settings.h"
#include "sample/kedro_installation.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct LinkWorld {
  explicit LinkWorld(std::string_view keys = {}) {
    platform = MakeHeadlessPlatform(
        MachineSettings().IdleLimit(60).Drive('C', folder.path().string()).Current("C:\\").Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
    // The program has read keys before an operation runs: the keyboard is
    // set up, so that the first look at it sees the keys typed.
    EscPressed(*lib);
    platform->input()->Append(ParseKeyScript(keys));
    shared.ProgramDir = "C:\\KEVUL\\";
    shared.DataDir = "C:\\";
    state[TaxYear] = 5;
    std::filesystem::create_directories(folder.path() / "KEVUL");
  }
  ~LinkWorld() { platform->files.CloseAll(); }

  // Writes the archive of the description and opens it shared.
  bool Archive(const std::string& description) {
    const ArchiveFileResult r = WriteArchiveFile(description);
    if (!r.ok() || !ReadArchiveIndex(r.bytes, index)) return false;
    UseArchiveIndex(shared, index);
    folder.Write("KEVULARC", r.bytes);
    if (platform->files.Open(kArchiveFile, "C:\\KEVULARC",
                             {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}) != DosError::None)
      return false;
    return platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord) == DosError::None;
  }
  // Writes a file below the root (folders made as needed).
  void Put(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories((folder.path() / rel).parent_path());
    folder.Write(rel, content);
  }
  // The accounting product's stand-in, in C:\KEVUL\KEDRO\.
  bool Product(const sample::Installation& installation) const {
    return sample::WriteInstallation(installation, folder.path()).ok();
  }
  // The text of a field of the archive file for a company block.
  std::string FieldText(double ref, int block) {
    FieldLocation at;
    std::int32_t record = 0;
    if (!DecodeFieldRef(ref, at) || ArchiveRecordNumber(shared, at.table, at.row, block, record) != 0) return "?";
    const std::string all = folder.Read("KEVULARC");
    const std::size_t from = static_cast<std::size_t>(record - 1) * kArchiveRecordLength + at.column - 1;
    return from + at.length <= all.size() ? all.substr(from, static_cast<std::size_t>(at.length)) : "?";
  }
  // The company-list record of row n.
  std::string ListRow(int n) {
    std::int32_t record = 0;
    if (ArchiveRecordNumber(shared, 2, n, 1, record) != 0) return "?";
    return folder.Read("KEVULARC").substr(static_cast<std::size_t>(record - 1) * kArchiveRecordLength, kArchiveRecordLength);
  }
  bool ScreenShows(std::string_view shown) const {
    for (int row = 1; row <= TextScreen::kRows; ++row)
      if (platform->screen.RowText(row).find(shown) != std::string::npos) return true;
    return false;
  }

  TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  ArchiveIndex index;
  FormState state;
  FormText text;
};

}  // namespace kevul::testsupport
