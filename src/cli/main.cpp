// kovanta-batch: the whole-folder run from a terminal, over the core alone.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/frame_check_command.h"
#include "cli/options.h"
#include "document/photo_failure.h"

namespace {

// Parses the arguments and picks one path. A parse error comes first, then --help, then --version,
// then --check-frame, and otherwise the batch run. Help and version texts go to standard output
// with exit status 0.
int run(const std::vector<std::string>& args) {
  const kov::ParsedCommandLine parsed = kov::parseCommandLine(args);
  // Any usage error exits with kExitUsage before anything is processed.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kovanta-batch: %s\n", parsed.error.c_str());
    std::fprintf(stderr, "詳しくは kovanta-batch --help (see kovanta-batch --help)\n");
    return kov::kExitUsage;
  }
  const kov::BatchOptions& options = parsed.options;
  if (options.help) {
    const std::string text = kov::usageText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kov::kExitOk;
  }
  if (options.version) {
    const std::string text = kov::versionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kov::kExitOk;
  }
  if (options.checkFrame) return kov::checkFrameCommand(*options.checkFrame);
  return kov::runBatchCommand(options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // argv[0] is skipped when present; with argc 0 the range is empty rather than starting past
    // the end.
    return run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::bad_alloc&) {
    // Each photo's own shortage is that photo's failure; this is one outside any photo.
    const std::string text(kov::kOutOfWorkMemoryMessage);
    std::fprintf(stderr, "kovanta-batch: %s\n", text.c_str());
    return kov::kExitFailed;
  }
}
