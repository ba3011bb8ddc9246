// One program's platform: the text screen, its DOS drives and files by number, and the
// services of the machine, either on the terminal or headless.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dosworld.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace kevul {

class Platform {
 public:
  // Problems with the drives and printers of the settings go to errors.
  Platform(Settings settings, MachineFacts machine, std::vector<std::string>* errors = nullptr);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  TextScreen screen;
  // Drives, current folders and printers from the settings' [drives] and
  // [printers] sections; the file table works on them.
  DosWorld dos;
  FileTable files{&dos};
  const Settings& settings() const { return settings_; }
  const MachineFacts& machine() const { return machine_; }

  Display& display() { return *display_; }
  Keyboard& keyboard() { return *keyboard_; }
  MouseDriver& mouse() { return *mouse_; }
  Clock& clock() { return *clock_; }
  Tones& tones() { return *tones_; }

  // Shows what the screen holds now (the terminal also does so before it
  // reads a key).
  void Present() { display_->Present(screen); }
  // The screen as the operator last saw it: headless, the one last shown
  // (a program that ends may have cleared its cells since); on the
  // terminal, the screen itself.
  const TextScreen& ShownScreen() const;
  // Waits for the next key typed (INPUT$(1)): the screen is shown and the
  // clock lets time pass until one comes.
  std::string WaitKey();

  // Headless parts; null on the terminal.
  bool Headless() const { return input_ != nullptr; }
  HeadlessInput* input() { return input_.get(); }
  VirtualClock* virtualClock() { return vclock_; }
  RecordingTones* recordedTones() { return rtones_; }
  HeadlessDisplay* headlessDisplay() { return hdisplay_; }
  HeadlessMouse* headlessMouse() { return hmouse_; }

  // Around an exec to the next program: the terminal goes back to its
  // normal modes without clearing the screen, and is taken back on failure.
  void SuspendForChain() { if (suspend_) suspend_(); }
  void ResumeAfterChainFailure() { if (resume_) resume_(); }

  // Settings problems met while setting up (shown by the start program).
  std::vector<std::string> setupErrors;

 private:
  friend std::unique_ptr<Platform> MakeHeadlessPlatform(Settings, std::string_view);
  friend std::unique_ptr<Platform> MakeTerminalPlatform(Settings, std::string*);
  Settings settings_;
  MachineFacts machine_;
  std::unique_ptr<HeadlessInput> input_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<MouseDriver> mouse_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Tones> tones_;
  std::shared_ptr<void> backend_;  // keeps the terminal open
  std::function<void()> suspend_, resume_;
  VirtualClock* vclock_ = nullptr;
  RecordingTones* rtones_ = nullptr;
  HeadlessDisplay* hdisplay_ = nullptr;
  HeadlessMouse* hmouse_ = nullptr;
};

// Headless: key script (added to the settings' [headless] keys), virtual
// clock from [headless] clock, mouse from [headless] mouse (default yes).
std::unique_ptr<Platform> MakeHeadlessPlatform(Settings settings, std::string_view keyScript = {});
// The real terminal; null with a message in error when it cannot be used.
std::unique_ptr<Platform> MakeTerminalPlatform(Settings settings, std::string* error);
// Headless when the settings have a [headless] section, else the terminal.
std::unique_ptr<Platform> MakePlatform(Settings settings, std::string* error);

// The settings named by KEVUL_MACHINE (empty settings when unset).
Settings LoadMachineSettings(std::vector<std::string>* errors);

}  // namespace kevul
