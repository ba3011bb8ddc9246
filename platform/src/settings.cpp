#include "platform/settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "ascii.h"

namespace kevul {

using ascii::Lower;
using ascii::TrimSpace;

Settings::Section* Settings::Find(std::string_view name) {
  const std::string key = Lower(name);
  for (auto& s : sections_)
    if (s.name == key) return &s;
  return nullptr;
}

const Settings::Section* Settings::Find(std::string_view name) const {
  return const_cast<Settings*>(this)->Find(name);
}

Settings Settings::Parse(std::string_view text, std::vector<std::string>* errors) {
  Settings out;
  std::string current;
  int lineNo = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    line = TrimSpace(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) {
        if (errors) errors->push_back("line " + std::to_string(lineNo) + ": bad section heading");
        continue;
      }
      current = Lower(TrimSpace(line.substr(1, line.size() - 2)));
      if (!out.Find(current)) out.sections_.push_back(Section{current, {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || TrimSpace(line.substr(0, eq)).empty()) {
      if (errors) errors->push_back("line " + std::to_string(lineNo) + ": expected key = value");
      continue;
    }
    if (current.empty()) {
      if (errors) errors->push_back("line " + std::to_string(lineNo) + ": key outside a section");
      continue;
    }
    out.Set(current, TrimSpace(line.substr(0, eq)), TrimSpace(line.substr(eq + 1)));
  }
  return out;
}

Settings Settings::Load(const std::string& path, std::vector<std::string>* errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errors) errors->push_back("cannot read settings file " + path);
    return Settings{};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  Settings s = Parse(ss.str(), errors);
  const auto slash = path.rfind('/');
  s.baseDir_ = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  return s;
}

std::optional<std::string> Settings::Get(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  const std::string k = Lower(key);
  for (const auto& [name, value] : s->entries)
    if (name == k) return value;
  return std::nullopt;
}

std::string Settings::GetOr(std::string_view section, std::string_view key, std::string_view fallback) const {
  auto v = Get(section, key);
  return v ? *v : std::string(fallback);
}

long Settings::GetInt(std::string_view section, std::string_view key, long fallback) const {
  auto v = Get(section, key);
  if (!v) return fallback;
  long out = 0;
  const char* first = v->data();
  const char* last = v->data() + v->size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec != std::errc{} || ptr != last) return fallback;
  return out;
}

bool Settings::GetBool(std::string_view section, std::string_view key, bool fallback) const {
  auto v = Get(section, key);
  if (!v) return fallback;
  const std::string s = Lower(*v);
  if (s == "yes" || s == "on" || s == "true" || s == "1") return true;
  if (s == "no" || s == "off" || s == "false" || s == "0") return false;
  return fallback;
}

void Settings::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = Find(section);
  if (!s) {
    sections_.push_back(Section{Lower(section), {}});
    s = &sections_.back();
  }
  const std::string k = Lower(key);
  for (auto& [name, v] : s->entries)
    if (name == k) {
      v = std::string(value);
      return;
    }
  s->entries.emplace_back(k, std::string(value));
}

std::vector<std::string> Settings::Keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const auto& e : s->entries) out.push_back(e.first);
  return out;
}

bool Settings::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::string Settings::Serialize() const {
  std::string out;
  for (const auto& s : sections_) {
    out += "[" + s.name + "]\n";
    for (const auto& [k, v] : s.entries) out += k + " = " + v + "\n";
  }
  return out;
}

std::string Settings::ResolvePath(const std::string& value) const {
  if (value.empty() || value.front() == '/' || baseDir_.empty()) return value;
  return baseDir_ + "/" + value;
}

namespace {
// Bits of the BIOS equipment word.
constexpr unsigned kDiskettesPresent = 0x0001;
constexpr unsigned kVideoColour80 = 0x0020;
constexpr unsigned kVideoMono80 = 0x0030;
constexpr int kDisketteCountShift = 6;  // diskette drives - 1
constexpr int kMaxDiskettes = 4;
}  // namespace

std::uint16_t MachineFacts::EquipmentWord() const {
  unsigned w = Monochrome() ? kVideoMono80 : kVideoColour80;
  if (disketteDrives > 0)
    w |= kDiskettesPresent | (static_cast<unsigned>(std::min(disketteDrives, kMaxDiskettes) - 1) << kDisketteCountShift);
  return static_cast<std::uint16_t>(w);
}

MachineFacts MachineFacts::FromSettings(const Settings& settings, std::vector<std::string>* errors) {
  MachineFacts m;
  const std::string video = Lower(settings.GetOr("machine", "video", "colour"));
  if (video == "mono" || video == "monochrome" || video == "7") {
    m.videoMode = 7;
  } else if (video == "colour" || video == "color" || video == "3") {
    m.videoMode = 3;
  } else if (errors) {
    errors->push_back("machine: video must be colour or mono, not " + video);
  }
  m.disketteDrives = static_cast<int>(std::clamp(settings.GetInt("machine", "diskettes", 2), 0L, static_cast<long>(kMaxDiskettes)));
  const std::string dos = settings.GetOr("machine", "dos", "6.22");
  const auto dot = dos.find('.');
  int major = 0, minor = 0;
  const auto r1 = std::from_chars(dos.data(), dos.data() + (dot == std::string::npos ? dos.size() : dot), major);
  bool ok = r1.ec == std::errc{};
  if (ok && dot != std::string::npos) ok = std::from_chars(dos.data() + dot + 1, dos.data() + dos.size(), minor).ec == std::errc{};
  if (ok && major > 0 && major < 100 && minor >= 0 && minor < 100) {
    m.dosMajor = major;
    m.dosMinor = minor;
  } else if (errors) {
    errors->push_back("machine: dos must be a version like 6.22, not " + dos);
  }
  m.paletteAllowed = settings.GetBool("machine", "palette", true);
  return m;
}

}  // namespace kevul
