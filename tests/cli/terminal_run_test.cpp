// What kovanta-batch's run does when another run sharing the output folder acts between its
// first look at an output and its claim on it.

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "cli/run_photos.h"
#include "cli/terminal.h"
#include "cli/terminal_run.h"
#include "support/temp_dir.h"

namespace kov {
namespace {

class RunWithAnotherMeanwhile : public TerminalRun {
 public:
  using TerminalRun::TerminalRun;
  std::function<void()> meanwhile;

 protected:
  FileClaim::Outcome takeClaim(FileClaim& claim, const std::string& output) override {
    meanwhile();
    return TerminalRun::takeClaim(claim, output);
  }
};

// An output another run writes after the first look found none is seen once claimed: kept
// without --overwrite (not made again over it), replaced with it.
TEST(TerminalRunClaims, AnOutputWrittenBeforeTheClaimIsSeenOnceClaimed) {
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    test::TempDir dir;
    dir.write("a.jpg", "a photo");
    const RunPhotos photos{{dir.file("a.jpg")}, {dir.file("out.jpg")}, {""}, 1, {}};
    Terminal terminal(false);
    OutputRule rule;
    rule.overwrite = overwrite;
    RunWithAnotherMeanwhile run(photos, rule, false, terminal);
    run.meanwhile = [&] { dir.write("out.jpg", "the other run's output"); };
    EXPECT_EQ(run.admit(0), overwrite ? Admission::MakeReplacing : Admission::Skip);
    EXPECT_EQ(dir.read("out.jpg"), "the other run's output");
  }
}

}  // namespace
}  // namespace kov
