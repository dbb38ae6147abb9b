#include "batch/photo_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/memory_budget.h"
#include "imagefiles/jpeg_codec.h"
#include "output/output_fingerprint.h"
#include "photo/compose.h"
#include "photo/photo_load.h"
#include "photo/window_recipe.h"
#include "system/host.h"

namespace kov {

namespace {

// A caller that waits this long between its events has none that must run while a photo is
// made (a terminal).
constexpr int kNoEventsMilliseconds = 50;
// Results wait to be told in the order their photos were handed out; a slow photo lets the
// workers go this many photos a worker beyond it, not more, so few results wait at a time.
constexpr std::size_t kAheadPerWorker = 4;

// A worker's host: nobody is asked anything (the pipeline asks nothing in a run anyway), and a
// stop that abandons the photos in progress reaches the reduction's checks through the events
// it lets run.
class WorkerHost final : public Host {
 public:
  WorkerHost(Host& setupHost, const std::atomic<bool>& abandon)
      : m_setupHost(setupHost), m_abandon(abandon) {}
  void watch(bool& abortRequested) { m_abortRequested = &abortRequested; }
  void beginPhoto(const std::string* photo) { m_photo = photo; }

  Answer message(std::string_view, std::string_view, Buttons buttons, Icon) override {
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  }
  void pumpEvents() override {
    if (m_photo) m_setupHost.workerEvents(*m_photo);
    if (m_abandon.load(std::memory_order_relaxed) && m_abortRequested) *m_abortRequested = true;
  }

 private:
  Host& m_setupHost;
  const std::atomic<bool>& m_abandon;
  bool* m_abortRequested = nullptr;
  const std::string* m_photo = nullptr;
};

// A worker's own session, made from the run's recipe alone.
struct Worker {
  Worker(const Recipe& recipe, Host& setupHost, const std::atomic<bool>& abandon)
      : host(setupHost, abandon) {
    applyRecipe(recipe, session);
    host.watch(session.state.abortRequested);
  }
  WorkerHost host;
  Session session{host};
  std::int64_t held = 0;  // the memory budget's share this worker holds
};

struct Job {
  std::size_t sequence = 0;
  std::size_t index = 0;
  bool replacing = false;
};

// What the calling thread and the workers share.
struct Shared {
  Shared(const std::vector<std::string>& p, const RunSettings& s)
      : photos(p), settings(s), budget(s.memoryBudget) {}
  const std::vector<std::string>& photos;
  const RunSettings& settings;
  MemoryBudget budget;
  std::atomic<bool> abandon{false};
  std::mutex mutex;
  std::condition_variable jobReady;
  std::condition_variable resultReady;
  std::deque<Job> jobs;
  bool closing = false;
  std::map<std::size_t, PhotoResult> results;  // by sequence, until delivered
  std::size_t completed = 0;                   // results made, delivered or not
};

PhotoOutcome outcomeOf(ComposeResult r) {
  switch (r) {
    case ComposeResult::Ok:
      return PhotoOutcome::Saved;
    case ComposeResult::Skipped:
      return PhotoOutcome::Skipped;
    case ComposeResult::DiskFull:
      return PhotoOutcome::DiskFull;
    case ComposeResult::Stop:
      return PhotoOutcome::Abandoned;
    case ComposeResult::Error:
    case ComposeResult::Failed:
      break;
  }
  return PhotoOutcome::Failed;
}

// A photo within the budget: a worker keeps the share of its largest photo so far while it
// keeps that photo's buffers, and gives both back before it waits for a larger share (so two
// workers never wait for each other) or when another worker is waiting. False: it never fits.
bool withinBudget(Worker& worker, Shared& shared, const std::string& photo, PhotoResult& result) {
  std::error_code ec;
  const std::uintmax_t fileBytes = std::filesystem::file_size(photo, ec);
  int width = 0;
  int height = 0;
  // A file without a readable header costs no pictures: decoding it fails at once.
  (void)readJpegSize(photo, width, height);
  const std::int64_t cost = photoMemoryCost(width, height, ec ? 0 : std::int64_t(fileBytes));
  if (cost > worker.held || (shared.budget.waiting() && cost < worker.held)) {
    releasePhotoPictures(worker.session.state);
    shared.budget.release(worker.held);
    worker.held = 0;
    if (!shared.budget.acquire(cost)) {
      result.failure = photoBeyondBudget(photo, width, height, cost, shared.budget.bytes());
      return false;
    }
    worker.held = cost;
  }
  return true;
}

PhotoResult makePhoto(Worker& worker, Shared& shared, const Job& job) {
  const std::string& photo = shared.photos[job.index];
  MainWindowState& state = worker.session.state;
  PhotoResult result;
  result.index = job.index;
  if (!withinBudget(worker, shared, photo, result)) return result;
  const auto start = std::chrono::steady_clock::now();
  state.overwriteConfirmed = job.replacing;
  state.photos.outputPath =
      shared.settings.outputs ? (*shared.settings.outputs)[job.index] : std::string();
  worker.host.beginPhoto(&photo);
  try {
    ComposeResult composed = composeOutput(worker.session, photo, PhotoUse::Once);
    if (composed == ComposeResult::Ok) composed = writeOutput(worker.session, photo);
    result.outcome = outcomeOf(composed);
    result.failure = state.photos.failure;
    result.notices = photoNotes(state);
    if (result.outcome == PhotoOutcome::Saved && shared.settings.shownWidth > 0)
      fitPicture(state.pictures.composeBitmap, result.shown, shared.settings.shownWidth,
                 shared.settings.shownHeight);
  } catch (const std::bad_alloc&) {
    keepMemoryFailure(state, photo);  // that photo's error; the next one goes on
    result.outcome = PhotoOutcome::Failed;
    result.failure = state.photos.failure;
  }
  worker.host.beginPhoto(nullptr);
  result.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  return result;
}

void work(Worker& worker, Shared& shared) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(shared.mutex);
      shared.jobReady.wait(lock, [&] { return shared.closing || !shared.jobs.empty(); });
      if (shared.jobs.empty()) break;
      job = shared.jobs.front();
      shared.jobs.pop_front();
    }
    PhotoResult result = makePhoto(worker, shared, job);
    {
      std::lock_guard lock(shared.mutex);
      shared.results.emplace(job.sequence, std::move(result));
      ++shared.completed;
    }
    shared.resultReady.notify_one();
  }
  shared.budget.release(worker.held);
  worker.held = 0;
}

}  // namespace

int workersForThisMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : int(std::min(cores, unsigned(kMaxWorkers)));
}

RunEnd runPhotos(Session& setup, const std::vector<std::string>& photos,
                 const std::vector<std::size_t>& order, const RunSettings& settings,
                 RunSink& sink) {
  RunEnd end;
  if (order.empty()) return end;
  Shared shared(photos, settings);
  Recipe recipe = recipeOf(setup);
  recipe.digest = recipeDigest(recipe);
  const std::size_t wanted = std::min({std::size_t(std::max(settings.workers, 1)), order.size(),
                                       std::size_t(kMaxWorkers)});
  std::vector<std::unique_ptr<Worker>> workers;
  try {
    while (workers.size() < wanted)
      workers.push_back(std::make_unique<Worker>(recipe, setup.host, shared.abandon));
  } catch (const std::bad_alloc&) {
    // Fewer workers share the photos; with none, none can be made.
    if (workers.empty()) throw;
  }
  // The threads end with this run, also when the sink throws: their photos are abandoned then.
  struct Crew {
    explicit Crew(Shared& s) : shared(s) {}
    ~Crew() {
      {
        std::lock_guard lock(shared.mutex);
        shared.closing = true;
        if (std::uncaught_exceptions() > 0) {
          shared.jobs.clear();
          shared.abandon = true;
        }
      }
      shared.jobReady.notify_all();
      for (std::thread& t : threads) t.join();
    }
    Shared& shared;
    std::vector<std::thread> threads;
  } crew(shared);
  // One worker whose caller has no events to run works on the calling thread itself.
  const bool alone = wanted == 1 && settings.waitMilliseconds >= kNoEventsMilliseconds;
  crew.threads.reserve(workers.size());
  try {
    if (!alone)
      for (const auto& w : workers) crew.threads.emplace_back([&shared, &w] { work(*w, shared); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones there are share the photos.
  }
  // Without a single thread the calling thread makes the photos itself, one at a time.
  Worker* const inlineWorker = crew.threads.empty() ? workers.front().get() : nullptr;
  const std::size_t slots = inlineWorker ? 1 : crew.threads.size();

  std::size_t handedOut = 0;  // sequence numbers given
  std::size_t delivered = 0;
  bool diskFull = false;
  auto deliverReady = [&] {
    for (;;) {
      PhotoResult result;
      {
        std::lock_guard lock(shared.mutex);
        const auto found = shared.results.find(delivered);
        if (found == shared.results.end()) return;
        result = std::move(found->second);
        shared.results.erase(found);
      }
      ++delivered;
      if (result.outcome == PhotoOutcome::DiskFull) diskFull = true;
      sink.finished(result);
    }
  };
  auto stopping = [&] {
    if (diskFull) return true;
    if (!sink.stopRequested()) return false;
    if (settings.stopAbandonsPhotosInProgress) shared.abandon = true;
    return true;
  };
  auto waitOnce = [&] {
    {
      std::unique_lock lock(shared.mutex);
      const std::size_t before = shared.completed;
      shared.resultReady.wait_for(lock, std::chrono::milliseconds(settings.waitMilliseconds),
                                  [&] { return shared.completed != before; });
    }
    deliverReady();
    sink.waiting();
  };

  auto full = [&] {
    std::lock_guard lock(shared.mutex);
    return handedOut - shared.completed >= slots ||
           handedOut - delivered >= kAheadPerWorker * slots;
  };
  for (const std::size_t index : order) {
    deliverReady();
    if (stopping()) break;
    while (full() && !stopping()) waitOnce();
    if (stopping()) break;
    ++end.taken;
    const Admission admission = sink.admit(index);
    if (admission == Admission::Skip) continue;
    const Job job{handedOut++, index, admission == Admission::MakeReplacing};
    if (inlineWorker) {
      PhotoResult result = makePhoto(*inlineWorker, shared, job);
      shared.results.emplace(job.sequence, std::move(result));
      ++shared.completed;
      continue;
    }
    {
      std::lock_guard lock(shared.mutex);
      shared.jobs.push_back(job);
    }
    shared.jobReady.notify_one();
  }
  end.stopped = end.taken < order.size();
  deliverReady();
  while (delivered < handedOut) {
    (void)stopping();  // a stop asked for now still abandons the photos in progress
    waitOnce();
  }
  if (inlineWorker) shared.budget.release(inlineWorker->held);
  end.stopped = end.stopped || diskFull;
  return end;
}

}  // namespace kov
