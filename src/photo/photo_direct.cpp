/*
 * Places a photo into the frame's window while its JPEG is being decoded, without first building a
 * picture of the whole photo. The decoder drives a DirectReader. region() works out which part of
 * the photo the window shows and where that part lies in the stored file, and sets up a reduction
 * for it. begin() then sizes a small ring of rows. rowBuffer() and rowsDone() pass decoded rows
 * into the reduction, and placeFromFile finishes the work into scratchBitmap or a PlaceInto
 * picture. A photo this way does not suit is decoded whole and held as a load would hold it.
 */
#include "photo/photo_direct.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "app/main_window_state.h"
#include "app/session.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/photo_load.h"
#include "photo/photo_place.h"
#include "pipeline/quarter_turn.h"
#include "pipeline/reduce_high_quality.h"
#include "system/host.h"

namespace kov {

namespace {

// Reads the part of the window from the decoder's rows into the reduction, keeping only the
// rows that target lines still to make need; or, for a photo that does not suit, takes the
// whole photo into scratchBitmap.
class DirectReader final : public JpegRowReader {
 public:
  explicit DirectReader(Session& session) : m_session(session) {}

  // Works in three spaces: stored (as decoded), upright (after the EXIF orientation) and placed
  // (turned to the frame). For example, a stored 4000×3000 photo whose orientation swaps sides is
  // 3000×4000 upright; in a landscape frame it is turned back, so it is placed as 4000×3000.
  Region region(int width, int height, int orientation) override {
    MainWindowState& state = m_session.state;
    const bool swaps = orientationSwapsSides(orientation);
    const int uprightW = swaps ? height : width;
    const int uprightH = swaps ? width : height;
    const bool framePortrait = state.frame.width < state.frame.height;
    // A square photo counts as landscape here, since only a strictly taller photo is portrait.
    const bool turn = (uprightH > uprightW) != framePortrait;
    const int sw = turn ? uprightH : uprightW;  // as placed
    const int sh = turn ? uprightW : uprightH;
    const int tw = state.frame.photoWidth;
    const int th = state.frame.photoHeight;
    // The ways of loadPhoto and placePhoto that only a whole photo shows: a turned photo of
    // 10 pixels or less, a skipped photo, the plain stretch.
    const bool suits = sw > 10 && sh > 10 && !tooSmallToPlace(sw, sh) &&
                       state.controls.highQualityReduction && tw >= 1 && th >= 1;
    if (suits) {
      const PhotoPart part = photoPart(sw, sh, tw, th, m_session.dialogs.trimmingReference);
      // Placed pixel (x, y) is upright pixel (uprightW - 1 - y, x) when turned.
      auto stored = [&](int x, int y) {
        return turn ? storedOfUpright(uprightW - 1 - y, x, width, height, orientation)
                    : storedOfUpright(x, y, width, height, orientation);
      };
      // Three corners of the placed part, mapped back to stored pixels, are enough to find its
      // stored rectangle and its direction.
      const StoredPixel topLeft = stored(part.left, part.top);
      const StoredPixel topRight = stored(part.left + part.width - 1, part.top);
      const StoredPixel bottomLeft = stored(part.left, part.top + part.height - 1);
      PartLayout layout;
      // If the part's first row lands on a single stored column, the stored part runs transposed
      // to the placed one.
      layout.transposed = topRight.row != topLeft.row;
      const StoredPixel& alongX = topRight;    // the part's first row, stored
      const StoredPixel& alongY = bottomLeft;  // its first column
      const StoredPixel& columnEnd = layout.transposed ? alongY : alongX;
      const StoredPixel& rowEnd = layout.transposed ? alongX : alongY;
      // A corner with a smaller stored coordinate than topLeft means that axis is read backwards.
      // The minimum of each pair is then the stored rectangle's corner.
      layout.mirrorColumns = columnEnd.column < topLeft.column;
      layout.mirrorRows = rowEnd.row < topLeft.row;
      layout.left = std::min(topLeft.column, columnEnd.column);
      layout.top = std::min(topLeft.row, rowEnd.row);
      layout.width = layout.transposed ? part.height : part.width;
      layout.height = layout.transposed ? part.width : part.height;
      m_reduction.emplace(reductionWorkOf(state, m_session.host), layout, th, tw);
      // A failed check or a 1:1 size falls back to decoding the whole photo, and the reduction is
      // dropped.
      if (m_reduction->checked() == ReduceResult::Ok && !m_reduction->sameSize()) {
        m_layout = layout;
        return {layout.left, layout.top, layout.width, layout.height};
      }
      m_reduction.reset();
    }
    m_whole = true;
    m_wholeWidth = width;
    m_wholeHeight = height;
    return {0, 0, width, height};
  }

  void begin(int decodedLeft, int decodedWidth) override {
    if (m_whole) {  // sized as decodeJpegFile sizes its picture
      m_session.state.pictures.scratchBitmap.reset(m_wholeWidth, m_wholeHeight);
      return;
    }
    // The offset skips the columns decoded left of the part. For example, decodedLeft 96 and
    // layout.left 100 give 12 bytes.
    m_rowBytes = 3 * std::size_t(decodedWidth);
    m_offset = 3 * std::size_t(m_layout.left - decodedLeft);
    // Enough rows for one reduction step, plus the decoder's lookahead and a margin, so no row is
    // overwritten before it is fed.
    m_ringRows = m_reduction->rowsAtOnce() + kJpegRowsAhead + 2;
    // Kept from photo to photo: a run allocates it once per worker.
    thread_local std::vector<std::uint8_t> ring;
    if (ring.size() < m_rowBytes * std::size_t(m_ringRows))
      ring.resize(m_rowBytes * std::size_t(m_ringRows));
    m_ring = ring.data();
  }

  std::uint8_t* rowBuffer(int row) override {
    if (m_whole) {
      WorkImage& photo = m_session.state.pictures.scratchBitmap;
      return photo.row(row);
    }
    return ringRow(row - m_layout.top);
  }

  void rowsDone(int lastRow) override {
    // After the first failure, the remaining rows are ignored and the failure is kept for
    // finish().
    if (m_whole || m_result != ReduceResult::Ok) return;
    m_result = m_reduction->feed(lastRow - m_layout.top,
                                 [this](int row) { return ringRow(row) + m_offset; });
  }

  bool whole() const { return m_whole; }

  // The result goes either to scratchBitmap or straight into the rows of `into`, at its left and
  // top, and then `into->placed` is set.
  ReduceResult finish(PlaceInto* into) {
    if (m_result != ReduceResult::Ok) return m_result;
    m_session.host.pumpEvents();
    if (!into) return m_reduction->finish(m_session.state.pictures.scratchBitmap);
    into->placed = true;
    WorkImage& picture = *into->picture;
    return m_reduction->finishInto(
        [&](int y) { return picture.row(into->top + y) + 3 * std::size_t(into->left); });
  }

 private:
  // Rows wrap around the ring. With 20 ring rows, part row 45 uses slot 5.
  std::uint8_t* ringRow(int row) { return m_ring + std::size_t(row % m_ringRows) * m_rowBytes; }

  Session& m_session;
  bool m_whole = false;
  int m_wholeWidth = 0;
  int m_wholeHeight = 0;
  PartLayout m_layout;
  std::optional<PartReduction> m_reduction;
  ReduceResult m_result = ReduceResult::Ok;
  std::uint8_t* m_ring = nullptr;
  std::size_t m_rowBytes = 0;
  std::size_t m_offset = 0;
  int m_ringRows = 1;
};

}  // namespace

DirectResult placeFromFile(Session& session, const std::string& path, PlaceInto* into) {
  MainWindowState& state = session.state;
  // Everything held is cleared first, so any failure below leaves no stale photo or metadata
  // behind.
  state.photos.loadedPath.clear();
  state.photos.loadFailure = {};
  state.photos.metadata = {};
  try {
    DirectReader reader(session);
    JpegInfo info;
    const JpegResult decoded = decodeJpegFile(path, reader, &info);
    if (decoded == JpegResult::Ok) state.photos.metadata = std::move(info.metadata);
    if (decoded == JpegResult::Ok && reader.whole()) {
      // The whole decoded photo is held as loadPhoto holds it, but without a preview copy.
      holdDecodedPhoto(state, session.host, path, info.orientation);
      return DirectResult::Loaded;
    }
    if (decoded == JpegResult::Ok) {
      // Nothing is held: a later request for this photo decodes it again.
      state.pictures.photoBitmap.reset(1, 1);
      state.pictures.photoBitmap.fill(kWhite);
      state.pictures.photoPreviewBitmap.reset(1, 1);
      state.pictures.photoPreviewBitmap.fill(kWhite);
      if (into) {  // only a whole window goes there
        const WorkImage& picture = *into->picture;
        // Only a window that lies entirely inside the picture is written there. The sums are
        // 64-bit so they cannot overflow. Otherwise the result goes to scratchBitmap.
        const bool inside = into->left >= 0 && into->top >= 0 &&
                            std::int64_t(into->left) + state.frame.photoWidth <= picture.width() &&
                            std::int64_t(into->top) + state.frame.photoHeight <= picture.height();
        if (!inside) into = nullptr;
      }
      if (reader.finish(into) == ReduceResult::Ok) return DirectResult::Placed;
      // An aborted reduction still leaves a window-sized white picture, so the frame can be drawn
      // over it.
      state.pictures.scratchBitmap.reset(state.frame.photoWidth, state.frame.photoHeight);
      state.pictures.scratchBitmap.fill(kWhite);
      return DirectResult::Aborted;
    }
    // A decode that is not Ok gets its failure here and falls through to the shared clean-up
    // below.
    state.photos.loadFailure = undecodablePhoto(path, decoded, info);
  } catch (const std::bad_alloc&) {
    // As good as unreadable.
    state.photos.loadFailure = photoBeyondMemory(path, photoSizeText(path));
  }
  // The clean-up shared by a failed decode and a failed allocation: nothing is held, and
  // scratchBitmap is a 1×1 white picture.
  state.photos.loadedPath.clear();
  state.pictures.scratchBitmap.reset(1, 1);
  state.pictures.scratchBitmap.fill(kWhite);
  return DirectResult::DecodeFailed;
}

}  // namespace kov
