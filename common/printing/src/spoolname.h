// Names of the spool files of a job.
#pragma once

#include <string>

namespace kevul {

// The next file of a spool job: the number in the last three characters of
// the name one higher, three digits, zero-filled.
std::string NextSpoolFileName(const std::string& name);

}  // namespace kevul
