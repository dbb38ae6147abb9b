#pragma once
// One finished picture: the frame with the photo in its window and the captions
// on it, at full size (written as a JPEG when a photo path is given) or at
// preview size; and writing it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "captions/caption_placeholders.h"
#include "document/photo_failure.h"

#include "photo/photo_place.h"

namespace kov {

class Host;
struct Session;
class WorkImage;
struct DialogValues;
class SettingsValues;
struct FontHolder;
struct MainWindowState;

// What went wrong with the photo or its output is kept in state.photos.failure (kind None
// otherwise); nothing about it is said or asked here: whoever runs the photos does that.
enum class ComposeResult {
  Ok = 0,         // composed (and written, when asked)
  Stop = -1,      // an input is missing (message shown) or the reduction was aborted
  Skipped = -2,   // too small, or a file of the output's name appeared and is kept (OutputKept)
  Error = -3,     // no photo to redraw, or the output could not be written (the failure says why)
  DiskFull = -4,  // the output could not be written for want of space: no use going on
  Failed = -5,    // the photo is missing or unreadable (the failure says which)
};

// `path` empty: the photo held is composed again. `preview`: at preview size,
// without captions, never written. `show`: the result goes to the frame preview.
// `use`: whether the photo at `path` stays held afterwards. An output file of that name is
// replaced only when state.overwriteConfirmed, else kept: whoever runs the photos asks first.
[[nodiscard]] ComposeResult composePhoto(Session& session, const std::string& path, bool show,
                                         bool preview, PhotoUse use = PhotoUse::Held);

// The two steps of an output on their own: `photo` composed at full size into composeBitmap
// (nothing written), then that picture written as the photo's output.
[[nodiscard]] ComposeResult composeOutput(Session& session, const std::string& photo,
                                          PhotoUse use);
[[nodiscard]] ComposeResult writeOutput(Session& session, const std::string& photo);

// The caption at (x, y) of `target`, with the main window's caption layer and line spacing and
// the blur pattern the settings hold now.
void drawCaption(MainWindowState& window, const SettingsValues& settings, WorkImage& target, int x,
                 int y, int angle, std::string_view text, const FontHolder& font, bool vertical);

// The facts a caption's placeholders are filled in from, for the photo at `photo`: its file
// name, its EXIF date taken (the photo held or placed last), its file's date and the name list.
PhotoFacts photoFacts(const MainWindowState& window, const DialogValues& dialogs,
                      const std::string& photo);
// The three captions' texts (Title, Date, Other) as drawn for `photo`: their placeholders filled
// in from the photo's facts, read once (a text without any, or no photo, as it is); what that
// noticed is added to `notes`, each once.
std::array<std::string, 3> captionTextsFor(const MainWindowState& window,
                                           const DialogValues& dialogs, const std::string& photo,
                                           std::vector<PhotoNote>* notes = nullptr);
// What the photo composed last was made despite: its metadata's notes and its captions'.
std::vector<PhotoNote> photoNotes(const MainWindowState& window);

// Composes the current photo at preview size and shows it.
void refreshPreview(Session& session);

}  // namespace kov
