#pragma once
// What the high-quality reduction and its sharpening pass work with besides the pictures: one
// worker's plane, whether to sharpen, the stop flag they check between rows, where a refusal's
// reason goes and the host that lets events run.

#include <cstdint>
#include <string>
#include <vector>

namespace kov {

class Host;

struct ReductionWork {
  std::vector<std::int32_t>& plane;  // sized on first use and kept for the next picture
  bool sharpen = false;
  const bool& abortRequested;
  std::string& refusal;  // why the reduction was refused; empty when it went ahead
  Host& host;
};

}  // namespace kov
