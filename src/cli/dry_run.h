#pragma once
// --dry-run: what the run would do with each of its photos, found without reading any.

namespace kov {

struct OutputRule;
struct RunPhotos;

// A line for each photo on standard output, in the list's order: "make", "replace" (an existing
// output, --overwrite or --update), "keep" (an existing output, kept or up to date) or "fail"
// with the photo, its output and for
// a failure the message, separated by tabs; with `json` a JSON line of status "would_make",
// "would_replace", "would_keep" or "would_fail". Then the counts. Nothing is written or made.
// kExitFailed when a photo would fail, else kExitOk.
int dryRun(const RunPhotos& photos, const OutputRule& rule, bool json);

}  // namespace kov
