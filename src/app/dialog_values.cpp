/*
 * Defaults and change handlers of the dialogs' values. Track bars clamp positions and report
 * changes, and the settings setters keep the main window's copies and the dialog's opacity in
 * step. Two helpers look over the three captions.
 */
#include "app/dialog_values.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/main_window_state.h"
#include "captions/caption_faces.h"
#include "captions/caption_layout.h"
#include "captions/caption_placeholders.h"
#include "textdata/integer_text.h"

namespace kov {

CaptionStore::CaptionStore() {
  captions[0].text = "[タイトル文字列]";
  captions[0].font.height = -107;
  captions[1].text = "平成xx年xx月xx日";
}

// Example: a 1..90 bar at 90 given 95 clamps to 90 and returns false, so no handler runs.
bool TrackBar::setPosition(int position) {
  const int clamped = std::clamp(position, m_min, m_max);
  if (clamped == m_pos) return false;
  m_pos = clamped;
  return true;
}

int windowAlphaForTransparency(int transparency) {
  if (transparency <= 0) return 255;
  // Example: 90 percent gives 10 * 255 / 100 = 25; 99 gives 2, raised to 5.
  return std::clamp((100 - transparency) * 255 / 100, 5, 255);
}

float lineSpacingFactorFor(int percent) { return static_cast<float>(percent * 0.01 + 1.0); }

void SettingsValues::setLineSpacing(int position) {
  if (m_lineSpacing.setPosition(position))
    m_window.lineSpacingFactor = lineSpacingFactorFor(m_lineSpacing.position());
}

void SettingsValues::setInactiveTransparency(int position) {
  if (!m_transparency.setPosition(position)) return;
  m_windowAlpha = windowAlphaForTransparency(m_transparency.position());
  m_window.inactiveTransparency = m_transparency.position();
  // A changed transparency turns this dialog translucent until it is closed or the program is
  // activated again.
  m_ownAlphaBlend = true;
}

// Kept in the main window's controls, not in this class.
bool SettingsValues::allJpegNames() const { return m_window.controls.allJpegNames; }

void SettingsValues::setAllJpegNames(bool all) { m_window.controls.allJpegNames = all; }

std::vector<std::string> replacedFaceNotes(const CaptionStore& store) {
  std::vector<std::string> notes;
  for (const CaptionSettings& caption : store.captions) {
    if (isBlankCaption(caption.text)) continue;
    const std::optional<std::string> note = faceReplacementNote(caption.font);
    // The linear search keeps the first caption's order and drops repeats.
    if (note && std::find(notes.begin(), notes.end(), *note) == notes.end()) notes.push_back(*note);
  }
  return notes;
}

bool captionsFilledPerPhoto(const CaptionStore& store) {
  return std::any_of(store.captions.begin(), store.captions.end(),
                     [](const CaptionSettings& c) { return hasPlaceholders(c.text); });
}

}  // namespace kov
