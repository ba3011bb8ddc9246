/*
 * Builds the set of services a program runs on, either headless (virtual clock, scripted input,
 * recorded tones) or on a terminal, and takes it down again. MakePlatform chooses by whether the
 * settings have a headless section. Both builders read what they need from the settings before
 * moving them into the Platform, then hand it the services, which it owns from there on. WaitKey
 * needs keyboard, display and clock in place.
 */
#include "platform/platform.h"

#include <cstdlib>

#include "terminal.h"

namespace kevul {

// Members are initialised in the order of their declaration, so dos must be declared ahead of
// settings_: it reads the settings that settings_ then moves away.
Platform::Platform(Settings settings, MachineFacts machine, std::vector<std::string>* errors)
    : dos(settings, errors), settings_(std::move(settings)), machine_(machine) {}

// Without a key the screen is brought up to date before the clock idles, so what the program last
// wrote is visible while it waits.
std::string Platform::WaitKey() {
  for (;;) {
    std::string key = keyboard_->Poll();
    if (!key.empty()) return key;
    Present();
    clock_->Idle();
  }
}

// The headless display may hold a screen of its own to show. Without one, or on a terminal where
// hdisplay_ is not set, it is the platform's screen.
const TextScreen& Platform::ShownScreen() const {
  const TextScreen* shown = hdisplay_ ? hdisplay_->Shown() : nullptr;
  return shown ? *shown : screen;
}

Platform::~Platform() {
  files.CloseAll();
  // Services go before the terminal session that backs them.
  tones_.reset();
  // The headless tones were given a pointer to the clock, so they go before it.
  clock_.reset();
  mouse_.reset();
  keyboard_.reset();
  display_.reset();
  backend_.reset();
}

std::unique_ptr<Platform> MakeHeadlessPlatform(Settings settings, std::string_view keyScript) {
  std::vector<std::string> errors;
  const MachineFacts machine = MachineFacts::FromSettings(settings, &errors);
  const std::string clockStart = settings.GetOr("headless", "clock", "");
  auto events = ParseKeyScript(settings.GetOr("headless", "keys", ""), &errors);
  auto more = ParseKeyScript(keyScript, &errors);
  // The keys of the settings come first, those of the argument after them.
  events.insert(events.end(), more.begin(), more.end());
  const bool mouse = settings.GetBool("headless", "mouse", true);
  const long idleLimit = settings.GetInt("headless", "idle-limit", 600);

  auto p = std::unique_ptr<Platform>(new Platform(std::move(settings), machine, &errors));
  p->setupErrors = std::move(errors);
  auto vclock = std::make_unique<VirtualClock>(clockStart);
  // The plain pointers are taken before ownership moves into the platform below. Moving a
  // unique_ptr leaves the object where it is, so they stay valid.
  p->vclock_ = vclock.get();
  p->input_ = std::make_unique<HeadlessInput>(*vclock, std::move(events));
  p->input_->idleLimit = static_cast<double>(idleLimit);
  HeadlessInput* in = p->input_.get();
  VirtualClock* vc = vclock.get();
  // Idle time on the virtual clock is passed on to the input, by the clock's current idleStep at
  // each call.
  vclock->SetIdleHook([in, vc] { in->OnIdle(vc->idleStep); });
  auto tones = std::make_unique<RecordingTones>(vclock.get());
  p->rtones_ = tones.get();
  auto display = std::make_unique<HeadlessDisplay>(machine.paletteAllowed);
  p->hdisplay_ = display.get();
  auto hmouse = std::make_unique<HeadlessMouse>(*in, mouse);
  p->hmouse_ = hmouse.get();
  p->clock_ = std::move(vclock);
  p->tones_ = std::move(tones);
  p->display_ = std::move(display);
  p->mouse_ = std::move(hmouse);
  Platform* shown = p.get();
  p->keyboard_ = std::make_unique<HeadlessKeyboard>(*in, [shown] { shown->Present(); });
  if (machine.Monochrome()) p->screen.SetCursorShape(12, 13);
  return p;
}

std::unique_ptr<Platform> MakeTerminalPlatform(Settings settings, std::string* error) {
  std::vector<std::string> errors;
  const MachineFacts machine = MachineFacts::FromSettings(settings, &errors);
  auto p = std::unique_ptr<Platform>(new Platform(std::move(settings), machine, &errors));
  p->setupErrors = std::move(errors);
  terminal::TerminalServices t;
  // On failure the half-built platform is destroyed, and its setupErrors with it; only error can
  // tell the caller why.
  if (!terminal::Open(p->screen, p->settings_, machine, t, error)) return nullptr;
  p->display_ = std::move(t.display);
  p->keyboard_ = std::move(t.keyboard);
  p->mouse_ = std::move(t.mouse);
  p->clock_ = std::move(t.clock);
  p->tones_ = std::move(t.tones);
  p->backend_ = std::move(t.session);
  p->suspend_ = std::move(t.suspend);
  p->resume_ = std::move(t.resume);
  if (machine.Monochrome()) p->screen.SetCursorShape(12, 13);
  return p;
}

std::unique_ptr<Platform> MakePlatform(Settings settings, std::string* error) {
  if (settings.HasSection("headless")) return MakeHeadlessPlatform(std::move(settings));
  return MakeTerminalPlatform(std::move(settings), error);
}

Settings LoadMachineSettings(std::vector<std::string>* errors) {
  // An unset or empty variable is no error: the settings are then empty.
  const char* path = std::getenv(kMachineEnv);
  if (!path || !*path) return Settings{};
  return Settings::Load(path, errors);
}

}  // namespace kevul
