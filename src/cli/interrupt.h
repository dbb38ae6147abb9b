#pragma once
// Ctrl-C (SIGINT) and SIGTERM. While photos are in progress the first one asks the run to
// stop: no new photo is started and the ones in progress are finished. A second one, or the
// first at any other time (nothing is then being made), ends the program at once by that
// signal: an output being written has no name yet (or a temporary one, which the next run
// removes), so no file is ever left half-written under its own name. A closed output pipe
// (SIGPIPE) ends nothing.

namespace kov {

void installStopHandlers();
bool stopRequested();

// While one lives, the first stop signal lets the photos in progress finish.
class PhotosInProgress {
 public:
  PhotosInProgress();
  ~PhotosInProgress();
  PhotosInProgress(const PhotosInProgress&) = delete;
  PhotosInProgress& operator=(const PhotosInProgress&) = delete;
};

}  // namespace kov
