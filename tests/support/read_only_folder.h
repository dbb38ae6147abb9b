#pragma once
// Makes a folder impossible to write into for as long as it lives. Permissions hold back
// everybody but root; for root the folder is bound read-only onto itself, keeping what it
// holds. Where root may not mount, locked() is false and the test has nothing to show.

#include <cerrno>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kov::test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : m_path(std::move(path)), m_root(::geteuid() == 0) {
    if (!m_root) {
      m_locked = ::chmod(m_path.c_str(), 0555) == 0;
      return;
    }
    if (::mount(m_path.c_str(), m_path.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    m_locked =
        ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!m_locked) ::umount(m_path.c_str());
  }
  ~ReadOnlyFolder() {
    if (m_root && m_locked) ::umount(m_path.c_str());
    if (!m_root) ::chmod(m_path.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool locked() const { return m_locked; }
  // What a write into the folder fails with.
  int error() const { return m_root ? EROFS : EACCES; }

 private:
  std::string m_path;
  bool m_root;
  bool m_locked = false;
};

}  // namespace kov::test
