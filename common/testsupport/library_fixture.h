// A headless program for library tests: platform, blocks and library
// context, with a temporary folder as drive C:, current at its root.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "common/screen/input.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct HeadlessLibrary {
  // Waits for input end the run (HeadlessScriptEnded) after idleLimit
  // virtual seconds once the script is used up. More settings that give
  // drives of their own take the place of drive C:.
  explicit HeadlessLibrary(std::string_view script = {}, const MachineSettings& more = {}, int idleLimit = 5) {
    MachineSettings settings = MachineSettings().IdleLimit(idleLimit).Add(more);
    if (!more.HasDrives()) settings.Drive('C', folder.path().string()).Current("C:\\");
    platform = MakeHeadlessPlatform(settings.Build(), script);
    lib = std::make_unique<Library>(*platform, shared, editor);
  }

  Platform& p() { return *platform; }
  TextScreen& screen() { return platform->screen; }
  std::string Row(int row) { return screen().RowText(row); }
  std::string Text(int row, int col, int length) {
    return Row(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
  }
  std::uint8_t Attr(int row, int col) { return screen().At(row, col).attr; }
  const std::vector<ToneRecord>& Tones() { return platform->recordedTones()->records; }
  void Type(std::string_view script) { platform->input()->Append(ParseKeyScript(script)); }
  double Seconds() { return static_cast<double>(platform->virtualClock()->Micros()) / 1e6; }

  // Runs GetKey with a command in KeyCode.
  void Key(int command) {
    shared.KeyCode = static_cast<std::int16_t>(command);
    GetKey(*lib);
  }

  TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
};

// Message archive records: 80 columns and a line end each.
inline std::string ArchiveRecords(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (auto l : lines) {
    std::string r(l.substr(0, 80));
    r.resize(80, ' ');
    out += r + "\r\n";
  }
  return out;
}

}  // namespace kevul::testsupport
