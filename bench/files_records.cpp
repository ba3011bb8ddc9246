// Records of 80 bytes in an archive of 100,000: opened, read and written
// through the numbered-file layer (with its sharing state and the record
// lock check of every access) against plain POSIX pread / pwrite of the
// same bytes.
#include <benchmark/benchmark.h>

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

void Posix(benchmark::State& state) {
  const int work = static_cast<int>(state.range(0));
  const Archive archive;
  const std::string& path = archive.path();
  std::string rec(kLength, 'W');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    for (int i = 0; i < kRecords; ++i) {
      const off_t at = static_cast<off_t>(i) * kLength;
      if (work & kRead) benchmark::DoNotOptimize(::pread(fd, rec.data(), kLength, at));
      if (work & kWrite) benchmark::DoNotOptimize(::pwrite(fd, rec.data(), kLength, at));
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void Layer(benchmark::State& state) {
  const int work = static_cast<int>(state.range(0));
  const auto share = static_cast<kevul::Share>(state.range(1));
  Archive archive;
  kevul::FileTable files(&archive.world);
  std::string rec(kLength, 'W');
  for (auto _ : state) {
    if (files.Open(2, "C:\\KEVULARC", kevul::OpenSpec{kevul::FileMode::Random, kevul::Access::Default, share, kLength}) !=
        kevul::DosError::None) {
      state.SkipWithError("open failed");
      break;
    }
    files.BindRecord(2, &rec);
    for (int i = 1; i <= kRecords; ++i) {
      if (work & kRead) benchmark::DoNotOptimize(files.Get(2, i));
      if (work & kWrite) benchmark::DoNotOptimize(files.Put(2, i));
    }
    files.Close(2);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

constexpr int kShared = static_cast<int>(kevul::Share::DenyNone);
constexpr int kExclusive = static_cast<int>(kevul::Share::DenyReadWrite);

BENCHMARK(Posix)->ArgName("work")->Arg(kRead)->Arg(kWrite)->Arg(kBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(Layer)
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
