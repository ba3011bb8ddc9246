// Records of 80 bytes in an archive of 100,000: read and written through the
// numbered-file layer (its sharing state, the record-lock check of every
// access, a write's keeping of the old bytes) against plain POSIX pread /
// pwrite of the same records. Each iteration makes one plain pass and one
// pass through the layer, in turns (which goes first alternates), and the
// counters give the time of a record each way and their ratio, the aim for
// shared reads being 1.5 at most.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/files.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kLength = 80;

class Archive {
 public:
  Archive() {
    char tmpl[] = "/tmp/kevul_bench_XXXXXX";
    dir_ = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    path_ = dir_ + "/KEVULARC";
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string all(static_cast<std::size_t>(kRecords) * kLength, 'R');
    if (::pwrite(fd, all.data(), all.size(), 0) != static_cast<ssize_t>(all.size())) dir_ = "/tmp";
    ::fdatasync(fd);  // on the disk before the timing, so no write-back runs under it
    ::close(fd);
    kevul::DriveConfig c;
    c.root = dir_;
    world.SetDrive('C', c);
  }
  ~Archive() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  kevul::DosWorld world;

 private:
  std::string dir_, path_;
};

enum Work { kRead = 1, kWrite = 2, kBoth = 3 };

using Clock = std::chrono::steady_clock;

// One pass over every record with plain host calls.
bool PlainPass(const std::string& path, int work, std::string& rec) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  for (int i = 0; i < kRecords; ++i) {
    const off_t at = static_cast<off_t>(i) * kLength;
    if (work & kRead) benchmark::DoNotOptimize(::pread(fd, rec.data(), kLength, at));
    if (work & kWrite) benchmark::DoNotOptimize(::pwrite(fd, rec.data(), kLength, at));
  }
  ::close(fd);
  return true;
}

// The same pass through the layer, opened in the sharing mode given.
bool LayerPass(kevul::FileTable& files, int work, kevul::Share share, std::string& rec) {
  if (files.Open(2, "C:\\KEVULARC", kevul::OpenSpec{kevul::FileMode::Random, kevul::Access::Default, share, kLength}) !=
      kevul::DosError::None)
    return false;
  files.BindRecord(2, &rec);
  for (int i = 1; i <= kRecords; ++i) {
    if (work & kRead) benchmark::DoNotOptimize(files.Get(2, i));
    if (work & kWrite) benchmark::DoNotOptimize(files.Put(2, i));
  }
  files.Close(2);
  return true;
}

void LayerAgainstPlainCalls(benchmark::State& state) {
  const int work = static_cast<int>(state.range(0));
  const auto share = static_cast<kevul::Share>(state.range(1));
  Archive archive;
  kevul::FileTable files(&archive.world);
  std::string rec(kLength, 'W');
  Clock::duration plain{}, layer{};
  bool plainFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool isPlain = (turn == 0) == plainFirst;
      const auto start = Clock::now();
      const bool ok = isPlain ? PlainPass(archive.path(), work, rec) : LayerPass(files, work, share, rec);
      (isPlain ? plain : layer) += Clock::now() - start;
      if (!ok) {
        state.SkipWithError(isPlain ? "the archive cannot be opened" : "the layer cannot open the archive");
        return;
      }
    }
    plainFirst = !plainFirst;
  }
  const double records = static_cast<double>(state.iterations()) * kRecords;
  const double plainNs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(plain).count());
  const double layerNs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(layer).count());
  state.counters["plain_ns"] = plainNs / records;
  state.counters["layer_ns"] = layerNs / records;
  state.counters["ratio"] = plainNs > 0 ? layerNs / plainNs : 0;
}

constexpr int kShared = static_cast<int>(kevul::Share::DenyNone);
constexpr int kExclusive = static_cast<int>(kevul::Share::DenyReadWrite);

BENCHMARK(LayerAgainstPlainCalls)
    ->ArgNames({"work", "share"})
    ->Args({kRead, kShared})
    ->Args({kWrite, kShared})
    ->Args({kBoth, kShared})
    ->Args({kRead, kExclusive})
    ->Args({kWrite, kExclusive})
    ->Args({kBoth, kExclusive})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
