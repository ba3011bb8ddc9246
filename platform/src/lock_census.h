// The census of record locks on one data file: how many record locks the
// handles of every program hold on it, in a small shared memory file beside
// no other (/dev/shm), so that a read or write of a shared file can skip
// asking the host lock table while the count is nought, as it nearly always
// is.
//
// The census of a file is made by its owner (or root) with the file's own
// owner and group, writable by each class of users that may open the file,
// and no more: only those who may open the file, and so lock its records,
// can change the count. A handle attaches when it opens the file and
// announces each record lock it takes; when the last attached handle goes,
// the census goes with it (a stale count that a killed program left only
// makes reads slower until then).
//
// A handle that cannot attach (no census could be made, or it may not use
// the one there is) is blind: it holds the file's kBlind marker, and
// - an attached handle that meets a blind one never skips the check;
// - a blind handle that finds a census it cannot use takes no record locks
//   (70), since the attached handles would not know of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace kevul {

class SysCalls;

class LockCensus {
 public:
  enum class Attached : std::uint8_t {
    Yes,
    NoCensus,   // none there, and this program may not make it: locks stay allowed
    Forbidden,  // there is one it may not use: no record locks
  };

  // Attaches to the census of the file a descriptor is open on (its state
  // in st), making it when there is none; null with why when it cannot.
  static std::unique_ptr<LockCensus> Attach(SysCalls& sys, const struct stat& st, Attached& why);
  // Whether a census of the file is there.
  static bool Exists(SysCalls& sys, const struct stat& st);
  ~LockCensus();
  LockCensus(const LockCensus&) = delete;
  LockCensus& operator=(const LockCensus&) = delete;

  // No record lock is held on the file by any attached handle.
  bool None() const { return count_->load(std::memory_order_acquire) == 0; }
  // A record lock announced before it is taken, and withdrawn after it went
  // (or failed).
  void Announce(std::int64_t locks) { count_->fetch_add(static_cast<std::uint64_t>(locks), std::memory_order_acq_rel); }

 private:
  LockCensus(int fd, std::string name, std::atomic<std::uint64_t>* count)
      : fd_(fd), name_(std::move(name)), count_(count) {}
  int fd_;
  std::string name_;
  std::atomic<std::uint64_t>* count_;
};

}  // namespace kevul
