#pragma once
// A claim on making a file: while one process holds it, a second process (on this machine, or
// on another sharing the folder where its file system passes locks on) cannot take it. Runs
// that share an output folder claim each output before making it, so no photo is made twice
// at once.
//
// The claim is a lock on a small hidden file beside the file claimed, removed at release. A
// claim file left by a process that ended without releasing holds no lock: it is taken over.

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kov {

class FileClaim {
 public:
  enum class Outcome {
    Taken,          // this process holds the claim now
    HeldElsewhere,  // another holds it
    Unavailable,    // no claim file can be made there: the file is made unclaimed
  };

  FileClaim() = default;
  ~FileClaim() { release(); }
  FileClaim(FileClaim&& other) noexcept;
  FileClaim& operator=(FileClaim&& other) noexcept;
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

  // Claims making `path`, whose folder is made when it is not there yet.
  Outcome take(const std::string& path);
  void release();
  bool held() const { return m_fd >= 0; }

  // The claim file of `path`: ".NAME.kovanta-claim" in the same folder.
  static std::string claimPathOf(const std::string& path);
  // Whether a file name is one of claimPathOf()'s.
  static bool isClaimFileName(std::string_view name);
  // Whether a file of that name is one a claim of ours left: a regular, empty file of this user
  // with no other name (whether it is locked is the lock's to say).
  static bool isLeftClaim(const struct stat& st);

  // Removes the claim files this process holds, for a signal handler that ends it at once
  // (async-signal-safe: it only reads fixed slots and unlinks).
  static void removeAllAtExit();

 private:
  int m_fd = -1;
  int m_slot = -1;  // where removeAllAtExit finds its file; -1: none was free
  std::string m_claimPath;
};

}  // namespace kov
