/*
 * Reads settings text of [section] headings and key = value lines, looks values up and turns the
 * machine section into checked facts. Load reads a file and hands its text to Parse, which stores
 * each entry through SetAt; Get and the typed getters search what is stored. Section and key names
 * are kept in lower case and lowered again on lookup, so case does not matter. Each entry
 * remembers its line, from which Where makes the prefix of later messages. Bad input is reported
 * and passed over, not fatal.
 */
#include "platform/settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "ascii.h"
#include "platform/cp437.h"

namespace kevul {

using ascii::Lower;
using ascii::TrimSpace;

// The stored names are already lower case, so only the name asked for is lowered. Null when there
// is no such section.
Settings::Section* Settings::Find(std::string_view name) {
  const std::string key = Lower(name);
  for (auto& s : sections_)
    if (s.name == key) return &s;
  return nullptr;
}

const Settings::Section* Settings::Find(std::string_view name) const {
  // The cast lets both forms share one search, which changes nothing in the object.
  return const_cast<Settings*>(this)->Find(name);
}

namespace {

// Whether a line holds only text: no control characters (a tab is a
// blank) and bytes above 127 only as whole UTF-8 characters.
bool TextOnly(std::string_view line) {
  constexpr char32_t kFirstPrintable = 0x20, kDel = 0x7F, kLastControl = 0x9F, kMalformed = 0xFFFD;
  for (std::size_t pos = 0; pos < line.size();) {
    // Moves pos past the character, so the loop header has no step of its own. A U+FFFD written
    // out in the line is refused like a malformed byte, as the two look the same here.
    const char32_t c = cp437::DecodeUtf8(line, pos);
    if (c == '\t') continue;
    if (c < kFirstPrintable || (c >= kDel && c <= kLastControl) || c == kMalformed) return false;
  }
  return true;
}

}  // namespace

Settings Settings::Parse(std::string_view text, std::vector<std::string>* errors) {
  Settings out;
  std::string current;
  int lineNo = 0;
  // Takes lineNo by reference, so a message carries the number of the line being read at that
  // moment.
  auto report = [&](const std::string& what) {
    if (errors) errors->push_back("line " + std::to_string(lineNo) + ": " + what);
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line break ends the loop by leaving text empty.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    line = TrimSpace(line);
    // A comment takes a line of its own: a # or ; further on stays part of the value.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (!TextOnly(line)) {
      report("not text (control characters or bytes that are no UTF-8)");
      continue;
    }
    if (line.front() == '[') {
      // "[ Machine ]" gives "machine". The closing bracket is tested first, so a lone "[" never
      // reaches the substr, whose length would wrap below zero.
      const std::string name = line.back() == ']' ? Lower(TrimSpace(line.substr(1, line.size() - 2))) : std::string();
      if (line.back() != ']' || name.empty()) {
        report(line.back() != ']' ? "a section heading without its ]" : "a section heading without a name");
        continue;
      }
      current = name;
      // A heading that comes again continues the earlier section, which keeps the line of its
      // first heading.
      if (!out.Find(current)) out.sections_.push_back(Section{current, {}, lineNo});
      continue;
    }
    // The first = divides key from value: "a = b = c" gives the key "a" and the value "b = c". The
    // value may be empty, the key may not.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || TrimSpace(line.substr(0, eq)).empty()) {
      report("expected key = value");
      continue;
    }
    if (current.empty()) {
      report("key outside a section");
      continue;
    }
    out.SetAt(current, TrimSpace(line.substr(0, eq)), TrimSpace(line.substr(eq + 1)), lineNo);
  }
  return out;
}

Settings Settings::Load(const std::string& path, std::vector<std::string>* errors) {
  struct stat st {};
  // Opening a folder for reading can succeed on Linux, so it is ruled out before the stream is
  // tried and gets its own message.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (errors) errors->push_back(path + " is a folder, not a settings file");
    return Settings{};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errors) errors->push_back("cannot read settings file " + path);
    return Settings{};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  Settings s = Parse(ss.str(), errors);
  const auto slash = path.rfind('/');
  // The folder of the file, for ResolvePath: "conf/a.ini" gives "conf", "/a.ini" gives "/" and
  // "a.ini" gives ".".
  s.baseDir_ = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  return s;
}

// A key with an empty value gives an empty string; nullopt means that the section or the key is
// not there.
std::optional<std::string> Settings::Get(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  const std::string k = Lower(key);
  for (const auto& e : s->entries)
    if (e.key == k) return e.value;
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
  // The whole value must be a number: "12x", an empty value and one too large for a long all give
  // the fallback, without a message.
  if (ec != std::errc{} || ptr != last) return fallback;
  return out;
}

std::optional<bool> ParseBool(std::string_view text) {
  const std::string s = Lower(text);
  if (s == "yes" || s == "on" || s == "true" || s == "1") return true;
  if (s == "no" || s == "off" || s == "false" || s == "0") return false;
  return std::nullopt;
}

bool Settings::GetBool(std::string_view section, std::string_view key, bool fallback) const {
  auto v = Get(section, key);
  if (!v) return fallback;
  // A word that ParseBool does not know counts as if the key were missing.
  return ParseBool(*v).value_or(fallback);
}

void Settings::Set(std::string_view section, std::string_view key, std::string_view value) { SetAt(section, key, value, 0); }

// Makes the section when it is missing. A key already there is overwritten in place, so the last
// of two equal keys in a file wins but keeps the position of the first.
void Settings::SetAt(std::string_view section, std::string_view key, std::string_view value, int line) {
  Section* s = Find(section);
  if (!s) {
    sections_.push_back(Section{Lower(section), {}, line});
    s = &sections_.back();
  }
  const std::string k = Lower(key);
  for (auto& e : s->entries)
    if (e.key == k) {
      e.value = std::string(value);
      e.line = line;
      return;
    }
  s->entries.push_back(Entry{k, std::string(value), line});
}

std::vector<std::string> Settings::Keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const auto& e : s->entries) out.push_back(e.key);
  return out;
}

bool Settings::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string> Settings::Sections() const {
  std::vector<std::string> out;
  for (const auto& s : sections_) out.push_back(s.name);
  return out;
}

// With an empty key it answers for the section's heading, otherwise for the key alone. A missing
// key gives an empty text, not the section's line.
std::string Settings::Where(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return {};
  int line = s->line;
  if (!key.empty()) {
    line = 0;
    const std::string k = Lower(key);
    for (const auto& e : s->entries)
      if (e.key == k) line = e.line;
  }
  return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

// Sections and keys come out in the order they were first stored, with names in lower case;
// comments and line numbers are lost.
std::string Settings::Serialize() const {
  std::string out;
  for (const auto& s : sections_) {
    out += "[" + s.name + "]\n";
    for (const auto& e : s.entries) out += e.key + " = " + e.value + "\n";
  }
  return out;
}

std::string Settings::ResolvePath(const std::string& value) const {
  // Absolute paths stay as they are, and so do all others when no file was loaded to be relative
  // to.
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

// The count is stored as drives less one in two bits, hence the cap at 4. Colour with 2 drives
// gives 0x20 | 0x01 | 0x40 = 0x61; monochrome with none gives 0x30.
std::uint16_t MachineFacts::EquipmentWord() const {
  unsigned w = Monochrome() ? kVideoMono80 : kVideoColour80;
  if (disketteDrives > 0)
    w |= kDiskettesPresent | (static_cast<unsigned>(std::min(disketteDrives, kMaxDiskettes) - 1) << kDisketteCountShift);
  return static_cast<std::uint16_t>(w);
}

// A value that does not pass is reported with its line, and the field keeps the default it had
// from MachineFacts. A missing key is not an error.
MachineFacts MachineFacts::FromSettings(const Settings& settings, std::vector<std::string>* errors) {
  MachineFacts m;
  auto report = [&](std::string_view key, const std::string& e) {
    if (errors) errors->push_back(settings.Where("machine", key) + e);
  };
  const std::string video = Lower(settings.GetOr("machine", "video", "colour"));
  if (video == "mono" || video == "monochrome" || video == "7") {
    m.videoMode = 7;
  } else if (video == "colour" || video == "color" || video == "3") {
    m.videoMode = 3;
  } else {
    report("video", "video must be colour or mono, not " + video);
  }
  // The fallback -1 stands for both a missing key and a value that is no number. The Get in the
  // next test tells them apart, so only a key that is there is reported.
  const long diskettes = settings.GetInt("machine", "diskettes", -1);
  if (settings.Get("machine", "diskettes") && (diskettes < 0 || diskettes > kMaxDiskettes))
    report("diskettes", "diskettes must be a number from 0 to " + std::to_string(kMaxDiskettes) + ", not " +
                            settings.GetOr("machine", "diskettes", ""));
  else if (diskettes >= 0)
    m.disketteDrives = static_cast<int>(diskettes);
  const std::string dos = settings.GetOr("machine", "dos", "6.22");
  const auto dot = dos.find('.');
  int major = 0, minor = 0;
  const char* end = dos.data() + dos.size();
  // Reads up to the dot, or to the end without one: "5" is version 5 with minor 0.
  const auto r1 = std::from_chars(dos.data(), dos.data() + (dot == std::string::npos ? dos.size() : dot), major);
  bool ok = r1.ec == std::errc{} && r1.ptr == dos.data() + (dot == std::string::npos ? dos.size() : dot);
  if (ok && dot != std::string::npos) {
    // The part after the dot is a whole number, not a fraction: "6.22" gives minor 22 and "6.2"
    // gives minor 2. "6." has no digits there and is refused.
    const auto r2 = std::from_chars(dos.data() + dot + 1, end, minor);
    ok = r2.ec == std::errc{} && r2.ptr == end && dot + 1 < dos.size();
  }
  if (ok && major > 0 && major < 100 && minor >= 0 && minor < 100) {
    m.dosMajor = major;
    m.dosMinor = minor;
  } else {
    report("dos", "dos must be a version like 6.22, not " + dos);
  }
  const auto palette = ParseBool(settings.GetOr("machine", "palette", "yes"));
  if (!palette) report("palette", "palette must be yes or no, not " + settings.GetOr("machine", "palette", ""));
  m.paletteAllowed = palette.value_or(true);
  return m;
}

}  // namespace kevul
