// A headless forms program for the tests: a temporary folder as drive C:
// (current at its root), the platform, the two blocks and the library
// context.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "machine_settings.h"
#include "platform/settings.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct HeadlessFormsFixture : ::testing::Test {
  // More settings (printers, ...) may be given by a fixture built on this.
  explicit HeadlessFormsFixture(const MachineSettings& more = {}) {
    platform = MakeHeadlessPlatform(
        MachineSettings().IdleLimit(100000).Drive('C', folder.path().string()).Current("C:\\").Add(more).Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
  }
  ~HeadlessFormsFixture() override { platform->files.CloseAll(); }

  bool ScreenShows(std::string_view text) {
    for (int row = 1; row <= TextScreen::kRows; ++row)
      if (platform->screen.RowText(row).find(text) != std::string::npos) return true;
    return false;
  }

  TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
};

}  // namespace kevul::testsupport
