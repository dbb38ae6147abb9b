#pragma once
// The values the dialogs hold for the whole program: the three captions, the
// trimming reference and the program settings. One model: the dialogs show it
// and write edits back at once, the core reads it, so every reader sees every
// writer's last value. Texts are UTF-8.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/caption_font.h"
#include "document/caption_kind.h"
#include "document/caption_settings.h"
#include "document/trimming.h"
#include "imagefiles/exif_metadata.h"
#include "textdata/name_list.h"

namespace kov {

struct MainWindowState;

// A track bar: a position kept inside its range.
class TrackBar {
 public:
  constexpr TrackBar(int min, int max, int position) : m_min(min), m_max(max), m_pos(position) {}
  int min() const { return m_min; }
  int max() const { return m_max; }
  int position() const { return m_pos; }
  // Clamps into the range; true when the position changed.
  bool setPosition(int position);

 private:
  int m_min, m_max, m_pos;
};

// The caption settings dialog (TForm4): the three captions' texts, fonts and
// angles, the vertical flags and its own line spacing.
struct CaptionStore {
  CaptionStore();
  std::array<CaptionSettings, 3> captions;
  // On the form: CheckBox4
  bool titleVertical = false;
  // Shared by Date and Other. On the form: CheckBox5
  bool dateOtherVertical = false;
  TrackBar lineSpacing{0, 100, 10};

  CaptionSettings& operator[](CaptionKind k) { return captions[std::size_t(k)]; }
  const CaptionSettings& operator[](CaptionKind k) const { return captions[std::size_t(k)]; }
  // The caption's vertical writing: the title's own, or the one the date and other share.
  bool& vertical(CaptionKind k) {
    return k == CaptionKind::Title ? titleVertical : dateOtherVertical;
  }
  bool vertical(CaptionKind k) const {
    return k == CaptionKind::Title ? titleVertical : dateOtherVertical;
  }
};

// What the user is told of the faces standing in for the ones the drawn captions (those whose
// text is not blank) name: each note once, in caption order.
std::vector<std::string> replacedFaceNotes(const CaptionStore& store);
// Whether a caption's text has placeholders, so that it is drawn otherwise for each photo.
bool captionsFilledPerPhoto(const CaptionStore& store);

// The opacity the five translucent windows get from a transparency percent.
int windowAlphaForTransparency(int transparency);

// The settings dialog (TForm2). Setting a position runs the bar's change
// handler whenever the position changes, whoever sets it, and the handlers keep
// the main window's copies (lineSpacingFactor, inactiveTransparency) current.
class SettingsValues {
 public:
  explicit SettingsValues(MainWindowState& window) : m_window(window) {}

  // On the form: TrackBar4
  const TrackBar& jpegQuality() const { return m_quality; }
  // Percent. On the form: TrackBar5
  const TrackBar& lineSpacing() const { return m_lineSpacing; }
  // Percent. On the form: TrackBar6
  const TrackBar& inactiveTransparency() const { return m_transparency; }
  // A..D. On the form: TrackBar7
  const TrackBar& blurPattern() const { return m_blurPattern; }

  void setJpegQuality(int position) { m_quality.setPosition(position); }
  void setLineSpacing(int position);
  void setInactiveTransparency(int position);
  void setBlurPattern(int position) { m_blurPattern.setPosition(position); }

  // What of a photo's EXIF its output keeps: the two check boxes, dropping all above keeping
  // the position.
  MetadataPolicy metadataPolicy() const {
    return m_dropMetadata      ? MetadataPolicy::DropAll
           : m_keepGpsPosition ? MetadataPolicy::KeepWithPosition
                               : MetadataPolicy::KeepWithoutPosition;
  }
  void setMetadataPolicy(MetadataPolicy policy) {
    m_dropMetadata = policy == MetadataPolicy::DropAll;
    m_keepGpsPosition = policy == MetadataPolicy::KeepWithPosition;
  }
  bool keepGpsPosition() const { return m_keepGpsPosition; }
  void setKeepGpsPosition(bool keep) { m_keepGpsPosition = keep; }
  bool dropMetadata() const { return m_dropMetadata; }
  void setDropMetadata(bool drop) { m_dropMetadata = drop; }
  // Whether files ending in ".jpeg" or ".jpe" are taken as photos too, not only ".jpg".
  bool allJpegNames() const;
  void setAllJpegNames(bool all);
  // The name list's file, kept in kov.ini; empty while none is chosen.
  const std::string& nameListPath() const { return m_nameListPath; }
  void setNameListPath(std::string path) { m_nameListPath = std::move(path); }

  // The opacity value given to the main window, this dialog, the frame editor,
  // the caption dialog and the multi-line input.
  int windowAlpha() const { return m_windowAlpha; }
  void setWindowAlpha(int alpha) { m_windowAlpha = alpha; }
  // Whether this dialog shows itself translucent right now.
  bool ownAlphaBlend() const { return m_ownAlphaBlend; }
  // "閉じる": this dialog becomes opaque again.
  void closeButtonClicked() { m_ownAlphaBlend = false; }
  // The program became active again: every translucent window, this dialog too, turns opaque.
  void applicationActivated() { m_ownAlphaBlend = false; }

 private:
  MainWindowState& m_window;
  ::kov::TrackBar m_quality{0, 100, 90};
  ::kov::TrackBar m_lineSpacing{0, 100, 10};
  ::kov::TrackBar m_transparency{1, 90, 2};
  ::kov::TrackBar m_blurPattern{0, 3, 1};
  bool m_keepGpsPosition = false;
  bool m_dropMetadata = false;
  std::string m_nameListPath;
  int m_windowAlpha = 255;
  bool m_ownAlphaBlend = false;
};

struct DialogValues {
  explicit DialogValues(MainWindowState& window) : settings(window) {}
  CaptionStore captionStore;
  TrimmingReference trimmingReference = TrimmingReference::Top;  // the frame editor's choice
  SettingsValues settings;
  // The temporary caption dialog's texts (Title, Date, Other), refilled by every frame read.
  std::array<std::string, 3> temporaryCaptionTexts;
  // The name list whose columns the captions' {名簿:...} take (none while none is chosen):
  // read once, then shared by every worker unchanged.
  std::shared_ptr<const NameList> nameList;
};

// The line spacing factor of a percent, as a single-precision value.
float lineSpacingFactorFor(int percent);

}  // namespace kov
