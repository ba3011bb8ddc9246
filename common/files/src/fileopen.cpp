// OpenWithRetry.
#include "common/files/fileopen.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/files/fileerrorbox.h"
#include "common/files/yearextract.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/wait.h"

namespace kevul {

namespace {

// Random and binary kinds: the ones whose length is tested after opening.
bool SizedKind(OpenKind kind) {
  // The ranges rely on the numeric order of OpenKind: 1 to 4 and 7 to 9 pass, None and the two
  // text kinds do not.
  return (kind >= OpenKind::RandomShared && kind <= OpenKind::RandomDenyRead) ||
         (kind >= OpenKind::BinaryShared && kind <= OpenKind::BinaryDenyWrite);
}

void PauseWhen(Library& lib, bool wanted, double seconds) {
  if (wanted) PauseOrKey(lib, seconds);
}

}  // namespace

OpenSpec OpenSpecOf(OpenKind kind, int recordLength) {
  OpenSpec s;
  s.recordLength = recordLength;
  s.access = Access::Default;
  switch (kind) {
    case OpenKind::RandomShared: s.mode = FileMode::Random; s.share = Share::DenyNone; break;
    case OpenKind::RandomExclusive: s.mode = FileMode::Random; s.share = Share::DenyReadWrite; break;
    case OpenKind::RandomDenyWrite: s.mode = FileMode::Random; s.share = Share::DenyWrite; break;
    case OpenKind::RandomDenyRead: s.mode = FileMode::Random; s.share = Share::DenyRead; break;
    case OpenKind::TextInput: s.mode = FileMode::Input; s.share = Share::DenyNone; break;
    case OpenKind::TextOutput: s.mode = FileMode::Output; s.share = Share::Compatibility; break;
    case OpenKind::BinaryShared: s.mode = FileMode::Binary; s.share = Share::DenyNone; break;
    case OpenKind::BinaryExclusive: s.mode = FileMode::Binary; s.share = Share::DenyReadWrite; break;
    // BinaryDenyWrite lands here. None would too, but OpenWithRetry does not ask for a spec when
    // nothing is opened.
    default: s.mode = FileMode::Binary; s.share = Share::DenyWrite; break;
  }
  return s;
}

void DeleteIfFree(Library& lib, const std::string& name) {
  // The result of Kill is dropped on purpose of the contract: a file that cannot be deleted simply
  // stays.
  if (PathCheck(lib, name) != 0) lib.platform.files.Kill(name);
}

void OpenWithRetry(Library& lib, std::string& name, std::int16_t& mode, std::int16_t& number, std::int16_t& length) {
  SharedBlock& s = lib.shared;
  FileTable& files = lib.platform.files;
  s.StatusCode = status::kOk;
  // Mode and number must be read before their signs are removed below. Mode -3012 gives three
  // tries, the retry box, kind 1 and a lock afterwards, and comes back as 3012; number -3 means
  // file 3 without pauses.
  const OpenModeCode open = OpenModeCode::Decode(mode);
  const OpenKind kind = open.kind;
  const bool pauses = number >= 0;
  mode = ClampInt16(std::abs(static_cast<int>(mode)));
  number = ClampInt16(std::abs(static_cast<int>(number)));

  // The comparison also takes in None, so a code that opens nothing gets 128 as well.
  if (length == 0) length = kind <= OpenKind::RandomDenyRead ? 128 : 2048;
  if (number == 0) {
    number = ClampInt16(files.FreeNumber());
    if (number == 0) {
      s.StatusCode = Code(DosError::TooManyFiles);
      return;
    }
  }

  switch (open.before) {
    case BeforeOpen::Close:
      files.Close(number);
      break;
    case BeforeOpen::Lock:
      if (const DosError e = files.Lock(number); e != DosError::None) {
        s.StatusCode = Code(e);
        return;
      }
      break;
    case BeforeOpen::YearExtract:
      YearExtract(lib, name, number);
      // Status 201 is not a failure: the extract made from the current year alone is opened, and
      // the loop below resets StatusCode.
      if (yearextract::Failed(s.StatusCode)) return;
      break;
    default:
      break;
  }

  // Has to be asked before the open, which may itself create the file; afterwards a new file could
  // not be told from an old one. It follows the year extract because that changes the name.
  bool existed = PathCheck(lib, name) != 0;
  int triesLeft = std::max(open.tries, 1);
  AfterOpen after = open.after;
  bool recreated = false;
  for (;;) {
    s.StatusCode = status::kOk;
    DosError e = DosError::None;
    if (kind != OpenKind::None) e = files.Open(number, name, OpenSpecOf(kind, length));
    if (e != DosError::None) {
      const std::int16_t error = Code(e);
      // Codes outside the DOS errors are returned at once, without further tries or the box.
      if (!status::IsDosError(error)) {
        s.StatusCode = error;
        return;
      }
      // With three tries, the first two failures pause and repeat, and the third goes on to the
      // box or the return.
      if (--triesLeft > 0) {
        PauseWhen(lib, pauses, 1);
        continue;
      }
      if (open.retryBox) {
        files.Close(number);
        FileErrorBox(lib, name, error);
        if (s.KeyCode == keycode::kEnter) continue;  // each further failure shows the box again
      }
      // Reached when the tries are used up without a box, or when the operator answers with Esc or
      // F5.
      s.StatusCode = error;
      return;
    }

    bool again = false;
    switch (after) {
      case AfterOpen::TestAndRelease: {
        // The length must be read before closing. Text kinds get -1, so they are never taken for
        // empty and deleted.
        const std::int64_t size = SizedKind(kind) ? files.Lof(number) : -1;
        files.Close(number);
        if (size == 0) {
          PauseWhen(lib, pauses, 1);
          DeleteIfFree(lib, name);
        }
        break;
      }
      case AfterOpen::Lock:
      case AfterOpen::Unlock: {
        // With kind None nothing was opened above, so this acts on the file the caller already
        // holds under the number.
        const DosError le = after == AfterOpen::Lock ? files.Lock(number) : files.Unlock(number);
        if (le != DosError::None) {
          s.StatusCode = Code(le);
          return;
        }
        break;
      }
      case AfterOpen::EmptyIsMissing:
        if (kind != OpenKind::None && files.Lof(number) == 0) {
          // Clearing the flag makes the end report 100 + D, as for a file just created. Text
          // output is left out, since its flag decides between 0 and 106.
          if (kind != OpenKind::TextOutput) existed = false;
          files.Close(number);
          PauseWhen(lib, pauses, 1);
          DeleteIfFree(lib, name);
        }
        break;
      case AfterOpen::EmptyTheFile:
        if (kind != OpenKind::None) {
          // Set so that neither "created" nor "replaced" is reported at the end: emptying the file
          // succeeds with status 0.
          existed = kind != OpenKind::TextOutput;
          // A file with content is emptied by deleting it and opening it anew, and it must be
          // closed before Kill. One already empty stays open as it is.
          if (SizedKind(kind) && files.Lof(number) > 0) {
            files.Close(number);
            PauseWhen(lib, pauses, 1);
            if (const DosError ke = files.Kill(name); ke != DosError::None) {
              s.StatusCode = Code(ke);
              return;
            }
            // The second pass only opens; the tries already used are not given back.
            after = AfterOpen::Nothing;
            recreated = true;
            again = true;
          }
        }
        break;
      default:
        break;
    }
    if (!again) break;
  }

  if (kind != OpenKind::None && !recreated) {
    if (kind == OpenKind::TextOutput) {
      if (existed) s.StatusCode = kOpenReplaced;
    } else if (!existed) {
      // For example, a missing file opened as BinaryExclusive (8) gives 108, though the open
      // itself succeeded.
      s.StatusCode = ClampInt16(status::kCreated + static_cast<int>(kind));
    }
  }
}

}  // namespace kevul
