/*
 * Moves caption texts between the temporary dialog's three fields and the caption store, and loads
 * or drops the name list that the captions fill in from. Opening copies the store into the fields.
 * Applying copies them back, redraws the three caption images, tells the editor if there is one,
 * and applies the frame again. A name-list change redraws the photo's captions only once the list
 * in force has changed.
 */
#include "frame/temporary_captions.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/dialog_values.h"
#include "app/messages.h"
#include "app/session.h"
#include "frame/editor_state.h"
#include "frame/frame_preview.h"
#include "system/host.h"
#include "system/path_names.h"
#include "textdata/name_list.h"

namespace kov {

bool openTemporaryCaptions(Session& session) {
  // Refused while a command runs: the fields then keep whatever they held.
  if (session.state.busy) return false;
  for (int i = 0; i < 3; ++i)
    session.dialogs.temporaryCaptionTexts[i] = session.dialogs.captionStore.captions[i].text;
  return true;
}

void applyTemporaryCaptions(Session& session, FrameEditorState* editor) {
  for (int i = 0; i < 3; ++i)
    session.dialogs.captionStore.captions[i].text = session.dialogs.temporaryCaptionTexts[i];
  // The caption images come first, then the frame and the photo are applied over the whole
  // preview.
  redrawCaptionPreviews(session, 3);
  if (editor) editor->temporaryCaptionsApplied();
  applyFrameToWindow(session);
}

bool useNameList(Session& session, const std::string& path) {
  auto& [state, dialogs, host] = session;
  std::string why;
  // On failure `why` holds the reason that the message names, and the list in force stays
  // untouched.
  std::optional<NameList> list = NameList::load(path, {}, why);
  if (!list) {
    host.message(withPathAndReason(kNameListUnreadableMessage, path, why), state.windowCaption,
                 Buttons::Ok, Icon::Warning);
    return false;
  }
  // The list is replaced and never edited: it is a new shared const list, so whatever still holds
  // the previous one keeps it.
  dialogs.nameList = std::make_shared<const NameList>(std::move(*list));
  dialogs.settings.setNameListPath(path);
  return true;
}

void chooseNameList(Session& session) {
  FileDialog dialog;
  dialog.title = "名簿の読み込み";
  // Lists are kept with the photos they name.
  const std::string& photoFolder = session.state.controls.photoFolder;
  dialog.initialFolder =
      photoFolder.empty() ? folderOf(session.dialogs.settings.nameListPath()) : photoFolder;
  dialog.filter = "名簿 (*.csv)|*.csv|すべてのファイル (*)|*";
  const std::optional<std::string> chosen = session.host.chooseFile(dialog);
  // A cancelled dialog or an unreadable list leaves the captions as they were, with nothing
  // redrawn.
  if (!chosen || !useNameList(session, *chosen)) return;
  showPhotoCaptions(session);
}

void dropNameList(Session& session) {
  session.dialogs.nameList.reset();
  session.dialogs.settings.setNameListPath({});
  showPhotoCaptions(session);
}

void temporaryCaptionsClosed(Session& session) { session.state.captionsChangedTemporarily = true; }

}  // namespace kov
