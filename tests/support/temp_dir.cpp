/*
 * Makes a uniquely named folder under the system's temporary folder for one test, reads and writes
 * files in it, and removes it with everything inside when the object goes.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kov::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kovanta-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in the string itself, which then holds the new folder's path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

// Every step takes an error code, so the destructor never throws; whatever cannot be removed
// stays.
TempDir::~TempDir() {
  std::error_code ec;
  // A test may have made a folder read-only; give permissions back before removing.
  for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The iteration visits only what lies below the folder, so the folder itself gets its
  // permissions back here.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file(name));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TempDir::list(std::string_view name) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(name.empty() ? m_path : file(name)))
    names.push_back(entry.path().filename().string());
  // Sorted so that tests can compare the result with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string testDataPath(std::string_view relative) {
  const fs::path root(KOVANTA_TESTDATA_DIR);
  // An empty path tells a test the shared data is absent.
  if (!fs::is_directory(root)) return {};
  return (root / relative).string();
}

}  // namespace kov::test
