/*
 * Calls pumpEvents from tick only once the given clock shows the interval has passed since the
 * last pump; construction counts as a pump.
 */
#include "system/pump_throttle.h"

#include <utility>

#include "system/host.h"

namespace kov {

PumpThrottle::PumpThrottle(Host& host, std::chrono::milliseconds interval, Clock now)
    : m_host(host), m_interval(interval), m_now(std::move(now)), m_last(m_now()) {}

bool PumpThrottle::tick() {
  const auto now = m_now();
  if (now - m_last < m_interval) return false;
  m_last = now;
  m_host.pumpEvents();
  return true;
}

}  // namespace kov
