/*
 * Turns a shared block into bytes and back. VisitFields drives both directions, handing each field
 * to a Writer or a Reader whose overload is picked by the field's type, so its order is the byte
 * layout. The bytes hold no field names or types: moving a field there makes older bytes read
 * wrongly under the same tag.
 */
#include "common/base/blocks.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "common/base/int16.h"

namespace kevul {

namespace {
constexpr std::string_view kTag = "KEVULSB1";

struct Writer {
  std::string out;
  void operator()(const char*, const std::string& s) {
    const auto n = static_cast<std::uint32_t>(s.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out += s;
  }
  // Goes through unsigned so that the shifts are plain: -2 is 0xFFFE and is written as FE FF.
  void operator()(const char*, const std::int16_t& v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  void operator()(const char*, const double& d) {
    const auto u = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
};

// Once ok is false the later fields are skipped, so bad keeps the name of the first field that
// failed.
struct Reader {
  std::string_view in;
  bool ok = true;
  std::string bad;
  // Only checks that n bytes are left; the caller consumes them.
  bool Take(std::size_t n, const char* name) {
    if (!ok) return false;
    if (in.size() < n) {
      ok = false;
      bad = name;
      return false;
    }
    return true;
  }
  // Needs a successful Take(n) first and n of at most 8. The cast to unsigned char keeps bytes
  // from 0x80 up from being sign-extended over the higher ones.
  std::uint64_t Le(std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(n);
    return v;
  }
  void operator()(const char* name, std::string& s) {
    if (!Take(4, name)) return;
    const auto n = static_cast<std::size_t>(Le(4));
    if (n > 32767 || !Take(n, name)) {
      ok = false;
      bad = name;
      return;
    }
    s.assign(in.substr(0, n));
    in.remove_prefix(n);
  }
  void operator()(const char* name, std::int16_t& v) {
    if (Take(2, name)) v = WrapInt16(static_cast<long long>(Le(2)));
  }
  void operator()(const char* name, double& d) {
    if (Take(8, name)) d = std::bit_cast<double>(Le(8));
  }
};
}  // namespace

std::string SerializeSharedBlock(const SharedBlock& block) {
  Writer w;
  w.out = kTag;
  VisitFields(block, w);
  return std::move(w.out);
}

bool DeserializeSharedBlock(std::string_view bytes, SharedBlock& block, std::string* error) {
  if (bytes.substr(0, kTag.size()) != kTag) {
    if (error) *error = "not a shared block";
    return false;
  }
  SharedBlock fresh;
  Reader r{bytes.substr(kTag.size()), true, {}};
  VisitFields(fresh, r);
  // Leftover bytes are refused too.
  if (!r.ok || !r.in.empty()) {
    if (error) *error = r.ok ? "shared block has trailing bytes" : "shared block cut short at " + r.bad;
    return false;
  }
  block = std::move(fresh);
  return true;
}

}  // namespace kevul
