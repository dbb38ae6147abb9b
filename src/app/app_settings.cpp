#include "app/app_settings.h"

#include <algorithm>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "platform/file_util.h"
#include "platform/profile.h"

namespace kov {

namespace {

constexpr const char* kSection = "Config";

int centred(int screen, int window) { return (screen - window) / 2; }

int placeAlong(int stored, int screen, int window) {
  if (stored == kCentreWindow) return centred(screen, window);
  if (stored < 0) return 0;
  if (stored > screen) return centred(screen, window);
  return stored;
}

}  // namespace

std::optional<AppSettings> readAppSettings(const std::string& path) {
  if (!fileExists(path)) return std::nullopt;
  const Profile file = Profile::load(path).value_or(Profile());
  AppSettings s;
  s.jpegQuality = std::clamp(file.readInteger(kSection, "Bar4", 90), 1, 100);
  s.lineSpacing = std::clamp(file.readInteger(kSection, "Bar5", 10), 0, 100);
  s.inactiveTransparency = std::clamp(file.readInteger(kSection, "Bar6", 0), 1, 90);
  s.blurPattern = std::clamp(file.readInteger(kSection, "Bar7", 0), 0, 3);
  s.windowPosX = file.readInteger(kSection, "WindowPosX", kCentreWindow);
  s.windowPosY = file.readInteger(kSection, "WindowPosY", kCentreWindow);
  s.windowWidth = file.readInteger(kSection, "WindowWidth", kDesignWindowWidth);
  s.windowHeight = file.readInteger(kSection, "WindowHeight", kDesignWindowHeight);
  s.preSaveFolderName = file.readString(kSection, "PreSaveFolderName", "TA");
  return s;
}

WindowRect placeMainWindow(const std::optional<AppSettings>& settings, ScreenSize screen,
                           WindowRect current) {
  WindowRect r = current;
  if (!settings) {
    r.left = centred(screen.width, current.width);
    r.top = centred(screen.height, current.height);
    return r;
  }
  r.left = placeAlong(settings->windowPosX, screen.width, current.width);
  r.top = placeAlong(settings->windowPosY, screen.height, current.height);
  r.width = std::max(settings->windowWidth, kDesignWindowWidth);
  r.height = std::max(settings->windowHeight, kDesignWindowHeight);
  return r;
}

void applyAppSettings(const std::optional<AppSettings>& settings, ScreenSize screen,
                      MainWindowState& window, SettingsValues& values) {
  const WindowRect current{window.controls.windowLeft, window.controls.windowTop,
                           window.controls.windowWidth, window.controls.windowHeight};
  const WindowRect placed = placeMainWindow(settings, screen, current);
  window.controls.windowLeft = placed.left;
  window.controls.windowTop = placed.top;
  window.controls.windowWidth = placed.width;
  window.controls.windowHeight = placed.height;
  if (!settings) {
    window.outputFolderPrefix = "TA";
    return;
  }
  values.setJpegQuality(settings->jpegQuality);
  values.setLineSpacing(settings->lineSpacing);
  window.lineSpacingFactor = lineSpacingFactorFor(settings->lineSpacing);
  values.setInactiveTransparency(settings->inactiveTransparency);
  values.setWindowAlpha(windowAlphaForTransparency(settings->inactiveTransparency));
  window.inactiveTransparency = settings->inactiveTransparency;
  values.setBlurPattern(settings->blurPattern);
  window.outputFolderPrefix = settings->preSaveFolderName;
}

bool writeAppSettings(const std::string& path, const SettingsValues& values,
                      const MainWindowState& window) {
  Profile file;
  if (fileExists(path)) {
    std::optional<Profile> existing = Profile::load(path);
    if (!existing) return false;  // never replace a file we could not read
    file = std::move(*existing);
  }
  file.writeInteger(kSection, "Bar4", values.jpegQuality().position());
  file.writeInteger(kSection, "Bar5", values.lineSpacing().position());
  file.writeInteger(kSection, "Bar6", values.inactiveTransparency().position());
  file.writeInteger(kSection, "Bar7", values.blurPattern().position());
  file.writeInteger(kSection, "WindowPosX", window.controls.windowLeft);
  file.writeInteger(kSection, "WindowPosY", window.controls.windowTop);
  file.writeInteger(kSection, "WindowWidth", window.controls.windowWidth);
  file.writeInteger(kSection, "WindowHeight", window.controls.windowHeight);
  return file.save(path);
}

}  // namespace kov
