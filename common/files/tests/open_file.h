// OpenWithRetry on the caller's variables, as the programs call it.
#pragma once

#include <cstdint>
#include <string>

#include "common/files/fileopen.h"
#include "file_services_fixture.h"

namespace kevul::testsupport {

// The caller's variables as they stand after the call, so a test can see which ones were replaced.
struct Opened {
  std::string name;
  std::int16_t mode, number, length;
  int status;
};

inline Opened Open(FileServices& f, std::string name, int mode, int number = 0, int length = 0) {
  Opened o{std::move(name), static_cast<std::int16_t>(mode), static_cast<std::int16_t>(number),
           static_cast<std::int16_t>(length), 0};
  // Called on the members of o, so defaults and sign changes land there. The status is copied at
  // once, before another call can overwrite the shared one.
  OpenWithRetry(*f.lib, o.name, o.mode, o.number, o.length);
  o.status = f.shared.StatusCode;
  return o;
}

}  // namespace kevul::testsupport
