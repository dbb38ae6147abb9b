/*
 * Reads, applies and writes the program's settings file. readAppSettings turns the file's Config
 * keys into clamped AppSettings, and applyAppSettings takes that result into the settings dialog's
 * values and the main window's state. writeAppSettings later saves those values back while keeping
 * the file's other lines. placeMainWindow uses overlap to find the screen the window mostly lies
 * on and keptOn to move the window onto it.
 */
#include "app/app_settings.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "system/file_util.h"
#include "textdata/profile.h"

namespace kov {

namespace {

constexpr const char* kSection = "Config";

// Area the two rectangles share, 0 when they only touch or lie apart; sums are taken in long long
// so left plus width cannot overflow int. Example: {0,0,100,100} and {50,50,100,100} share 50 by
// 50, so 2500.
long long overlap(const WindowRect& a, const WindowRect& b) {
  using L = long long;
  const L w = std::min(L(a.left) + a.width, L(b.left) + b.width) - std::max(a.left, b.left);
  const L h = std::min(L(a.top) + a.height, L(b.top) + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Within [start, start + screen) as far as the window fits; a window larger than the
// screen keeps its start edge (and so its title bar) on it.
int keptOn(int place, int start, int screen, int window) {
  // Example on a 1920-wide screen starting at 0 with an 800-wide window: place 1500 gives
  // min(1500, 1120) = 1120; place -300 gives max(0, -300) = 0.
  return std::max(start, std::min(place, start + screen - window));
}

}  // namespace

std::optional<AppSettings> readAppSettings(const std::string& path, int* readError) {
  if (readError) *readError = 0;
  // A missing file is told apart from an unreadable one: only the unreadable one yields settings,
  // every key defaulted.
  if (!fileExists(path)) return std::nullopt;
  std::optional<Profile> loaded = Profile::load(path);
  if (!loaded && readError) *readError = errno;
  const Profile file = std::move(loaded).value_or(Profile());
  AppSettings s;
  s.jpegQuality = std::clamp(file.readInteger(kSection, "Bar4", 90), 1, 100);
  s.lineSpacing = std::clamp(file.readInteger(kSection, "Bar5", 10), 0, 100);
  // A missing key reads 0 and is raised to 1, the bar's lowest position.
  s.inactiveTransparency = std::clamp(file.readInteger(kSection, "Bar6", 0), 1, 90);
  s.blurPattern = std::clamp(file.readInteger(kSection, "Bar7", 0), 0, 3);
  s.windowPosX = file.readInteger(kSection, "WindowPosX", kCentreWindow);
  s.windowPosY = file.readInteger(kSection, "WindowPosY", kCentreWindow);
  s.windowWidth = file.readInteger(kSection, "WindowWidth", kDesignWindowWidth);
  s.windowHeight = file.readInteger(kSection, "WindowHeight", kDesignWindowHeight);
  s.preSaveFolderName = file.readString(kSection, "PreSaveFolderName", "TA");
  s.keepGpsPosition = file.readInteger(kSection, "KeepGpsPosition", 0) != 0;
  s.dropMetadata = file.readInteger(kSection, "DropMetadata", 0) != 0;
  s.allJpegNames = file.readInteger(kSection, "AllJpegNames", 0) != 0;
  s.nameListPath = file.readString(kSection, "NameList", "");
  return s;
}

WindowRect placeMainWindow(const std::optional<AppSettings>& settings, const ScreenAreas& screens,
                           WindowRect current) {
  const WindowRect primary =
      screens.empty() ? WindowRect{0, 0, current.width, current.height} : screens.front();
  WindowRect r = current;
  if (settings) {
    r.width = std::max(settings->windowWidth, kDesignWindowWidth);
    r.height = std::max(settings->windowHeight, kDesignWindowHeight);
  }
  // Centring uses the size the window has before the file is applied.
  const int centredLeft = primary.left + (primary.width - current.width) / 2;
  const int centredTop = primary.top + (primary.height - current.height) / 2;
  r.left = settings && settings->windowPosX != kCentreWindow ? settings->windowPosX : centredLeft;
  r.top = settings && settings->windowPosY != kCentreWindow ? settings->windowPosY : centredTop;
  const WindowRect* on = nullptr;
  long long most = 0;
  for (const WindowRect& screen : screens) {
    const long long shared = overlap(r, screen);
    // Strict comparison: on equal overlap the earlier screen, the primary first, is kept.
    if (shared > most) {
      most = shared;
      on = &screen;
    }
  }
  if (!on) {
    // Stored on a screen that is gone (or far off any): where a first start puts it.
    r.left = centredLeft;
    r.top = centredTop;
    on = &primary;
  }
  // No larger than the screen (a size from kov.ini can be anything), never below the design.
  r.width = std::max(kDesignWindowWidth, std::min(r.width, on->width));
  r.height = std::max(kDesignWindowHeight, std::min(r.height, on->height));
  r.left = keptOn(r.left, on->left, on->width, r.width);
  r.top = keptOn(r.top, on->top, on->height, r.height);
  return r;
}

void applyAppSettings(const std::optional<AppSettings>& settings, const ScreenAreas& screens,
                      MainWindowState& window, SettingsValues& values) {
  const WindowRect current{window.controls.windowLeft, window.controls.windowTop,
                           window.controls.windowWidth, window.controls.windowHeight};
  const WindowRect placed = placeMainWindow(settings, screens, current);
  window.controls.windowLeft = placed.left;
  window.controls.windowTop = placed.top;
  window.controls.windowWidth = placed.width;
  window.controls.windowHeight = placed.height;
  // Without a file the bars and the window's copies keep the values they had; only the prefix is
  // set.
  if (!settings) {
    window.outputFolderPrefix = "TA";
    return;
  }
  values.setJpegQuality(settings->jpegQuality);
  values.setLineSpacing(settings->lineSpacing);
  // setLineSpacing updates the window's copy only when the position changes, so the copy is set
  // here as well.
  window.lineSpacingFactor = lineSpacingFactorFor(settings->lineSpacing);
  values.setInactiveTransparency(settings->inactiveTransparency);
  // Set after the bar because setInactiveTransparency sets the alpha only on a change.
  values.setWindowAlpha(windowAlphaForTransparency(settings->inactiveTransparency));
  window.inactiveTransparency = settings->inactiveTransparency;
  values.setBlurPattern(settings->blurPattern);
  values.setKeepGpsPosition(settings->keepGpsPosition);
  values.setDropMetadata(settings->dropMetadata);
  values.setAllJpegNames(settings->allJpegNames);
  values.setNameListPath(settings->nameListPath);
  window.outputFolderPrefix = settings->preSaveFolderName;
}

bool writeAppSettings(const std::string& path, const SettingsValues& values,
                      const MainWindowState& window) {
  // Starting from the existing file keeps its other sections, keys and lines; a fresh Profile is
  // used only when there is no file.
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
  // Keys of our own, after the eight: written once they say more than their absence does.
  const auto writeOwn = [&](std::string_view key, bool on) {
    // Example: with KeepGpsPosition off and absent, the key stays absent; once it is in the file,
    // turning it off writes 0.
    if (on || file.value(kSection, key)) file.writeInteger(kSection, key, on);
  };
  writeOwn("KeepGpsPosition", values.keepGpsPosition());
  writeOwn("DropMetadata", values.dropMetadata());
  writeOwn("AllJpegNames", values.allJpegNames());
  // An existing NameList key is rewritten even with an empty path, which clears the chosen list.
  if (!values.nameListPath().empty() || file.value(kSection, "NameList"))
    file.write(kSection, "NameList", values.nameListPath());
  return file.save(path);
}

}  // namespace kov
