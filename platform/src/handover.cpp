/*
 * Carries the state of one program over to the next one across an exec. WriteHandoverFile encodes
 * it into a memory file, ExecProgram puts that descriptor's number in the environment and replaces
 * the process, and TakeHandoverFromEnvironment reads, closes and decodes it on the other side.
 * ReclaimHandedOverFiles then keeps the inherited descriptors from passing on to further programs.
 * The encoded form has no field names, so EncodeHandover and DecodeHandover must agree on the
 * order and width of every field. Screen and folders have their own capture and restore pairs.
 */
#include "platform/handover.h"

#include "platform/dosworld.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace kevul {

namespace {
// Leads the encoded bytes. Input that starts otherwise is reported as not recognised, while a
// fault after it is reported as damaged.
constexpr std::string_view kTag = "KEVULHO1";

struct Out {
  std::string s;
  // Appends the low n bytes of v, lowest first, whatever the host's byte order: U(0x1234, 2) adds
  // 0x34 and then 0x12. Higher bytes are dropped.
  void U(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  // A four-byte length goes first, so the text may hold zero bytes and newlines.
  void Text(const std::string& t) {
    U(t.size(), 4);
    s += t;
  }
};

// Reads back what Out wrote, eating s from the front. A failure sticks: once ok is false each read
// gives zero or empty text and takes nothing, so the decoder can read on and test ok once at the
// end.
struct In {
  std::string_view s;
  bool ok = true;
  std::uint64_t U(int n) {
    if (!ok || s.size() < static_cast<std::size_t>(n)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[static_cast<std::size_t>(i)])) << (8 * i);
    s.remove_prefix(static_cast<std::size_t>(n));
    return v;
  }
  std::string Text(std::size_t limit) {
    const auto n = static_cast<std::size_t>(U(4));
    // The length is checked against the limit and the bytes left before the copy, so a damaged
    // length cannot cause a huge allocation.
    if (!ok || n > limit || s.size() < n) {
      ok = false;
      return {};
    }
    std::string t(s.substr(0, n));
    s.remove_prefix(n);
    return t;
  }
};
}  // namespace

std::string EncodeHandover(const Handover& h) {
  Out o;
  o.s = kTag;
  o.Text(h.block);
  o.U(h.files.size(), 2);
  for (const auto& f : h.files) {
    o.U(static_cast<std::uint64_t>(f.number), 2);
    // A negative number keeps its low four bytes, so -1 is stored as 0xFFFFFFFF; the decoder gets
    // the sign back by going through int32_t.
    o.U(static_cast<std::uint64_t>(f.fd), 4);
    o.U(static_cast<std::uint64_t>(f.spec.mode), 1);
    o.U(static_cast<std::uint64_t>(f.spec.access), 1);
    o.U(static_cast<std::uint64_t>(f.spec.share), 1);
    o.U(static_cast<std::uint64_t>(f.spec.recordLength), 4);
    o.U(static_cast<std::uint64_t>(f.position), 8);
    o.U(static_cast<std::uint64_t>(f.lastRecord), 8);
    o.Text(f.hostPath);
    o.Text(f.dosName);
  }
  // No count is written for the cells: the decoder reads as many as a new ScreenImage holds.
  for (const Cell& c : h.screen.cells) {
    o.s.push_back(static_cast<char>(c.ch));
    o.s.push_back(static_cast<char>(c.attr));
  }
  o.U(static_cast<std::uint64_t>(h.screen.cursorRow), 1);
  o.U(static_cast<std::uint64_t>(h.screen.cursorCol), 1);
  o.U(h.screen.cursorVisible ? 1 : 0, 1);
  o.U(static_cast<std::uint64_t>(h.screen.cursorStart), 1);
  o.U(static_cast<std::uint64_t>(h.screen.cursorEnd), 1);
  o.U(h.screen.attr, 1);
  o.U(h.headless ? 1 : 0, 1);
  o.U(static_cast<std::uint64_t>(h.clockMicros), 8);
  o.Text(h.keyScript);
  o.U(static_cast<std::uint16_t>(h.mouseRow), 2);
  o.U(static_cast<std::uint16_t>(h.mouseCol), 2);
  o.Text(h.dosFolders);
  return o.s;
}

// Builds the result in a local and moves it to h only when everything was valid, so h is untouched
// on failure. The error pointer may be null.
bool DecodeHandover(std::string_view bytes, Handover& h, std::string* error) {
  if (bytes.substr(0, kTag.size()) != kTag) {
    if (error) *error = "the hand-over from the previous program is not recognised";
    return false;
  }
  In in{bytes.substr(kTag.size())};
  Handover out;
  out.block = in.Text(1u << 20);
  const auto nfiles = in.U(2);
  // Stops at the first damaged record and after 256 records at the latest. A count above 255 is
  // refused after the loop, so a list cut short here is not accepted.
  for (std::uint64_t i = 0; in.ok && i < nfiles && i < 256; ++i) {
    FileHandover f;
    f.number = static_cast<int>(in.U(2));
    f.fd = static_cast<int>(static_cast<std::int32_t>(in.U(4)));
    const auto mode = in.U(1), access = in.U(1), share = in.U(1);
    // The enum values are checked by hand because a cast accepts any number. The casts below still
    // run on a bad value, but the record is discarded with out.
    if (mode > 4 || access > 3 || share > 4) in.ok = false;
    f.spec.mode = static_cast<FileMode>(mode);
    f.spec.access = static_cast<Access>(access);
    f.spec.share = static_cast<Share>(share);
    f.spec.recordLength = static_cast<int>(in.U(4));
    f.position = static_cast<std::int64_t>(in.U(8));
    f.lastRecord = static_cast<std::int64_t>(in.U(8));
    f.hostPath = in.Text(4096);
    f.dosName = in.Text(4096);
    out.files.push_back(std::move(f));
  }
  if (nfiles > 255) in.ok = false;
  for (Cell& c : out.screen.cells) {
    c.ch = static_cast<std::uint8_t>(in.U(1));
    c.attr = static_cast<std::uint8_t>(in.U(1));
  }
  out.screen.cursorRow = static_cast<int>(in.U(1));
  out.screen.cursorCol = static_cast<int>(in.U(1));
  out.screen.cursorVisible = in.U(1) != 0;
  out.screen.cursorStart = static_cast<int>(in.U(1));
  out.screen.cursorEnd = static_cast<int>(in.U(1));
  out.screen.attr = static_cast<std::uint8_t>(in.U(1));
  out.headless = in.U(1) != 0;
  out.clockMicros = static_cast<std::int64_t>(in.U(8));
  out.keyScript = in.Text(1u << 24);
  out.mouseRow = static_cast<std::int16_t>(in.U(2));
  out.mouseCol = static_cast<std::int16_t>(in.U(2));
  out.dosFolders = in.Text(1u << 16);
  // Bytes left over count as damage too, which catches an encoder that writes more fields than are
  // read here.
  if (!in.ok || !in.s.empty()) {
    if (error) *error = "the hand-over from the previous program is damaged";
    return false;
  }
  h = std::move(out);
  return true;
}

ScreenImage CaptureScreen(const TextScreen& screen) {
  ScreenImage im;
  im.cells = screen.AllCells();
  im.cursorRow = screen.CursorRow();
  im.cursorCol = screen.CursorCol();
  im.cursorVisible = screen.CursorVisible();
  im.cursorStart = screen.CursorStart();
  im.cursorEnd = screen.CursorEnd();
  im.attr = screen.Attribute();
  return im;
}

void RestoreScreen(const ScreenImage& im, TextScreen& screen) {
  screen.LoadCells(im.cells);
  screen.Locate(im.cursorRow, im.cursorCol);
  screen.SetCursorVisible(im.cursorVisible);
  screen.SetCursorShape(im.cursorStart, im.cursorEnd);
  screen.SetAttribute(im.attr);
}

// Gives the current drive letter, then one line for each drive, such as "C", "C:\GAMES" and "D:\"
// joined by newlines. RestoreDosFolders depends on this form.
std::string CaptureDosFolders(const DosWorld& dos) {
  std::string out(1, dos.CurrentDrive());
  for (char letter : dos.Letters()) out += "\n" + dos.CurrentFolderText(letter);
  return out;
}

void RestoreDosFolders(const std::string& text, DosWorld& dos) {
  if (text.empty()) return;
  std::size_t pos = text.find('\n');
  // start is the newline before a line and pos the one after it. pos moves on before any continue,
  // so a skipped line cannot stall the loop; after the last line it is npos and ends it.
  for (std::size_t start = pos; start != std::string::npos; start = pos) {
    pos = text.find('\n', start + 1);
    const std::string line = text.substr(start + 1, pos == std::string::npos ? std::string::npos : pos - start - 1);
    // The shortest usable line is a root such as "D:\". A drive that is gone is passed over and
    // the others are still restored.
    if (line.size() < 3 || line[1] != ':' || line[2] != '\\' || !dos.HasDrive(line[0])) continue;
    DosPathParts parts;
    if (ParseDosPath(line, parts) != DosError::None) continue;
    std::vector<std::string> folder;
    ApplyComponents(folder, parts.parts);
    dos.SetCurrentFolder(line[0], std::move(folder));
  }
  if (dos.HasDrive(text[0])) dos.SetCurrentDrive(text[0]);
}

// Returns a descriptor that the caller owns, or -1 with nothing left open.
int WriteHandoverFile(const Handover& h) {
  const std::string bytes = EncodeHandover(h);
  const int fd = ::memfd_create("kevul-handover", 0);  // no close-on-exec: the next program reads it
  if (fd < 0) return -1;
  std::size_t done = 0;
  // A write may take only part of the bytes, so it continues from done until all are stored.
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(w);
  }
  return fd;
}

// Gives nullopt when no hand-over was announced. A broken one gives an empty Handover with the
// error set, so callers must look at the error to tell it from a good one.
std::optional<Handover> TakeHandoverFromEnvironment(std::string* error) {
  const char* env = std::getenv(kHandoverEnv);
  if (!env) return std::nullopt;
  char* end = nullptr;
  const long fd = std::strtol(env, &end, 10);
  ::unsetenv(kHandoverEnv);
  Handover h;
  // Descriptors 0 to 2 are the standard streams and cannot be a hand-over. An empty value parses
  // as 0 and is refused by the same test.
  if (!end || *end != '\0' || fd < 3 || fd > 65535) {
    if (error) *error = "the hand-over from the previous program is not recognised";
    return h;
  }
  const int ifd = static_cast<int>(fd);
  std::string bytes;
  char buf[65536];
  off_t off = 0;
  for (;;) {
    // The descriptor shares its file offset with the writer, who left it at the end. pread with an
    // offset of its own starts from byte 0 without a seek.
    const ssize_t r = ::pread(ifd, buf, sizeof buf, off);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (r == 0) break;
    bytes.append(buf, static_cast<std::size_t>(r));
    off += r;
    // Bounds the memory used. The text limits in DecodeHandover add up to about 19 MiB, so a valid
    // hand-over ends well before this.
    if (bytes.size() > (64u << 20)) break;
  }
  ::close(ifd);
  if (!DecodeHandover(bytes, h, error)) return Handover{};
  return h;
}

// Returns only when the exec failed. The program sees name as argv[0], while hostPath is the file
// that is run; handoverFd stays open for the caller to close.
void ExecProgram(const std::string& hostPath, const std::string& name, int handoverFd, std::string* error) {
  const std::string var = std::to_string(handoverFd);
  ::setenv(kHandoverEnv, var.c_str(), 1);
  char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
  ::execve(hostPath.c_str(), argv, environ);
  // Saved at once, since the next call may change errno.
  const int err = errno;
  ::unsetenv(kHandoverEnv);
  if (error) *error = std::strerror(err);
}

// The descriptors had to be inheritable to survive the exec. Setting close-on-exec again keeps
// them out of programs started later; a number that is not open fails F_GETFD and is skipped.
void ReclaimHandedOverFiles(const std::vector<FileHandover>& files) {
  for (const auto& f : files) {
    const int flags = ::fcntl(f.fd, F_GETFD);
    if (flags >= 0) ::fcntl(f.fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

std::string ExecutableDir() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink adds no terminating zero, so the length it returned must be used.
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace kevul
