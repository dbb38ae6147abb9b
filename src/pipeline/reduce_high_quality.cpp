#include "pipeline/reduce_high_quality.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/plain_stretch.h"
#include "pipeline/sharpen.h"
#include "pixels/area_average.h"
#include "pixels/plane_limits.h"
#include "system/host.h"
#include "system/huge_pages.h"
#include "system/pump_throttle.h"

namespace kov {

namespace {

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// The checks in their order; ReduceResult::Ok with `same` set when there is nothing to do.
ReduceResult check(std::string& refusal, int sw, int sh, int dw, int dh, bool& same) {
  same = false;
  refusal.clear();
  if (sw < 1 || sh < 1 || dw < 1 || dh < 1) {
    refusal = "画像サイズが0なので高画質圧縮を中断しました。";
    return ReduceResult::Empty;
  }
  const std::int64_t sourceRatio = std::int64_t(sw) * 100 / sh;
  const std::int64_t targetRatio = std::int64_t(dw) * 100 / dh;
  if (sourceRatio - targetRatio > 3 || targetRatio - sourceRatio > 3) {
    refusal =
        formatted("比率が違うので高画質圧縮を中断しました。(幅 %d  高さ%d)", dw, dh);
    return ReduceResult::RatioDiffers;
  }
  if (dw == sw && dh == sh) {
    refusal =
        formatted("画像サイズが同じなので高画質圧縮を中断しました。(幅 %d  高さ%d)", dw, dh);
    same = true;
    return ReduceResult::Ok;
  }
  if (sw > kMaxPlaneSize || sh > kMaxPlaneSize) {
    refusal = formatted(
        "元画像が大きすぎるので高画質圧縮を中断しました。(幅 %d  高さ%d)\n"
        "最大サイズは幅　%dpx　高さ%dpxです。",
        sw, sh, kMaxPlaneSize, kMaxPlaneSize);
    return ReduceResult::SourceTooLarge;
  }
  if (dw > kMaxPlaneSize || dh > kMaxPlaneSize) {
    refusal = formatted(
        "縮小後画像が大きすぎるので高画質圧縮を中断しました。(幅 %d  高さ%d)\n"
        "最大サイズは幅　%dpx　高さ%dpxです。",
        dw, dh, kMaxPlaneSize, kMaxPlaneSize);
    return ReduceResult::TargetTooLarge;
  }
  if (std::int64_t(dw) * 100 < sw || std::int64_t(dh) * 100 < sh) {
    refusal = "縮小率が大きすぎるので高画質圧縮を中断しました。最大1/100です。";
    return ReduceResult::BeyondHundredth;
  }
  if (dw >= sw || dh >= sh) {
    refusal = "拡大なので高画質圧縮を中断しました。";
    return ReduceResult::NotSmaller;
  }
  return ReduceResult::Ok;
}

// The mirror image of an axis over `length` source indices: entry i is entry n-1-i read from
// the other end. The weights of every target index stay the same, so do its sums.
AxisWeights mirrored(const AxisWeights& axis, int length) {
  const std::size_t n = axis.first.size();
  AxisWeights out;
  out.first.resize(n);
  out.count.resize(n);
  out.offset.resize(n);
  out.total.resize(n);
  out.weights.reserve(axis.weights.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t from = n - 1 - i;
    const int count = axis.count[from];
    out.first[i] = length - (axis.first[from] + count);
    out.count[i] = count;
    out.offset[i] = int(out.weights.size());
    out.total[i] = axis.total[from];
    for (int k = count - 1; k >= 0; --k)
      out.weights.push_back(axis.weights[std::size_t(axis.offset[from] + k)]);
  }
  return out;
}

}  // namespace

// The weighted means of every target pixel, packed 0x00RRGGBB into the work plane row by row.
// Sums separably over the rectangle as it lies in its picture: the rectangle rows that one
// "down" line covers are summed down into one row, then across into the "across" lines. Down
// lines are the target rows (or, turned, the target columns) in the order of the rectangle's
// rows, so that they can be made while the rows arrive. The weights' products distribute over
// the sums, so these are exactly the sums over every covered pixel of its colour times column
// weight times row weight, whatever the order. Sum is 32 bits when 255 x the largest column
// total x the largest row total fits (every partial sum then does too), else 64 bits.
struct PartReduction::Impl {
  ReductionWork work;
  PartLayout layout;
  int dw = 0;
  int dh = 0;
  ReduceResult checked = ReduceResult::Ok;
  bool same = false;
  bool narrow = true;
  AxisWeights down;        // over the rectangle's rows
  AxisWeights acrossAxis;  // over its columns
  PaddedColumns across;
  std::vector<double> acrossInverse;     // 1 / the weight total of each across line
  std::vector<std::int32_t> packedLine;  // a line's means before they are written
  std::vector<std::int32_t> down32, sums32;
  std::vector<std::int64_t> down64, sums64;
  std::int32_t* plane = nullptr;
  int next = 0;  // the next down line to make
  PumpThrottle throttle;

  Impl(const ReductionWork& w, const PartLayout& l, int targetHeight, int targetWidth)
      : work(w), layout(l), dw(targetWidth), dh(targetHeight), throttle(w.host) {}

  // Turned, a down line is a target column: written straight into the plane, its entries lie a
  // plane row apart. Lines are collected kBlockLines at a time and written out row by row.
  static constexpr int kBlockLines = 16;
  std::vector<std::int32_t> block;
  int blockStart = 0;  // the down line in the block's first row

  // Where down line k's entry of across line 0 goes, and the step to across line 1.
  std::int32_t* lineStart(int k, std::ptrdiff_t& step) {
    if (layout.transposed) {
      step = 1;
      return block.data() + std::size_t(k - blockStart) * acrossAxis.first.size();
    }
    const int nDown = int(down.first.size());
    const int nAcross = int(acrossAxis.first.size());
    const std::ptrdiff_t y = layout.mirrorRows ? nDown - 1 - k : k;
    step = layout.mirrorColumns ? -1 : 1;
    return plane + y * dw + (layout.mirrorColumns ? nAcross - 1 : 0);
  }

  // The collected lines blockStart..end-1 into the plane.
  void flushBlock(int end) {
    if (!layout.transposed || end <= blockStart) return;
    const int nDown = int(down.first.size());
    const int nAcross = int(acrossAxis.first.size());
    const int count = end - blockStart;
    for (int a = 0; a < nAcross; ++a) {
      const std::ptrdiff_t y = layout.mirrorColumns ? nAcross - 1 - a : a;
      const std::int32_t* in = block.data() + a;
      if (layout.mirrorRows) {  // line k is column nDown - 1 - k: the block runs leftwards
        std::int32_t* out = plane + y * dw + (nDown - 1 - blockStart);
        for (int i = 0; i < count; ++i) out[-i] = in[std::size_t(i) * std::size_t(nAcross)];
      } else {
        std::int32_t* out = plane + y * dw + blockStart;
        for (int i = 0; i < count; ++i) out[i] = in[std::size_t(i) * std::size_t(nAcross)];
      }
    }
    blockStart = end;
  }

  template <typename Sum>
  void makeLine(int k, const std::function<const std::uint8_t*(int)>& rowAt,
                std::vector<Sum>& downSum, std::vector<Sum>& sums) {
    constexpr bool kNarrow = sizeof(Sum) == 4;
    const std::size_t rowBytes = std::size_t(layout.width) * 3;
    const int* weight = down.weights.data() + down.offset[std::size_t(k)];
    const int firstRow = down.first[std::size_t(k)];
    firstRowDown(rowAt(firstRow), Sum(weight[0]), downSum.data(), rowBytes);
    for (int i = 1; i < down.count[std::size_t(k)]; ++i)
      nextRowDown(rowAt(firstRow + i), Sum(weight[i]), downSum.data(), rowBytes);
    const int nAcross = int(acrossAxis.first.size());
    acrossRow(downSum.data(), across, nAcross, sums.data());

    std::ptrdiff_t step = 1;
    std::int32_t* out = lineStart(k, step);
    const std::int64_t downTotal = down.total[std::size_t(k)];
    if constexpr (kNarrow) {
      const bool direct = step == 1;
      std::int32_t* line = direct ? out : packedLine.data();
      dividedLine(sums.data(), acrossInverse.data(), 1.0 / double(downTotal), nAcross, line);
      if (!direct)
        for (int x = 0; x < nAcross; ++x, out += step) *out = line[x];
    } else {
      for (int x = 0; x < nAcross; ++x, out += step) {
        const Sum* s = sums.data() + 3 * std::size_t(x);
        const std::int64_t total = acrossAxis.total[std::size_t(x)] * downTotal;
        *out = packCapped(areaQuotient(s[2], total), areaQuotient(s[1], total),
                          areaQuotient(s[0], total));
      }
    }
  }
};

PartReduction::PartReduction(const ReductionWork& work, const PartLayout& layout,
                             int targetHeight, int targetWidth)
    : m_impl(std::make_unique<Impl>(work, layout, targetHeight, targetWidth)) {
  Impl& r = *m_impl;
  const int pw = layout.partWidth();
  const int ph = layout.partHeight();
  r.checked = check(work.refusal, pw, ph, r.dw, r.dh, r.same);
  if (r.checked != ReduceResult::Ok || r.same) return;
  // Both axes at the horizontal scale, over the part as it is seen.
  AxisWeights columns = axisWeights(r.dw, pw, pw, r.dw);
  AxisWeights rows = axisWeights(r.dh, ph, pw, r.dw);
  const std::int64_t maxColumns = *std::max_element(columns.total.begin(), columns.total.end());
  const std::int64_t maxRows = *std::max_element(rows.total.begin(), rows.total.end());
  r.narrow = narrowSumsHold(maxColumns, maxRows);
  AxisWeights& downSource = layout.transposed ? columns : rows;
  AxisWeights& acrossSource = layout.transposed ? rows : columns;
  r.down = layout.mirrorRows ? mirrored(downSource, layout.height) : std::move(downSource);
  r.acrossAxis =
      layout.mirrorColumns ? mirrored(acrossSource, layout.width) : std::move(acrossSource);
  r.across = padColumns(r.acrossAxis);
  const std::size_t nAcross = r.acrossAxis.first.size();
  const std::size_t downLength = 3 * std::size_t(layout.width) + 3 * std::size_t(r.across.taps);
  if (r.narrow) {
    r.acrossInverse.reserve(nAcross);
    for (std::int64_t total : r.acrossAxis.total) r.acrossInverse.push_back(1.0 / double(total));
    r.packedLine.resize(nAcross);
    r.down32.assign(downLength, 0);
    r.sums32.resize(3 * nAcross);
  } else {
    r.down64.assign(downLength, 0);
    r.sums64.resize(3 * nAcross);
  }
  std::vector<std::int32_t>& plane = work.plane;
  const std::size_t pixels = std::size_t(r.dw) * std::size_t(r.dh);
  if (plane.capacity() < pixels) {  // fresh memory, faulted in once: in huge pages
    plane.reserve(pixels);
    preferHugePages(plane.data(), pixels * sizeof(std::int32_t));
  }
  if (plane.size() < pixels) plane.resize(pixels);
  r.plane = plane.data();
  if (layout.transposed) r.block.resize(std::size_t(Impl::kBlockLines) * nAcross);
}

PartReduction::~PartReduction() = default;

ReduceResult PartReduction::checked() const { return m_impl->checked; }
bool PartReduction::sameSize() const { return m_impl->same; }

int PartReduction::rowsAtOnce() const {
  const std::vector<int>& counts = m_impl->down.count;
  return counts.empty() ? 1 : *std::max_element(counts.begin(), counts.end());
}

ReduceResult PartReduction::feed(int lastRow,
                                 const std::function<const std::uint8_t*(int)>& rowAt) {
  Impl& r = *m_impl;
  const int lines = int(r.down.first.size());
  while (r.next < lines &&
         r.down.first[std::size_t(r.next)] + r.down.count[std::size_t(r.next)] - 1 <= lastRow) {
    r.throttle.tick();
    if (r.work.abortRequested) return ReduceResult::Aborted;
    if (r.narrow) {
      r.makeLine(r.next, rowAt, r.down32, r.sums32);
    } else {
      r.makeLine(r.next, rowAt, r.down64, r.sums64);
    }
    ++r.next;
    if (r.next - r.blockStart == Impl::kBlockLines || r.next == lines) r.flushBlock(r.next);
  }
  return ReduceResult::Ok;
}

ReduceResult PartReduction::finish(WorkImage& target) {
  Impl& r = *m_impl;
  target.reset(r.dw, r.dh);
  r.work.host.pumpEvents();
  return sharpenPass(r.work, target, r.dw, r.dh) == SharpenResult::Aborted
             ? ReduceResult::Aborted
             : ReduceResult::Ok;
}

ReduceResult PartReduction::finishInto(const std::function<std::uint8_t*(int)>& rowAt) {
  Impl& r = *m_impl;
  r.work.host.pumpEvents();
  return sharpenPassInto(r.work, r.dw, r.dh, rowAt) == SharpenResult::Aborted
             ? ReduceResult::Aborted
             : ReduceResult::Ok;
}

ReduceResult reduceHighQuality(const ReductionWork& work, const WorkImage& source,
                               const PartLayout& part, WorkImage& target, int targetHeight,
                               int targetWidth) {
  PartReduction reduction(work, part, targetHeight, targetWidth);
  if (reduction.checked() != ReduceResult::Ok) return reduction.checked();
  if (reduction.sameSize()) {
    if (&target != &source)
      copyPixels(source, part.left, part.top, part.width, part.height, target);
    return ReduceResult::Ok;
  }
  const auto rowAt = [&](int row) {
    return source.row(part.top + row) + 3 * std::size_t(part.left);
  };
  const ReduceResult r = reduction.feed(part.height - 1, rowAt);
  if (r != ReduceResult::Ok) return r;
  // The source may be the target: its pixels are all in the plane now. The second pass writes
  // every pixel (white where it stops early).
  return reduction.finish(target);
}

ReduceResult reduceHighQuality(const ReductionWork& work, const WorkImage& source,
                               WorkImage& target, int targetHeight, int targetWidth) {
  return reduceHighQuality(work, source, PartLayout{0, 0, source.width(), source.height()}, target,
                           targetHeight, targetWidth);
}

ReduceResult reduceHighQuality(const ReductionWork& work, WorkImage& bitmap, int targetHeight,
                               int targetWidth) {
  return reduceHighQuality(work, bitmap, bitmap, targetHeight, targetWidth);
}

}  // namespace kov
