#pragma once
// The photos of a run made by workers on every core. Each worker works on its own copy of the
// session set up for the run, so a photo's output depends only on the photo and that setup,
// never on the number of workers or on the order. The calling thread hands the photos out and
// hears every result: questions, messages, progress and the preview happen there alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/photo_failure.h"
#include "pixels/work_image.h"

namespace kov {

struct Session;

enum class PhotoOutcome {
  Saved,
  Skipped,    // too small, or a file of the output's name appeared and is kept
  Failed,     // missing or unreadable, or its output not written: the failure says which
  DiskFull,   // failed for want of space, which no later photo will have either
  Abandoned,  // stopped in its reduction by a stop that abandons the photos in progress
};

struct PhotoResult {
  std::size_t index = 0;  // in the run's list of photos
  PhotoOutcome outcome = PhotoOutcome::Failed;
  PhotoFailure failure;  // why it was not saved; kind None when there is nothing to say
  std::vector<PhotoNote> notices;  // what its output was made despite
  WorkImage shown;       // a saved output fitted into the run's shown size, when asked for
  std::int64_t milliseconds = 0;  // how long its worker took over it, from reading to writing
};

// Whether a photo is made, and whether its output may replace a file of that name.
enum class Admission {
  Skip,           // not made: the sink counts and reports it
  Make,           // made; a file of the output's name is kept
  MakeReplacing,  // made; a file of the output's name is replaced
};

// What a run asks and tells, always on the calling thread.
class RunSink {
 public:
  virtual ~RunSink() = default;
  // Before photo `index` is handed to a worker.
  virtual Admission admit(std::size_t index) = 0;
  // A made photo's result, in the order the photos were handed out.
  virtual void finished(PhotoResult& result) = 0;
  // Asked before every photo handed out and while waiting: hand out no more.
  virtual bool stopRequested() = 0;
  // Called every few milliseconds while the calling thread waits for the workers.
  virtual void waiting() {}
};

struct RunSettings {
  int workers = 1;
  std::int64_t memoryBudget = 0;
  // A stop abandons the photos in their reduction (the desktop's "中断"), else they finish.
  bool stopAbandonsPhotosInProgress = false;
  // How long the calling thread waits for a result before it lets its events run (a window
  // stays responsive) and asks whether to stop. From 50 on, a run of one worker makes its photos
  // on the calling thread, which then has nothing else to do.
  int waitMilliseconds = 50;
  // Above 0: every saved photo's result carries its output fitted into this size.
  int shownWidth = 0;
  int shownHeight = 0;
  // Each photo's output file, by its index in the run's photos, where the caller names them;
  // null: where outputPathFor puts them.
  const std::vector<std::string>* outputs = nullptr;
};

struct RunEnd {
  std::size_t taken = 0;  // photos of the order taken, made or not, from its start
  bool stopped = false;   // photos were left because a stop was asked for or the disk is full
};

// The most workers a run takes.
inline constexpr int kMaxWorkers = 256;

// One worker per core (at least one, at most kMaxWorkers).
int workersForThisMachine();

// Makes the photos `order` names (indices into `photos`), each as composePhoto makes a photo
// used once, by workers whose sessions are made from the recipe of `setup` alone. The workers
// share its frame image instead of copying it: it must not change while the run lasts.
RunEnd runPhotos(Session& setup, const std::vector<std::string>& photos,
                 const std::vector<std::size_t>& order, const RunSettings& settings,
                 RunSink& sink);

}  // namespace kov
