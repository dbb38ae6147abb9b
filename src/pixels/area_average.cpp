#include "pixels/area_average.h"

#include <algorithm>

#include "pixels/wide_vectors.h"

namespace kov {

AxisWeights axisWeights(int targetCount, int sourceLimit, int sourceWidth, int targetWidth) {
  AxisWeights axis;
  axis.first.resize(std::size_t(targetCount));
  axis.count.resize(std::size_t(targetCount));
  axis.offset.resize(std::size_t(targetCount));
  axis.total.resize(std::size_t(targetCount));
  const std::int64_t scaled = std::int64_t(sourceWidth) * 100;
  for (int i = 0; i < targetCount; ++i) {
    const std::int64_t a = i * scaled / targetWidth;
    const std::int64_t b = (i + 1) * scaled / targetWidth - 1;
    const std::int64_t last = std::min<std::int64_t>(b / 100, sourceLimit - 1);
    const std::int64_t first = std::min<std::int64_t>(a / 100, last);
    axis.first[std::size_t(i)] = int(first);
    axis.count[std::size_t(i)] = int(last - first + 1);
    axis.offset[std::size_t(i)] = int(axis.weights.size());
    std::int64_t total = 0;
    for (std::int64_t p = first; p <= last; ++p) {
      std::int64_t w = 100;
      if (p == last) {
        w = b - last * 100;  // also for a single index: the last rule wins
      } else if (p == first) {
        w = (first + 1) * 100 - a;
      }
      axis.weights.push_back(int(w));
      total += w;
    }
    axis.total[std::size_t(i)] = total;
  }
  return axis;
}

PaddedColumns padColumns(const AxisWeights& columns) {
  PaddedColumns padded;
  padded.taps = *std::max_element(columns.count.begin(), columns.count.end());
  padded.first = columns.first;
  padded.weights.assign(columns.first.size() * std::size_t(padded.taps), 0);
  for (std::size_t x = 0; x < columns.first.size(); ++x)
    std::copy_n(columns.weights.begin() + columns.offset[x], columns.count[x],
                padded.weights.begin() + std::ptrdiff_t(x * std::size_t(padded.taps)));
  return padded;
}

bool narrowSumsHold(std::int64_t largestColumnTotal, std::int64_t largestRowTotal) {
  return 255 * largestColumnTotal * largestRowTotal < (std::int64_t(1) << 31);
}

// Loops the compiler runs on many bytes at once.
KOV_WIDE_VECTORS void firstRowDown(const std::uint8_t* __restrict in, std::int32_t w,
                                   std::int32_t* __restrict down, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) down[i] = w * std::int32_t(in[i]);
}
KOV_WIDE_VECTORS void nextRowDown(const std::uint8_t* __restrict in, std::int32_t w,
                                  std::int32_t* __restrict down, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) down[i] += w * std::int32_t(in[i]);
}
void firstRowDown(const std::uint8_t* in, std::int64_t w, std::int64_t* down, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) down[i] = w * in[i];
}
void nextRowDown(const std::uint8_t* in, std::int64_t w, std::int64_t* down, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) down[i] += w * in[i];
}

namespace {

template <typename Sum, int kTaps>
void acrossRowOf(const Sum* down, const PaddedColumns& columns, int count, Sum* sums) {
  const int taps = kTaps > 0 ? kTaps : columns.taps;
  const int* w = columns.weights.data();
  for (int x = 0; x < count; ++x, w += taps) {
    const Sum* p = down + 3 * std::size_t(columns.first[std::size_t(x)]);
    Sum b = 0, g = 0, r = 0;
    for (int k = 0; k < taps; ++k, p += 3) {
      b += Sum(w[k]) * p[0];
      g += Sum(w[k]) * p[1];
      r += Sum(w[k]) * p[2];
    }
    sums[3 * std::size_t(x)] = b;
    sums[3 * std::size_t(x) + 1] = g;
    sums[3 * std::size_t(x) + 2] = r;
  }
}

template <typename Sum>
void acrossRowOf(const Sum* down, const PaddedColumns& columns, int count, Sum* sums) {
  switch (columns.taps) {  // the usual shrinks of photos into windows
    case 2:
      acrossRowOf<Sum, 2>(down, columns, count, sums);
      break;
    case 3:
      acrossRowOf<Sum, 3>(down, columns, count, sums);
      break;
    case 4:
      acrossRowOf<Sum, 4>(down, columns, count, sums);
      break;
    default:
      acrossRowOf<Sum, 0>(down, columns, count, sums);
      break;
  }
}

}  // namespace

void acrossRow(const std::int32_t* down, const PaddedColumns& columns, int count,
               std::int32_t* sums) {
  acrossRowOf(down, columns, count, sums);
}
void acrossRow(const std::int64_t* down, const PaddedColumns& columns, int count,
               std::int64_t* sums) {
  acrossRowOf(down, columns, count, sums);
}

// For sums below 2^31 and totals below 2^23 the quotient through doubles is exact: 1 / (a * b)
// as (1 / a) * (1 / b) and the product with the sum stay within 2^-41 of the true quotient,
// which lies at least 1 / (a * b) >= 2^-23 below the next integer when it is not one; 2^-30
// added lifts exact integers that came out a hair low and nothing past an integer.
KOV_WIDE_VECTORS void dividedLine(const std::int32_t* __restrict sums,
                                  const double* __restrict acrossInverse, double downInverse, int n,
                                  std::int32_t* __restrict out) {
  constexpr double kLift = 1.0 / (1 << 30);
  for (int x = 0; x < n; ++x) {
    const double inverse = acrossInverse[x] * downInverse;
    const int b = int(double(sums[3 * x]) * inverse + kLift);
    const int g = int(double(sums[3 * x + 1]) * inverse + kLift);
    const int r = int(double(sums[3 * x + 2]) * inverse + kLift);
    out[x] = (std::min(r, 255) << 16) | (std::min(g, 255) << 8) | std::min(b, 255);
  }
}

// The quotient through a double is off by at most one, and the check fixes that.
std::int64_t areaQuotient(std::int64_t sum, std::int64_t total) {
  std::int64_t q = std::int64_t(double(sum) / double(total));
  if (q * total > sum) {
    --q;
  } else if ((q + 1) * total <= sum) {
    ++q;
  }
  return q;
}

}  // namespace kov
