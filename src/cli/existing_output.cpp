#include "cli/existing_output.h"

#include "app/session.h"
#include "output/output_fingerprint.h"
#include "photo/window_recipe.h"

namespace kov {

OutputRule outputRule(const Session& session, bool overwrite, bool update) {
  OutputRule rule;
  rule.overwrite = overwrite;
  rule.update = update;
  // The list as the recipe takes it: none where no caption takes from it. The session holds it.
  const Recipe recipe = recipeOf(session);
  rule.names = recipe.nameList.get();
  if (update) rule.recipeDigest = recipeDigest(recipe);
  return rule;
}

ExistingOutput existingOutput(const OutputRule& rule, const std::string& photo,
                              const std::string& output) {
  if (rule.overwrite) return ExistingOutput::Replace;
  if (!rule.update) return ExistingOutput::Keep;
  // An output without a fingerprint (made before them, or by another program) was not made
  // from these settings as far as anyone can tell: it is remade.
  const std::string fingerprint = outputFingerprint(rule.recipeDigest, photo, rule.names);
  return carriesFingerprint(output, fingerprint) ? ExistingOutput::UpToDate
                                                 : ExistingOutput::Replace;
}

FailureKind keptBecause(ExistingOutput existing) {
  return existing == ExistingOutput::UpToDate ? FailureKind::UpToDate : FailureKind::OutputExists;
}

}  // namespace kov
