#pragma once
// The steps of shrinking by area averaging, shared by the high-quality reduction and the
// smooth shrink of what is shown on screen: per target index, the source indices it covers
// with their coverage in hundredths of a source pixel; and the separable sums over them, rows
// summed down first, then across, in integers, so that every mean is exact.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov {

// One axis: target index i covers source indices first[i] .. first[i] + count[i] - 1, whose
// weights are weights[offset[i]] onwards and sum to total[i].
struct AxisWeights {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> offset;
  std::vector<int> weights;
  std::vector<std::int64_t> total;
};

// The axis of `targetCount` indices at the scale sourceWidth / targetWidth over
// `sourceLimit` source indices. The first and the last source index are kept inside the
// source: a range may end just beyond it, and with another axis's scale (the reduction sums
// rows at the horizontal scale, and its ratio check lets 3 points through) the last rows
// would otherwise start below the picture and average nothing.
AxisWeights axisWeights(int targetCount, int sourceLimit, int sourceWidth, int targetWidth);

// The column weights of every target column padded with zeros to the same count `taps`, so
// that summing across needs no branch per column. A summed row read this way needs 3 x taps
// zero bytes' worth of entries after its last pixel.
struct PaddedColumns {
  int taps = 0;
  std::vector<int> first;
  std::vector<int> weights;  // taps per target column
};
PaddedColumns padColumns(const AxisWeights& columns);

// Whether 32-bit sums hold every sum of an area whose column and row totals are at most
// these: 255 x the product stays below 2^31.
bool narrowSumsHold(std::int64_t largestColumnTotal, std::int64_t largestRowTotal);

// A row of n bytes times its weight w, written (first) or added (next) into `down`.
void firstRowDown(const std::uint8_t* in, std::int32_t w, std::int32_t* down, std::size_t n);
void nextRowDown(const std::uint8_t* in, std::int32_t w, std::int32_t* down, std::size_t n);
void firstRowDown(const std::uint8_t* in, std::int64_t w, std::int64_t* down, std::size_t n);
void nextRowDown(const std::uint8_t* in, std::int64_t w, std::int64_t* down, std::size_t n);

// The summed row summed across into the first `count` target columns: blue, green and red
// sums per column.
void acrossRow(const std::int32_t* down, const PaddedColumns& columns, int count,
               std::int32_t* sums);
void acrossRow(const std::int64_t* down, const PaddedColumns& columns, int count,
               std::int64_t* sums);

// The means of n pixels from 32-bit sums: sums[3x .. 3x + 2] over acrossTotal[x] times the
// line's total, given as their inverses, each capped at 255 and packed 0x00RRGGBB. Exact for
// the sums narrowSumsHold admits.
void dividedLine(const std::int32_t* sums, const double* acrossInverse, double downInverse, int n,
                 std::int32_t* out);

// sum / total truncated, for sums beyond 32 bits.
std::int64_t areaQuotient(std::int64_t sum, std::int64_t total);

// Red, green and blue, each capped at 255, packed 0x00RRGGBB.
inline std::int32_t packCapped(std::int64_t r, std::int64_t g, std::int64_t b) {
  auto cap = [](std::int64_t v) { return v < 255 ? v : 255; };
  return std::int32_t((cap(r) << 16) | (cap(g) << 8) | cap(b));
}

}  // namespace kov
