#pragma once
// What a run does with a file that is already there under a photo's output name: keep it,
// replace it (--overwrite), or with --update replace it only when it was not made from this
// photo and these settings, as the fingerprint it carries tells.

#include <string>

#include "document/photo_failure.h"

namespace kov {

class NameList;
struct Session;

struct OutputRule {
  bool overwrite = false;
  bool update = false;
  std::string recipeDigest;        // the run's, for --update
  const NameList* names = nullptr;  // the captions' name list, for --update
};

// The rule of a run whose outputs are made from `session`'s settings.
OutputRule outputRule(const Session& session, bool overwrite, bool update);

enum class ExistingOutput {
  Replace,   // --overwrite, or --update and made otherwise
  Keep,      // kept: no --overwrite or --update
  UpToDate,  // kept: --update and made from the same photo and settings
};

// For an output file that is there.
ExistingOutput existingOutput(const OutputRule& rule, const std::string& photo,
                              const std::string& output);

// Why an output that stays was kept: OutputExists or UpToDate.
FailureKind keptBecause(ExistingOutput existing);

}  // namespace kov
