#include "system/file_claim.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "system/file_util.h"
#include "system/path_names.h"

namespace kov {

namespace {

// The claim files held, where a signal handler can read them: a slot is taken (Writing), its
// path copied, then published (Held); a handler unlinks only the Held ones. A claim that finds
// no free slot is simply not removed by a signal (the next run takes its file over).
enum SlotState : int { Free, Writing, Held };
constexpr int kSlots = 512;
std::atomic<int> g_slotState[kSlots];
char g_slotPath[kSlots][PATH_MAX];
static_assert(std::atomic<int>::is_always_lock_free);

int publish(const std::string& claimPath) {
  if (claimPath.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    int expected = Free;
    if (!g_slotState[slot].compare_exchange_strong(expected, Writing)) continue;
    std::memcpy(g_slotPath[slot], claimPath.c_str(), claimPath.size() + 1);
    g_slotState[slot].store(Held);
    return slot;
  }
  return -1;
}

void withdraw(int slot) {
  if (slot >= 0) g_slotState[slot].store(Free);
}

}  // namespace

void FileClaim::removeAllAtExit() {
  for (int slot = 0; slot < kSlots; ++slot)
    if (g_slotState[slot].load() == Held) (void)::unlink(g_slotPath[slot]);
}

constexpr std::string_view kClaimEnd = ".kovanta-claim";

std::string FileClaim::claimPathOf(const std::string& path) {
  const std::string name = fileNameOf(path);
  return path.substr(0, path.size() - name.size()) + "." + name + std::string(kClaimEnd);
}

bool FileClaim::isLeftClaim(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && st.st_size == 0;
}

bool FileClaim::isClaimFileName(std::string_view name) {
  return name.size() > kClaimEnd.size() + 1 && name.front() == '.' && name.ends_with(kClaimEnd);
}

FileClaim::FileClaim(FileClaim&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_slot(std::exchange(other.m_slot, -1)),
      m_claimPath(std::move(other.m_claimPath)) {}

FileClaim& FileClaim::operator=(FileClaim&& other) noexcept {
  if (this != &other) {
    release();
    m_fd = std::exchange(other.m_fd, -1);
    m_slot = std::exchange(other.m_slot, -1);
    m_claimPath = std::move(other.m_claimPath);
  }
  return *this;
}

FileClaim::Outcome FileClaim::take(const std::string& path) {
  release();
  const std::string claimPath = claimPathOf(path);
  if (const std::string folder = folderOf(path); !folder.empty()) (void)createFolders(folder);
  // A holder removes its file before letting go of the lock: a lock won on a file that is no
  // longer the one under the name is worth nothing, and the name is tried again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A claim file is made anew, exclusively. One already there is taken over only when it is
    // one a run of ours left; anything else of that name (a link, a FIFO, another user's file,
    // one with another name or with contents) is nobody's to take or remove: the output counts
    // as claimed.
    int fd = ::open(claimPath.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      if (errno != EEXIST) return Outcome::Unavailable;
      fd = ::open(claimPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) {
        if (errno == ENOENT) continue;  // released meanwhile: made anew
        return Outcome::HeldElsewhere;
      }
      struct stat found {};
      if (::fstat(fd, &found) != 0 || !isLeftClaim(found)) {
        ::close(fd);
        return Outcome::HeldElsewhere;
      }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(claimPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      m_fd = fd;
      m_claimPath = claimPath;
      m_slot = publish(claimPath);
      return Outcome::Taken;
    }
    ::close(fd);
  }
  return Outcome::Unavailable;
}

void FileClaim::release() {
  if (m_fd < 0) return;
  withdraw(std::exchange(m_slot, -1));
  (void)::unlink(m_claimPath.c_str());
  ::close(m_fd);
  m_fd = -1;
  m_claimPath.clear();
}

}  // namespace kov
