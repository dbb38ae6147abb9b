/*
 * Shrinks a picture by area averaging. shrinkByArea checks the rectangle, builds the column and
 * row weights and picks 32-bit or 64-bit sums through narrowSumsHold. shrinkRows then handles each
 * target row in turn: it sums the covered source rows down with their weights, sums across the
 * padded columns, divides by the product of the two totals and writes blue-green-red bytes through
 * writeLine.
 */
#include "pixels/area_shrink.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixels/area_average.h"

namespace kov {

namespace {

// Unpacks 0x00RRGGBB into blue, green and red bytes, three per pixel with no spare byte.
void writeLine(const std::int32_t* packed, int count, std::uint8_t* out) {
  for (int x = 0; x < count; ++x, out += 3) {
    out[0] = std::uint8_t(packed[x]);
    out[1] = std::uint8_t(packed[x] >> 8);
    out[2] = std::uint8_t(packed[x] >> 16);
  }
}

// Rows summed down, then across, then divided: the reduction's order, at each axis's scale.
template <typename Sum>
void shrinkRows(const WorkImage& source, WorkImage& target, const AxisWeights& rows,
                const AxisWeights& columns, int drawW, int drawH) {
  // Narrow sums divide through dividedLine's doubles for the whole line; wide sums divide through
  // areaQuotient per channel.
  constexpr bool kNarrow = sizeof(Sum) == 4;
  const PaddedColumns across = padColumns(columns);
  const std::size_t rowBytes = source.stride();
  // Zeros after the row for the padded taps of the last columns.
  std::vector<Sum> down(rowBytes + 3 * std::size_t(across.taps), 0);
  std::vector<Sum> sums(3 * std::size_t(drawW));
  std::vector<double> acrossInverse;
  for (int x = 0; x < drawW; ++x)
    acrossInverse.push_back(1.0 / double(columns.total[std::size_t(x)]));
  std::vector<std::int32_t> packed(static_cast<std::size_t>(drawW));
  for (int y = 0; y < drawH; ++y) {
    const int* weight = rows.weights.data() + rows.offset[std::size_t(y)];
    const int first = rows.first[std::size_t(y)];
    // The first weighted row overwrites `down`, so no clearing is needed between target rows, and
    // the zero padding after rowBytes is never written.
    firstRowDown(source.row(first), Sum(weight[0]), down.data(), rowBytes);
    for (int i = 1; i < rows.count[std::size_t(y)]; ++i)
      nextRowDown(source.row(first + i), Sum(weight[i]), down.data(), rowBytes);
    acrossRow(down.data(), across, drawW, sums.data());
    const std::int64_t downTotal = rows.total[std::size_t(y)];
    if constexpr (kNarrow) {
      dividedLine(sums.data(), acrossInverse.data(), 1.0 / double(downTotal), drawW, packed.data());
    } else {
      for (int x = 0; x < drawW; ++x) {
        const Sum* s = sums.data() + 3 * std::size_t(x);
        // The area's total is the column total times the row total, matching the weights
        // multiplied in down and across.
        const std::int64_t total = columns.total[std::size_t(x)] * downTotal;
        packed[std::size_t(x)] = packCapped(areaQuotient(s[2], total), areaQuotient(s[1], total),
                                            areaQuotient(s[0], total));
      }
    }
    writeLine(packed.data(), drawW, target.row(y));
  }
}

}  // namespace

bool shrinkByArea(const WorkImage& source, WorkImage& target, int width, int height) {
  const int sw = source.width(), sh = source.height();
  if (source.empty() || width < 1 || height < 1 || width > sw || height > sh) return false;
  // Writing target rows would overwrite source rows still to be read, so the shrink works from a
  // copy.
  if (&source == &target) {  // shrinking a picture onto itself: from a copy
    const WorkImage copy = source;
    return shrinkByArea(copy, target, width, height);
  }
  const int drawW = std::min(width, target.width());
  const int drawH = std::min(height, target.height());
  // A target too small to hold any of the rectangle still counts as success.
  if (drawW < 1 || drawH < 1) return true;
  // Each axis passes its own size twice, so it runs at its own scale. For example, 3 columns into
  // 1 gives weights 100, 100 and 99, total 299.
  const AxisWeights columns = axisWeights(width, sw, sw, width);
  const AxisWeights rows = axisWeights(height, sh, sh, height);
  const std::int64_t maxColumns = *std::max_element(columns.total.begin(), columns.total.end());
  const std::int64_t maxRows = *std::max_element(rows.total.begin(), rows.total.end());
  if (narrowSumsHold(maxColumns, maxRows)) {
    shrinkRows<std::int32_t>(source, target, rows, columns, drawW, drawH);
  } else {
    shrinkRows<std::int64_t>(source, target, rows, columns, drawW, drawH);
  }
  return true;
}

}  // namespace kov
