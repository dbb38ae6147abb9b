#include "batch/photo_run.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/file_util.h"

#include "support/framed_window.h"

namespace kov {
namespace {

using Fixture = test::FramedWindow;

// A sink that records what it hears and can act at each step.
struct RecordingSink final : RunSink {
  Admission admit(std::size_t index) override {
    admitted.push_back(index);
    return onAdmit ? onAdmit(index) : Admission::Make;
  }
  void finished(PhotoResult& result) override {
    heard.push_back(result.index);
    outcomes.push_back(result.outcome);
    if (onFinished) onFinished(result);
  }
  bool stopRequested() override { return stop; }

  std::vector<std::size_t> admitted, heard;
  std::vector<PhotoOutcome> outcomes;
  std::function<Admission(std::size_t)> onAdmit;
  std::function<void(PhotoResult&)> onFinished;
  bool stop = false;
};

RunSettings twoWorkers() {
  RunSettings settings;
  settings.workers = 2;
  settings.memoryBudget = std::int64_t(1) << 30;
  return settings;
}

// A large photo handed out first finishes after the small ones behind it: the sink still hears
// every result in the order the photos were handed out, and each was made.
TEST(PhotoRun, ResultsAreToldInTheOrderThePhotosWereHandedOut) {
  Fixture f;
  std::vector<std::string> photos = {f.photo("big.jpg", 3000, 4000)};
  for (int i = 0; i < 5; ++i) photos.push_back(f.photo(std::to_string(i) + ".jpg", 400, 300));
  const std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5};
  RecordingSink sink;
  sink.onAdmit = [](std::size_t index) { return index == 3 ? Admission::Skip : Admission::Make; };
  const RunEnd end = runPhotos(f.session, photos, order, twoWorkers(), sink);
  EXPECT_EQ(end.taken, 6u);
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(sink.admitted, order);
  EXPECT_EQ(sink.heard, (std::vector<std::size_t>{0, 1, 2, 4, 5}));
  EXPECT_EQ(sink.outcomes, std::vector<PhotoOutcome>(5, PhotoOutcome::Saved));
  EXPECT_FALSE(fileExists(f.dir.file("out/2.jpg"))) << "photos[3], not admitted";
  EXPECT_TRUE(fileExists(f.dir.file("out/big.jpg")));
}

// A stop asked for while a result is told: no further photo is handed out, the ones handed out
// are all told, and the run says it stopped.
TEST(PhotoRun, AStopHandsOutNothingMore) {
  Fixture f;
  // More photos than a run hands out ahead of the results it has told (four a worker), so that
  // some are left however slowly the workers go.
  std::vector<std::string> photos;
  std::vector<std::size_t> order;
  for (int i = 0; i < 24; ++i) {
    photos.push_back(f.photo(std::to_string(i) + ".jpg", 400, 300));
    order.push_back(std::size_t(i));
  }
  RecordingSink sink;
  sink.onFinished = [&sink](PhotoResult&) { sink.stop = true; };
  const RunEnd end = runPhotos(f.session, photos, order, twoWorkers(), sink);
  EXPECT_TRUE(end.stopped);
  EXPECT_LE(end.taken, 9u) << "at most the photos handed out before the first was told";
  EXPECT_EQ(sink.heard.size(), sink.admitted.size()) << "every photo handed out is told";
  EXPECT_EQ(sink.heard.size(), end.taken);
}

// A sink that throws ends the run with the exception, its workers stopped and joined (a thread
// left running would end the test program).
TEST(PhotoRun, ASinkThatThrowsLeavesNoWorkerRunning) {
  Fixture f;
  std::vector<std::string> photos;
  for (int i = 0; i < 6; ++i) photos.push_back(f.photo(std::to_string(i) + ".jpg", 400, 300));
  RecordingSink sink;
  sink.onFinished = [](PhotoResult&) { throw std::runtime_error("sink"); };
  EXPECT_THROW((void)runPhotos(f.session, photos, {0, 1, 2, 3, 4, 5}, twoWorkers(), sink),
               std::runtime_error);
  EXPECT_FALSE(f.state.pictures.frameBitmap.empty()) << "the window's frame is left as it was";
}

}  // namespace
}  // namespace kov
