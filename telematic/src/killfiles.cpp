// Deletion of files with a retry for read-only files, and removal of the
// folder of temporary files.
#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/wait.h"
#include "platform/commands.h"
#include "platform/dospath.h"
#include "telematic/drives.h"
#include "telematic/windirs.h"

namespace kevul {

namespace {

// The folder of a pattern whose last "\" lies at position 5 or later
// ("C:\X\A.TMP" -> "C:\X"); "" when it lies at the root.
std::string PatternFolder(const std::string& pattern) {
  const std::size_t at = pattern.rfind('\\');
  return at == std::string::npos || at < 4 ? std::string() : pattern.substr(0, at);
}

}  // namespace

void KillFiles(Library& lib, std::string_view patternIn) {
  SharedBlock& s = lib.shared;
  Platform& p = lib.platform;
  const int mode = s.StatusCode;
  if (patternIn.empty()) return;
  bool retrySpent = mode <= kKillNoRetry;
  std::string pattern(patternIn);
  const std::string_view lastFour = std::string_view(pattern).substr(pattern.size() > 4 ? pattern.size() - 4 : 0);
  if (lastFour.find('.') == std::string_view::npos) pattern += ".*";
  const bool pause = mode >= -2 || mode == kKillFolderPause;
  const bool removeFolder = mode < kKillNoRetry || text::UpperCase(pattern).find(".TMP") != std::string::npos;
  // The pattern goes into the command line of the read-only reset: one
  // that would redirect or pipe it is not run.
  const bool commandSafe = pattern.find_first_of("<>|") == std::string::npos;

  for (;;) {
    s.StatusCode = status::kOk;
    DosError err = p.files.Kill(pattern);
    if (err == DosError::None) {
      if (pause) PauseOrKey(lib, 1);
      if (removeFolder) {
        if (const std::string folder = PatternFolder(pattern); !folder.empty()) err = p.files.RmDir(folder);
      }
    }
    if (err == DosError::None) return;
    const bool refused = err == DosError::PermissionDenied || err == DosError::PathFileAccess;
    if (retrySpent || !refused || !commandSafe) {
      s.StatusCode = kKillFailed;
      return;
    }
    retrySpent = true;
    const std::string attrib = AttribDir(lib);
    p.screen.Locate(s.MessageRow, s.MessageColumn);
    RunCommand(p, attrib + "ATTRIB -R " + pattern + " >" + std::string(kAttribAnswerFile));
    PauseOrKey(lib, 1);
  }
}

}  // namespace kevul
