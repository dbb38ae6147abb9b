#pragma once
// kov.ini next to the executable: the four settings, the window's place and
// size, and the prefix of proposed output folders.

#include <optional>
#include <string>
#include <vector>

namespace kov {

struct MainWindowState;
class SettingsValues;

inline constexpr const char* kSettingsFileName = "kov.ini";
inline constexpr int kCentreWindow = -999;

// The values as read, already limited to their ranges.
struct AppSettings {
  int jpegQuality = 90;  // JPEG quality, 1..100
  int lineSpacing = 10;  // line spacing percent, 0..100
  int inactiveTransparency =
      1;                // inactive transparency, 1..90 (a missing key reads 0, limited to 1)
  int blurPattern = 0;  // blur pattern, 0..3
  int windowPosX = kCentreWindow;
  int windowPosY = kCentreWindow;
  int windowWidth = 946;
  int windowHeight = 745;
  std::string preSaveFolderName = "TA";
  // What of a photo's EXIF its output keeps, and whether *.jpeg and *.jpe are photos: keys of
  // their own, which older versions pass over.
  bool keepGpsPosition = false;
  bool dropMetadata = false;
  bool allJpegNames = false;
  std::string nameListPath;  // the captions' name list, empty: none
};

// Nothing when there is no file; a file that exists but cannot be read reads
// as one with every key missing (`readError`, when given, then gets its errno, else 0).
std::optional<AppSettings> readAppSettings(const std::string& path, int* readError = nullptr);

struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The screens' usable areas (without panels and docks) in desktop coordinates,
// the primary screen first.
using ScreenAreas = std::vector<WindowRect>;

// Where the main window's frame goes at start-up, in desktop coordinates (as it is
// stored): centred on the primary screen when there is no file, the stored place is
// -999 or the window would lie on no screen; otherwise moved onto the screen it
// mostly lies on as far as it fits, so its title bar is never off the screen. The
// size is never below the design size. `current` is the window's size before the
// file is applied (the centring uses it, not the stored size).
WindowRect placeMainWindow(const std::optional<AppSettings>& settings, const ScreenAreas& screens,
                           WindowRect current);

// The first showing of the main window: takes the settings (or their absence)
// into the settings bars, the main window's copies and outputFolderPrefix, and
// places the window.
void applyAppSettings(const std::optional<AppSettings>& settings, const ScreenAreas& screens,
                      MainWindowState& window, SettingsValues& values);

// Shutdown: writes the eight keys in their order, keeping every other line of an
// existing file. False when the file could not be written; nothing is then changed.
bool writeAppSettings(const std::string& path, const SettingsValues& values,
                      const MainWindowState& window);

}  // namespace kov
