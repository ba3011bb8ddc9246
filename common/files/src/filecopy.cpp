// CopyFile.
#include "common/files/filecopy.h"

#include <algorithm>
#include <cstdio>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

// The source opens exclusive, and an empty one counts as missing; the
// temporary copy opens exclusive and empty.
constexpr OpenModeCode kSourceOpen{.kind = OpenKind::BinaryExclusive, .after = AfterOpen::EmptyIsMissing};
constexpr OpenModeCode kTemporaryOpen{.kind = OpenKind::BinaryExclusive, .after = AfterOpen::EmptyTheFile};

// More failed calls than this in one copy end it as repeated errors.
constexpr int kErrorsTolerated = 10;

// The source open reported the file created: the source is missing or
// empty.
bool SourceNotFound(int code) {
  return code > status::kCreated && code <= status::kCreated + static_cast<int>(OpenKind::BinaryDenyWrite) &&
         code != kOpenReplaced;
}

struct CopyName {
  std::string name;
  bool verify = false;
  bool quiet = false;
};

CopyName SplitCopyName(std::string_view given, bool target) {
  CopyName c;
  const std::size_t cut = given.find_first_of("/<>");
  c.name = text::Trim(given.substr(0, cut));
  if (cut == std::string_view::npos) return c;
  const std::string options = text::UpperCase(given.substr(cut));
  c.verify = options.find("/V") != std::string::npos;
  if (target) {
    const std::size_t gt = options.find('>');
    if (gt != std::string::npos && text::Trim(std::string_view(options).substr(gt + 1)).starts_with("NUL")) c.quiet = true;
  }
  return c;
}

bool OnDiskette(std::string_view name) {
  return name.size() >= 2 && static_cast<unsigned char>(name[0]) < 'C' && name[1] == ':';
}

std::string NumberText(int n) { return DecimalText(n); }

// The target's name completed: a drive or a folder takes the source's
// name, and a name without "." gets one (a file without extension).
std::string CompleteTarget(const std::string& source, std::string target) {
  if (target.empty() || target.back() == ':' || target.back() == '\\') {
    const std::size_t cut = source.find_last_of(":\\");
    target += cut == std::string::npos ? source : source.substr(cut + 1);
  }
  if (target.find('.') == std::string::npos) target += '.';
  return target;
}

struct CopyOutcome {
  int status = status::kOk;
  bool ontoItself = false;
  int corrected = 0;
  int errorNumber = 0;
};

std::string CopyMessage(const CopyOutcome& o, const std::string& source, const std::string& target, bool quiet,
                        bool sourceDiskette, bool targetDiskette) {
  const int status = o.status, corrected = o.corrected, errorNumber = o.errorNumber;
  if (o.ontoItself) return "*Impossibile copiare " + source + " su se stesso";
  if (status == status::kOk) {
    const std::string copied = "\xFF       1 file copiato";
    if (corrected > 0) return copied.substr(3) + NumberText(corrected) + "errori corretti";
    return quiet ? std::string() : copied;
  }
  if (status == Code(DosError::DeviceIO)) {
    if (sourceDiskette) return "*Errore di lettura del dischetto";
    if (targetDiskette) return "*Errore di scrittura su dischetto";
    return "*Errore di lettura su disco";
  }
  if (status == Code(DosError::DiskFull)) return targetDiskette ? "*Spazio su dischetto insufficiente" : "*Spazio su disco insufficiente";
  if (SourceNotFound(status))
    return "*File Input " + source + " non trovato ";
  if (status == kCopyRepeatedErrors) return "*Errore" + NumberText(errorNumber) + " durante la copia di " + target;
  return "*Copia non riuscita: errore" + NumberText(status);
}

// A free temporary name in the folder of a DOS path.
std::string TemporaryBeside(Library& lib, const std::string& target) {
  const std::size_t cut = target.find_last_of("\\:");
  const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
  for (int i = 0; i < 4096; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "~RC%05X.TMP", (lib.fileCopy->tempCounter++ * 7919 + i) & 0xFFFFF);
    const std::string candidate = folder + name;
    if (PathCheck(lib, candidate) == 0) return candidate;
  }
  return folder + "~RCOPY.TMP";
}

}  // namespace

std::string CopyTargetName(std::string_view source, std::string_view target) {
  return CompleteTarget(SplitCopyName(source, false).name, SplitCopyName(target, true).name);
}

bool SameFile(Library& lib, std::string_view a, std::string_view b) {
  const FileTable& files = lib.platform.files;
  ResolvedPath x, y;
  // The table resolves every name of a file (its case, "/" or "\", an
  // alias drive, "." and "..") to the file's one host spelling.
  return files.Resolve(a, x) == DosError::None && files.Resolve(b, y) == DosError::None &&
         x.device == DosDevice::None && y.device == DosDevice::None && x.exists && y.exists && !x.isDir &&
         x.HostPath() == y.HostPath();
}

std::int16_t CopyFile(Library& lib, std::string_view sourceText, std::string_view targetText) {
  SharedBlock& s = lib.shared;
  EditorBlock& ed = lib.editor;
  FileTable& files = lib.platform.files;
  int status = status::kOk;
  int errorNumber = 0;
  int errors = 0;

  if (ed.EditOption >= 1024) {
    lib.fileCopy->blockSize = ed.EditOption;
    ed.EditOption = 0;
  }
  const std::size_t block = static_cast<std::size_t>(lib.fileCopy->blockSize);
  const CopyName src = SplitCopyName(sourceText, false);
  CopyName dst = SplitCopyName(targetText, true);
  const bool verify = src.verify || dst.verify;
  dst.name = CompleteTarget(src.name, dst.name);
  const bool sourceDiskette = OnDiskette(src.name), targetDiskette = OnDiskette(dst.name);
  // A copy onto the source itself would stand in its place and "succeed":
  // a caller that then deletes the source would lose it.
  const bool ontoItself = SameFile(lib, src.name, dst.name);

  int corrected = 0;
  std::int16_t inNumber = 0, outNumber = 0;
  bool inOpen = false, outOpen = false;
  std::string temp;
  auto fail = [&](DosError e) {
    ++errors;
    if (status == status::kOk) status = Code(e);
  };

  // The source: a missing one is not created to find it missing.
  ResolvedPath where;
  if (ontoItself) {
    status = kCopyOntoItself;
  } else if (files.Resolve(src.name, where) == DosError::None && where.device == DosDevice::None && !where.exists) {
    status = kCopySourceMissing;
  } else {
    std::string name = src.name;
    std::int16_t mode = kSourceOpen.Code(), length = 0;
    OpenWithRetry(lib, name, mode, inNumber, length);
    status = s.StatusCode;
    inOpen = status == status::kOk;
  }
  if (status == status::kOk) {
    // The copy goes to a temporary file beside the target.
    temp = TemporaryBeside(lib, dst.name);
    std::int16_t mode = kTemporaryOpen.Code(), length = 0;
    OpenWithRetry(lib, temp, mode, outNumber, length);
    status = s.StatusCode;
    outOpen = status == status::kOk;
    if (status > status::kCreated) status = status::kOk;  // the temporary file is new
    if (!outOpen) temp.clear();
  }
  if (status == status::kOk) {
    const std::int64_t size = files.Lof(inNumber);
    std::string data, again, written;
    for (std::int64_t pos = 1; pos <= size && status == status::kOk;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(block), size - pos + 1));
      if (const DosError e = files.ReadBytes(inNumber, pos, data, n); e != DosError::None) {
        fail(e);
        break;
      }
      if (const DosError e = files.WriteBytes(outNumber, pos, data); e != DosError::None) {
        fail(e);
        break;
      }
      if (verify) {
        bool same = false;
        for (int attempt = 1; attempt <= 4 && status == status::kOk; ++attempt) {
          DosError e = files.ReadBytes(inNumber, pos, again, n);
          if (e == DosError::None) e = files.ReadBytes(outNumber, pos, written, n);
          if (e != DosError::None) {
            fail(e);
            break;
          }
          if (again == written) {
            same = true;
            break;
          }
          if (attempt == 4) break;
          ++corrected;
          if (e = files.WriteBytes(outNumber, pos, again); e != DosError::None) fail(e);
        }
        // A block that still differs after the last attempt is a failed
        // copy, not a corrected one.
        if (status == status::kOk && !same) status = Code(DosError::DeviceIO);
      }
      pos += static_cast<std::int64_t>(n);
    }
  }

  // End: close, then put the whole copy in the target's place.
  if (inOpen && files.Close(inNumber) != DosError::None) ++errors;
  if (outOpen) {
    if (const DosError e = files.Close(outNumber); e != DosError::None) fail(e);
  }
  if (status == status::kOk && outOpen) {
    if (const DosError e = files.Replace(temp, dst.name); e != DosError::None) fail(e);
  }
  if (status != status::kOk && !temp.empty() && PathCheck(lib, temp) != 0) {
    if (files.Kill(temp) != DosError::None) ++errors;
  }
  if (errors > kErrorsTolerated) {
    errorNumber = status;
    status = kCopyRepeatedErrors;
  }
  const int result = status == kCopyRepeatedErrors ? errorNumber : status;

  const std::string message = CopyMessage({status, ontoItself, corrected, errorNumber}, src.name, dst.name, dst.quiet,
                                          sourceDiskette, targetDiskette);
  s.MessageText = message;
  if (!message.empty()) {
    if (ed.MessageForeground >= 1 && ed.MessageForeground <= 7 && message[0] == '*')
      ed.MessageForeground = ClampInt16(ed.MessageForeground + 8);
    s.MessageWidth = ClampInt16(s.MessageRow == 1 ? 81 - s.MessageColumn : 0);
    s.StatusCode = status::kOk;
    ShowMessage(lib);
  }
  if (status != status::kOk) PauseOrKey(lib, 3);
  s.StatusCode = ClampInt16(result);
  ed.MessageForeground = 0;
  return ClampInt16(result);
}

}  // namespace kevul
