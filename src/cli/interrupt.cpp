#include "cli/interrupt.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "system/file_claim.h"

namespace kov {

namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_photosInProgress{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and set from a signal handler");

// The signal's own ending, so that a shell or script sees the program ended by it.
[[noreturn]] void endAtOnce(int signal) {
  // Its claims on outputs would only be taken over by the next run; nothing of it is left.
  FileClaim::removeAllAtExit();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // should the signal not end it
}

extern "C" void onStopSignal(int signal) {
  if (!g_photosInProgress.load() || g_stop.exchange(true)) endAtOnce(signal);
  static const char kNote[] =
      "\n中断します。処理中の写真を仕上げています... もう一度押すとすぐに終了します。"
      "(stopping after the photos in progress; press Ctrl-C again to end at once)\n";
  // May block on a full pipe: the second signal still gets through (SA_NODEFER).
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
}

}  // namespace

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes in progress carry on; a second signal interrupts even this handler.
  action.sa_flags = SA_RESTART | SA_NODEFER;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A reader that goes away (kovanta-batch ... | head -1) must not end the run half-way:
  // writes to it fail instead, and the run finishes with its true exit status.
  std::signal(SIGPIPE, SIG_IGN);
}

bool stopRequested() { return g_stop.load(std::memory_order_relaxed); }

PhotosInProgress::PhotosInProgress() { g_photosInProgress = true; }

PhotosInProgress::~PhotosInProgress() { g_photosInProgress = false; }

}  // namespace kov
