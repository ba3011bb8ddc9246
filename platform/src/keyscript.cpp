// Key scripts: the keys and mouse events of a headless run, as text.
#include "platform/headless.h"

#include <charconv>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace kevul {

namespace {

bool ParsePosition(std::string_view args, int& row, int& col) {
  const auto comma = args.find(',');
  if (comma == std::string_view::npos) return false;
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  const auto a = trim(args.substr(0, comma));
  const auto b = trim(args.substr(comma + 1));
  return std::from_chars(a.data(), a.data() + a.size(), row).ec == std::errc{} &&
         std::from_chars(b.data(), b.data() + b.size(), col).ec == std::errc{};
}

}  // namespace

std::vector<ScriptEvent> ParseKeyScript(std::string_view script, std::vector<std::string>* errors) {
  using K = ScriptEvent::Kind;
  std::vector<ScriptEvent> out;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == '{') {
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        out.push_back({K::Key, "{", 0, 0, 0, 0});
        pos += 2;
        continue;
      }
      const auto close = script.find('}', pos);
      if (close == std::string_view::npos) {
        if (errors) errors->push_back("unclosed { in key script");
        break;
      }
      const std::string_view body = script.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      const auto space = body.find(' ');
      const std::string_view word = body.substr(0, space);
      const std::string_view args = space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
      ScriptEvent e;
      if (word == "Wait") {
        double s = 0;
        if (std::sscanf(std::string(args).c_str(), "%lf", &s) != 1 || s < 0) {
          if (errors) errors->push_back("bad {Wait} in key script: " + std::string(body));
          continue;
        }
        e.kind = K::Wait;
        e.seconds = s;
        out.push_back(e);
      } else if (word == "Move" || word == "Press" || word == "RPress" || word == "Click") {
        if (!ParsePosition(args, e.row, e.col)) {
          if (errors) errors->push_back("bad mouse position in key script: " + std::string(body));
          continue;
        }
        if (word == "Click") {
          e.kind = K::Press;
          out.push_back(e);
          out.push_back({K::Release, "", 0, 0, 0, 0});  // released where it was pressed
        } else {
          e.kind = word == "Move" ? K::Move : word == "Press" ? K::Press : K::RightPress;
          out.push_back(e);
        }
      } else if (word == "Release" || word == "RRelease") {
        e.kind = word == "Release" ? K::Release : K::RightRelease;
        e.row = e.col = 0;  // release where the mouse is
        out.push_back(e);
      } else if (auto k = keys::KeyFromName(body)) {
        out.push_back({K::Key, k->key, k->shift, 0, 0, 0});
      } else if (errors) {
        errors->push_back("unknown key in key script: {" + std::string(body) + "}");
      }
      continue;
    }
    // One UTF-8 character typed as its CP437 byte.
    const std::size_t start = pos;
    const char32_t cp = cp437::DecodeUtf8(script, pos);
    const int b = cp437::FromUnicode(cp);
    if (b == cp437::kNoByte) {
      if (errors) errors->push_back("character not in code page 437: " + std::string(script.substr(start, pos - start)));
      continue;
    }
    const char ch = static_cast<char>(b);
    out.push_back({K::Key, std::string(1, ch == '\n' ? static_cast<char>(keys::kEnter) : ch), 0, 0, 0, 0});
  }
  return out;
}

std::string FormatKeyScript(const std::vector<ScriptEvent>& events) {
  using K = ScriptEvent::Kind;
  std::string out;
  for (const auto& e : events) {
    switch (e.kind) {
      case K::Key:
        if (e.key.size() == 1 && e.key[0] == '{') {
          out += "{{";
        } else if (e.key.size() == 1 && static_cast<unsigned char>(e.key[0]) >= 32 &&
                   static_cast<unsigned char>(e.key[0]) < 127) {
          out += e.key;
        } else if (e.key.size() == 1) {
          out += "{#" + std::to_string(static_cast<unsigned char>(e.key[0])) + "}";
        } else {
          // Extended key: find its name by trying the script names.
          bool named = false;
          for (const auto& k : keys::kSpecialKeys)
            if (k.scan && k.scan == static_cast<unsigned char>(e.key[1]) && k.shift == e.shift) {
              out += "{" + std::string(k.name) + "}";
              named = true;
              break;
            }
          if (!named) {
            static const char* const prefixes[] = {"", "S-", "C-", "A-"};
            for (const char* p : prefixes)
              for (int n = 1; n <= 12 && !named; ++n) {
                const std::string name = std::string(p) + "F" + std::to_string(n);
                auto k = keys::KeyFromName(name);
                if (k && k->key == e.key) {
                  out += "{" + name + "}";
                  named = true;
                }
              }
            for (char c = 'A'; c <= 'Z' && !named; ++c) {
              const std::string name = std::string("A-") + c;
              if (keys::KeyFromName(name)->key == e.key) {
                out += "{" + name + "}";
                named = true;
              }
            }
            for (const char* n : {"A-1", "A-2", "A-3", "A-4", "A-5", "A-6", "A-7", "A-8", "A-9", "A-0", "A--", "A-="}) {
              if (named) break;
              if (keys::KeyFromName(n)->key == e.key) {
                out += "{" + std::string(n) + "}";
                named = true;
              }
            }
          }
          if (!named) out += "{#0}{#" + std::to_string(static_cast<unsigned char>(e.key[1])) + "}";
        }
        break;
      case K::Move: out += "{Move " + std::to_string(e.row) + "," + std::to_string(e.col) + "}"; break;
      case K::Press: out += "{Press " + std::to_string(e.row) + "," + std::to_string(e.col) + "}"; break;
      case K::RightPress: out += "{RPress " + std::to_string(e.row) + "," + std::to_string(e.col) + "}"; break;
      case K::Release: out += "{Release}"; break;
      case K::RightRelease: out += "{RRelease}"; break;
      case K::Wait: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "{Wait %.6g}", e.seconds);
        out += buf;
        break;
      }
    }
  }
  return out;
}

}  // namespace kevul
