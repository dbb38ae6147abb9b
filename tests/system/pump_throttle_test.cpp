#include "system/pump_throttle.h"

#include <gtest/gtest.h>

#include "support/scripted_host.h"

namespace kov {
namespace {

using std::chrono::milliseconds;

TEST(PumpThrottle, PumpsOnceTheIntervalHasPassedSinceTheLastPump) {
  test::ScriptedHost host;
  std::chrono::steady_clock::time_point now{};
  PumpThrottle throttle(host, milliseconds(50), [&now] { return now; });
  const struct {
    int advanceMs;
    bool pumps;
  } steps[] = {
      {0, false},   // right after it was made
      {49, false},  // one millisecond short
      {1, true},    // 50 ms after it was made
      {0, false},   // the interval starts again at the pump
      {49, false},  // 99 ms
      {1, true},    // 100 ms
      {500, true},  // a long stall pumps once, not once per missed interval
      {0, false},   // and starts the interval again
  };
  int pumps = 0, elapsedMs = 0;
  for (const auto& step : steps) {
    now += milliseconds(step.advanceMs);
    elapsedMs += step.advanceMs;
    EXPECT_EQ(throttle.tick(), step.pumps) << elapsedMs << " ms";
    pumps += step.pumps;
    EXPECT_EQ(host.pumps, pumps);
  }
}

}  // namespace
}  // namespace kov
