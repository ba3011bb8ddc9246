// A headless operations program over a forms archive written from its
// description, with the telematic folder \ZAZAVE\ and its files. The
// tax year is 05, so that this year's files are named IV?06_nn and
// F2406_nn; the clock starts on 1 January 2026, 09:00.
#pragma once

#include <filesystem>
#include <string>

#include "generated_archive.h"
#include "forms/places.h"
#include "platform/headless.h"

namespace kevul::testsupport {

struct TelematicWorld : GeneratedArchiveFixture {
  TelematicWorld() { state[TaxYear] = 5; }
  // Keys the operator types (a key script).
  void Keys(const std::string& script) { platform->input()->Append(ParseKeyScript(script)); }
  void Zazave(const std::string& name, const std::string& content = "x") {
    std::filesystem::create_directories(folder.path() / "ZAZAVE");
    folder.Write("ZAZAVE/" + name, content);
  }
  bool InZazave(const std::string& name) const { return std::filesystem::exists(folder.path() / "ZAZAVE" / name); }
  std::string FromZazave(const std::string& name) const { return folder.Read("ZAZAVE/" + name); }

  FormState state;
  FormText text;
};

}  // namespace kevul::testsupport
