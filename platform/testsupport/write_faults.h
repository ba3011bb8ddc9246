// Host calls that fail a write to a chosen file at a chosen call: a test
// names a host file (a printer's output file, a spool file, "~RC*" for every
// file whose name begins so) and the number of the write to it that is to
// fail, counted from 0 over every descriptor opened on such a file since the
// calls were made. The rules of FaultySysCalls work beside it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/syscalls.h"

namespace kevul::testsupport {

class WriteFaults : public FaultySysCalls {
 public:
  // The at-th write to the file fails with err, that write alone.
  void FailWrite(std::string_view file, int at, int err = EIO) {
    faults_.push_back({Upper(file), static_cast<std::uint64_t>(at), err, false});
  }
  // Writes made to the file (or to the files of a pattern that a fault
  // names) so far, failed ones included.
  std::uint64_t Writes(std::string_view file) const {
    const auto it = writes_.find(Upper(file));
    return it == writes_.end() ? 0 : it->second;
  }

  int Open(int dirFd, const char* name, int flags, mode_t mode) override {
    const int fd = FaultySysCalls::Open(dirFd, name, flags, mode);
    if (fd >= 0) names_[fd] = Upper(BaseName(name));
    return fd;
  }
  int Close(int fd) override {
    names_.erase(fd);
    return FaultySysCalls::Close(fd);
  }
  ssize_t Pwrite(int fd, const void* buf, std::size_t n, off_t off) override {
    if (Strike(fd)) return -1;
    return FaultySysCalls::Pwrite(fd, buf, n, off);
  }
  ssize_t Write(int fd, const void* buf, std::size_t n) override {
    if (Strike(fd)) return -1;
    return FaultySysCalls::Write(fd, buf, n);
  }

 private:
  struct Fault {
    std::string key;  // upper case; a final "*" matches every name that begins so
    std::uint64_t at;
    int err;
    bool spent;
  };
  static std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
  }
  static std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  }
  static bool Matches(const std::string& key, const std::string& name) {
    if (!key.empty() && key.back() == '*') return name.starts_with(std::string_view(key).substr(0, key.size() - 1));
    return name == key;
  }
  // Counts a write under the file's name and the patterns that cover it;
  // true when it is to fail (errno set).
  bool Strike(int fd) {
    const auto named = names_.find(fd);
    if (named == names_.end()) return false;
    const std::string& name = named->second;
    std::set<std::string> keys{name};
    bool fail = false;
    for (Fault& f : faults_) {
      if (!Matches(f.key, name)) continue;
      keys.insert(f.key);
      if (!f.spent && writes_[f.key] == f.at) {
        f.spent = true;
        errno = f.err;
        fail = true;
      }
    }
    for (const std::string& k : keys) ++writes_[k];
    return fail;
  }

  std::map<int, std::string> names_;  // descriptor -> upper-case host name
  std::map<std::string, std::uint64_t> writes_;
  std::vector<Fault> faults_;
};

}  // namespace kevul::testsupport
