// The commands' messages and questions on the console.
#include "command_console.h"

#include <cstdio>

#include "command_paths.h"
#include "platform/dospath.h"
#include "platform/keys.h"

namespace kevul {

std::string FileErrorText(DosError e, std::string_view name) {
  const std::string n(name);
  switch (e) {
    case DosError::FileNotFound: return "File not found - " + n + "\r\n";
    case DosError::PathNotFound: return "Path not found - " + n + "\r\n";
    case DosError::PathFileAccess: return "Access denied - " + n + "\r\n";
    case DosError::PermissionDenied: return "Sharing violation - " + n + "\r\n";
    case DosError::DiskFull: return "Insufficient disk space\r\n";
    case DosError::DiskNotReady: return "Not ready\r\n";
    case DosError::DiskMedia: return "Data error\r\n";
    case DosError::DeviceIO: return "General failure\r\n";
    case DosError::FileAlreadyExists: return "Duplicate file name or file not found\r\n";
    case DosError::BadFileName:
    case DosError::BadFileNameOrNumber: return "Invalid path or file name - " + n + "\r\n";
    // Codes without a wording here show their number and still carry the name.
    default: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "Error %d - ", static_cast<int>(Code(e)));
      return buf + n + "\r\n";
    }
  }
}

std::string WriteErrorText(Platform& p, DosError e, std::string_view path) {
  // A path such as "a:\x" names drive A; one shorter than two characters, or without a colon in
  // second place, means the current drive.
  const char d = path.size() >= 2 && path[1] == ':' ? static_cast<char>(UpperAscii(path.substr(0, 1))[0]) : p.dos.CurrentDrive();
  // Either denial on a read-only drive is reported as write protection; on other drives the same
  // errors keep their sharing or access message.
  if ((e == DosError::PermissionDenied || e == DosError::PathFileAccess) && p.dos.ReadOnly(d))
    return std::string("Write protect error writing drive ") + d + "\r\n";
  return FileErrorText(e, path);
}

bool DriveProblemShown(Platform& p, CommandIo& io, std::string_view path) {
  const std::string problem = DriveProblem(p, path);
  if (problem.empty()) return false;
  // Err writes to the screen even when the command's output is redirected, so the message stays
  // out of the output file.
  io.Err(problem);
  return true;
}

bool NameGiven(CommandIo& io, const CommandWords& w) {
  if (!w.names.empty()) return true;
  io.Err("Required parameter missing\r\n");
  return false;
}

char Ask(CommandIo& io, std::string_view question) {
  io.Out(question);
  std::string answer;
  // 0 means the input ended, while an empty or all-space answer gives kEnter below, so callers can
  // tell the two apart.
  if (!io.ReadLine(answer)) return 0;
  const std::string a = UpperAscii(answer);
  const std::size_t pos = a.find_first_not_of(' ');
  return pos == std::string::npos ? static_cast<char>(keys::kEnter) : a[pos];
}

std::string DosLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Adds a CR only before a bare line feed: "a\nb\r\n" becomes "a\r\nb\r\n", so an existing CR
    // LF is not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace kevul
