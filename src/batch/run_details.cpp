/*
 * Collects photo lines under headings, keeping the headings in the order they were first added,
 * and renders them as indented blocks separated by blank lines.
 */
#include "batch/run_details.h"

#include <algorithm>

namespace kov {

void RunDetails::add(std::string_view heading, const std::string& photo, std::string_view reason) {
  // A heading that is already present gets the line appended to its group rather than a second
  // group.
  auto group = std::find_if(m_groups.begin(), m_groups.end(),
                            [&](const auto& g) { return g.first == heading; });
  if (group == m_groups.end()) group = m_groups.insert(m_groups.end(), {std::string(heading), {}});
  std::string line = photo;
  if (!reason.empty()) line += "　" + std::string(reason);
  group->second.push_back(std::move(line));
}

std::string RunDetails::text() const {
  std::string text;
  for (const auto& [heading, photos] : m_groups) {
    if (!text.empty()) text += "\n\n";
    text += heading;
    for (const std::string& photo : photos) text += "\n  " + photo;
  }
  return text;
}

}  // namespace kov
