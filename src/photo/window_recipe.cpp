/*
 * Carries the window's output settings over to a worker session. recipeOf reads the frame
 * geometry, captions, trimming, JPEG, blur and metadata settings, line spacing, reduction flags
 * and folders from a session into a Recipe, and applyRecipe writes the same fields into another
 * session. The frame image and alpha travel as pointers into the window's pictures, so the window
 * must keep them alive and unchanged while a worker uses them. recipeOf leaves digest empty, and
 * applyRecipe passes on whatever digest the caller set.
 */
#include "photo/window_recipe.h"

#include <algorithm>

#include "app/session.h"
#include "captions/caption_placeholders.h"

namespace kov {

Recipe recipeOf(const Session& session) {
  const MainWindowState& state = session.state;
  const DialogValues& dialogs = session.dialogs;
  Recipe recipe;
  recipe.frame = state.frame;
  // Addresses of the window's own frame and alpha, not copies: the worker reads them through
  // runFrame and runFrameAlpha.
  recipe.frameImage = &state.pictures.outputFrame();
  recipe.frameAlpha = &state.pictures.outputFrameAlpha();
  recipe.frameImagePath = state.controls.frameImagePath;
  recipe.captions = dialogs.captionStore.captions;
  recipe.titleVertical = dialogs.captionStore.titleVertical;
  recipe.dateOtherVertical = dialogs.captionStore.dateOtherVertical;
  recipe.trimming = dialogs.trimmingReference;
  recipe.jpegQuality = dialogs.settings.jpegQuality().position();
  recipe.blurPattern = dialogs.settings.blurPattern().position();
  recipe.metadata = dialogs.settings.metadataPolicy();
  // A list no caption takes from changes no output: it stays out of the run and its fingerprints.
  const bool listUsed = std::any_of(recipe.captions.begin(), recipe.captions.end(),
                                    [](const CaptionSettings& c) {
                                      return !nameListColumns(c.text).empty();
                                    });
  // Otherwise nameList stays null, and applyRecipe then clears the worker's list too.
  if (listUsed) recipe.nameList = dialogs.nameList;
  recipe.lineSpacing = state.lineSpacingFactor;
  recipe.highQualityReduction = state.controls.highQualityReduction;
  recipe.sharpen = state.controls.sharpen;
  recipe.photoFolder = state.controls.photoFolder;
  recipe.outputFolder = state.controls.outputFolder;
  return recipe;
}

void applyRecipe(const Recipe& recipe, Session& worker) {
  MainWindowState& state = worker.state;
  DialogValues& dialogs = worker.dialogs;
  state.frame = recipe.frame;
  state.pictures.runFrame = recipe.frameImage;
  state.pictures.runFrameAlpha = recipe.frameAlpha;
  state.controls.frameImagePath = recipe.frameImagePath;
  dialogs.captionStore.captions = recipe.captions;
  dialogs.captionStore.titleVertical = recipe.titleVertical;
  dialogs.captionStore.dateOtherVertical = recipe.dateOtherVertical;
  dialogs.trimmingReference = recipe.trimming;
  // The dialog positions read by recipeOf are written back through the setters.
  dialogs.settings.setJpegQuality(recipe.jpegQuality);
  dialogs.settings.setBlurPattern(recipe.blurPattern);
  dialogs.settings.setMetadataPolicy(recipe.metadata);
  dialogs.nameList = recipe.nameList;
  state.lineSpacingFactor = recipe.lineSpacing;
  state.controls.highQualityReduction = recipe.highQualityReduction;
  state.controls.sharpen = recipe.sharpen;
  state.controls.photoFolder = recipe.photoFolder;
  state.controls.outputFolder = recipe.outputFolder;
  // An empty digest leaves the worker to work out each output's fingerprint itself.
  state.photos.recipeDigest = recipe.digest;
}

}  // namespace kov
