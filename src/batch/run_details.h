#pragma once
// Which photos each line of a whole-folder run's outcome was about, for the "詳細" under it:
// every error, every photo skipped for a reason and every notice, headed by its statement, in
// the order the run met them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kov {

class RunDetails {
 public:
  // `photo` under `heading`; `reason`, where given, after it on the same line.
  void add(std::string_view heading, const std::string& photo, std::string_view reason = {});
  // "heading\n  photo\n  photo\n\nheading\n  photo"; empty when nothing was added.
  std::string text() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> m_groups;
};

}  // namespace kov
