#include "platform/headless.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace kevul {

// ---------------------------------------------------------------- script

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
    out.push_back({K::Key, std::string(1, ch == '\n' ? '\r' : ch), 0, 0, 0, 0});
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

// ---------------------------------------------------------------- clock

namespace {
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000LL;
}

bool VirtualClock::ParseStart(std::string_view text, std::int64_t& micros) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(text);
  const int n = std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  if (n != 3 && n != 5 && n != 6) return false;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  const auto days = sys_days{ymd}.time_since_epoch().count();
  micros = days * kMicrosPerDay + (h * 3600LL + mi * 60LL + s) * 1000000LL;
  return true;
}

VirtualClock::VirtualClock(std::string_view start) {
  if (start.empty() || !ParseStart(start, micros_)) ParseStart("2026-01-01 09:00:00", micros_);
}

LocalTime VirtualClock::Now() {
  using namespace std::chrono;
  std::int64_t days = micros_ / kMicrosPerDay;
  std::int64_t rest = micros_ % kMicrosPerDay;
  if (rest < 0) {
    rest += kMicrosPerDay;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  LocalTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  const std::int64_t secs = rest / 1000000;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  t.microsecond = static_cast<int>(rest % 1000000);
  return t;
}

void VirtualClock::Advance(double seconds) { micros_ += static_cast<std::int64_t>(std::llround(seconds * 1e6)); }

void VirtualClock::Idle() {
  Advance(idleStep);
  if (hook_) hook_();
}

// ---------------------------------------------------------------- input

HeadlessInput::HeadlessInput(VirtualClock& clock, std::vector<ScriptEvent> events)
    : clock_(clock), events_(events.begin(), events.end()) {}

void HeadlessInput::Append(std::vector<ScriptEvent> events) {
  events_.insert(events_.end(), events.begin(), events.end());
}

// A {Wait} at the head holds the script until the virtual clock has passed it.
bool HeadlessInput::HoldingForWait() {
  while (!events_.empty() && events_.front().kind == ScriptEvent::Kind::Wait) {
    if (!waiting_) {
      waiting_ = true;
      waitUntil_ = clock_.Micros() + static_cast<std::int64_t>(std::llround(events_.front().seconds * 1e6));
    }
    if (clock_.Micros() < waitUntil_) return true;
    waiting_ = false;
    events_.pop_front();
  }
  return false;
}

void HeadlessInput::Replace(std::vector<ScriptEvent> events) {
  events_.assign(events.begin(), events.end());
  waiting_ = false;
  pendingObservation_ = false;
}

std::string HeadlessInput::PollKey() {
  if (HoldingForWait() || events_.empty() || pendingObservation_) return "";
  const ScriptEvent& e = events_.front();
  if (e.kind == ScriptEvent::Kind::Key) {
    std::string key = e.key;
    shift_ = e.shift;
    events_.pop_front();
    idleAfterEnd_ = 0;
    return key;
  }
  // A mouse event at the head: applied now when the program uses a mouse
  // (it must read it before later events come), dropped otherwise.
  if (mouseInUse_) {
    ApplyMouse(e);
    pendingObservation_ = true;
  }
  events_.pop_front();
  return "";
}

void HeadlessInput::FlushKeys() {
  // The type-ahead buffer is empty after a flush; scripted keys are typed
  // later by the operator, so none is dropped.
}

void HeadlessInput::ApplyMouse(const ScriptEvent& e) {
  using K = ScriptEvent::Kind;
  if (e.row > 0 && e.col > 0) {
    mouseRow_ = e.row;
    mouseCol_ = e.col;
  }
  switch (e.kind) {
    case K::Press: left_ = true; break;
    case K::Release: left_ = false; break;
    case K::RightPress: right_ = true; break;
    case K::RightRelease: right_ = false; break;
    default: break;
  }
  idleAfterEnd_ = 0;
}

void HeadlessInput::PollMouse() {
  mouseInUse_ = true;
  if (!pendingObservation_ && !HoldingForWait() && !events_.empty() &&
      events_.front().kind != ScriptEvent::Kind::Key) {
    ApplyMouse(events_.front());
    events_.pop_front();
  }
  pendingObservation_ = false;
}

void HeadlessInput::OnIdle(double step) {
  if (!events_.empty()) return;
  idleAfterEnd_ += step;
  if (idleAfterEnd_ > idleLimit) throw HeadlessScriptEnded{};
}

void HeadlessMouse::Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  if (!installed_) return;
  switch (ax) {
    case 0:
      ax = -1;
      bx = 2;
      showLevel_ = -1;
      in_.MouseInUse();
      in_.MoveMouse(13, 41);
      break;
    case 1: if (showLevel_ < 0) ++showLevel_; break;
    case 2: --showLevel_; break;
    case 3:
      in_.PollMouse();
      bx = static_cast<std::int16_t>((in_.Left() ? 1 : 0) | (in_.Right() ? 2 : 0));
      cx = static_cast<std::int16_t>((in_.MouseCol() - 1) * 8);
      dx = static_cast<std::int16_t>((in_.MouseRow() - 1) * 8);
      break;
    case 4: in_.MoveMouse(dx / 8 + 1, cx / 8 + 1); break;
    default: break;
  }
}

// ---------------------------------------------------------------- tones, display

void RecordingTones::Sound(double hertz, double ticks) {
  records.push_back({hertz, ticks});
  if (clock_) clock_->Advance(ticks / Clock::kTicksPerSecond);
}

std::array<int, 16> HeadlessDisplay::DefaultPalette() {
  // The EGA defaults of the 16 text colours.
  return {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}

bool HeadlessDisplay::SetPaletteRegister(int index, int egaColor) {
  if (!paletteAllowed_ || index < 0 || index > 15 || egaColor < 0 || egaColor > 63) return false;
  palette[static_cast<std::size_t>(index)] = egaColor;
  return true;
}

bool HeadlessDisplay::ResetPalette() {
  if (!paletteAllowed_) return false;
  palette = DefaultPalette();
  return true;
}

std::string DumpScreen(const TextScreen& screen, bool attributes) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const auto ch = screen.At(r, c).ch;
      cp437::AppendUtf8(out, ch == 0 ? U' ' : cp437::kToUnicode[ch]);
    }
    out.push_back('\n');
    if (attributes) {
      for (int c = 1; c <= TextScreen::kCols; ++c) {
        const auto a = screen.At(r, c).attr;
        out.push_back(hex[a >> 4]);
        out.push_back(hex[a & 15]);
      }
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace kevul
