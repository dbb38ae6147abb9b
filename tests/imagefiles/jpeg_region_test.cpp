// Decoding a part of a photo must give exactly the pixels of a whole decode: smooth chroma
// upsampling and block smoothing at the edges of a band of columns, and the rows after a skip,
// are where it could differ.

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "imagefiles/jpeg_codec.h"

#include "support/made_jpeg.h"
#include "support/noise_picture.h"
#include "support/temp_dir.h"

namespace kov::test {
namespace {

// Collects the wanted region from the decoder's rows, checking that the rows come in order,
// inside the region, and never more than kJpegRowsAhead ahead of the last one done.
class RegionCollector final : public JpegRowReader {
 public:
  explicit RegionCollector(Region wanted) : m_wanted(wanted) {}
  Region region(int width, int height, int) override {
    m_storedWidth = width;
    m_storedHeight = height;
    return m_wanted;
  }
  void begin(int decodedLeft, int decodedWidth) override {
    EXPECT_LE(decodedLeft, m_wanted.left);
    EXPECT_GE(decodedLeft + decodedWidth, m_wanted.left + m_wanted.width);
    m_decodedLeft = decodedLeft;
    m_rows.assign(std::size_t(m_wanted.height), std::vector<std::uint8_t>(3 * decodedWidth));
    m_done = m_wanted.top - 1;
  }
  std::uint8_t* rowBuffer(int row) override {
    EXPECT_GE(row, m_wanted.top);
    EXPECT_LT(row, m_wanted.top + m_wanted.height);
    EXPECT_LE(row, m_done + kJpegRowsAhead);
    return m_rows[std::size_t(row - m_wanted.top)].data();
  }
  void rowsDone(int lastRow) override {
    EXPECT_GT(lastRow, m_done);
    m_done = lastRow;
  }
  WorkImage picture() const {
    WorkImage out(m_wanted.width, m_wanted.height);
    for (int y = 0; y < m_wanted.height; ++y)
      std::copy_n(m_rows[std::size_t(y)].data() + 3 * (m_wanted.left - m_decodedLeft), out.stride(),
                  out.row(y));
    return out;
  }
  int lastDone() const { return m_done; }

 private:
  Region m_wanted;
  int m_storedWidth = 0;
  int m_storedHeight = 0;
  int m_decodedLeft = 0;
  int m_done = -1;
  std::vector<std::vector<std::uint8_t>> m_rows;
};

WorkImage cutOut(const WorkImage& whole, const JpegRowReader::Region& r) {
  WorkImage out(r.width, r.height);
  for (int y = 0; y < r.height; ++y)
    std::copy_n(whole.row(r.top + y) + 3 * r.left, out.stride(), out.row(y));
  return out;
}

// Every region of every form of file against the whole decode.
void expectRegionsExact(const std::string& path, const std::string& name) {
  WorkImage whole;
  ASSERT_EQ(decodeJpegFile(path, whole), JpegResult::Ok) << name;
  const int w = whole.width();
  const int h = whole.height();
  const JpegRowReader::Region regions[] = {
      {0, 0, w, h},              // everything
      {37, 29, 101, 77},         // off every block edge
      {48, 64, 64, 48},          // on block edges
      {1, 1, w - 2, h - 2},      // one pixel in from every edge
      {w - 45, h - 33, 45, 33},  // the bottom right corner
      {0, h / 2, w, h - h / 2},  // the lower half: rows skipped only
      {w / 3, 0, w / 3, h},      // a band of columns only
      {w / 2, h / 2 + 1, 1, 1},  // one pixel
      {0, 0, 17, 3},             // the top left corner
  };
  for (JpegRowReader::Region r : regions) {
    r.left = std::min(r.left, w - 1);  // small photos: what of the region lies inside
    r.top = std::min(r.top, h - 1);
    r.width = std::min(r.width, w - r.left);
    r.height = std::min(r.height, h - r.top);
    RegionCollector reader(r);
    ASSERT_EQ(decodeJpegFile(path, reader), JpegResult::Ok) << name;
    EXPECT_EQ(reader.lastDone(), r.top + r.height - 1) << name;
    EXPECT_TRUE(samePixels(reader.picture(), cutOut(whole, r)))
        << name << ": region " << r.left << "," << r.top << " " << r.width << "x" << r.height;
  }
}

TEST(JpegRegion, EveryFormGivesTheWholeDecodesPixels) {
  TempDir dir;
  const JpegForm forms[] = {
      {"4:2:0", JCS_YCbCr, 2, 2},
      {"4:2:2", JCS_YCbCr, 2, 1},
      {"4:4:0", JCS_YCbCr, 1, 2},
      {"4:4:4", JCS_YCbCr, 1, 1},
      {"4:1:1", JCS_YCbCr, 4, 1},
      {"4:2:0 progressive", JCS_YCbCr, 2, 2, true},
      {"grey", JCS_GRAYSCALE},
      {"grey progressive", JCS_GRAYSCALE, 1, 1, true},
      {"CMYK", JCS_CMYK, 1, 1},
      {"YCCK 4:2:0", JCS_YCCK, 2, 2},
      {"YCCK progressive", JCS_YCCK, 2, 2, true},
      {"4:2:0 arithmetic", JCS_YCbCr, 2, 2, false, true},
      {"4:2:2 progressive arithmetic", JCS_YCbCr, 2, 1, true, true},
      // Smoothed blocks: chroma blocks 32 pixels wide or high reach 64 pixels.
      {"4:1:1 first scan only", JCS_YCbCr, 4, 1, false, false, true},
      {"1x4 first scan only", JCS_YCbCr, 1, 4, false, false, true},
      {"3x2 first scan only", JCS_YCbCr, 3, 2, false, false, true},
  };
  const WorkImage picture = noise(203, 141, 11);  // neither side a whole number of blocks
  for (const JpegForm& form : forms) {
    dir.write("p.jpg", madeJpeg(picture, form));
    expectRegionsExact(dir.file("p.jpg"), form.name);
  }
}

TEST(JpegRegion, RealPhotosGiveTheWholeDecodesPixels) {
  const std::string folder = testDataPath("photos");
  if (folder.empty()) GTEST_SKIP() << "no test photos";
  for (const char* name :
       {"DSCN0010.jpg", "canon-ixus.jpg", "landscape_6.jpg", "pillow_hopper_gray.jpg",
        "pillow_pil_sample_cmyk.jpg", "fujifilm-finepix40i.jpg", "kodak-dc210.jpg"})
    expectRegionsExact(folder + "/" + name, name);
}

TEST(JpegRegion, FailuresAreThoseOfAWholeDecode) {
  TempDir dir;
  const std::string bytes = madeJpeg(noise(64, 64, 3), {"4:2:0"});
  // Cut short in its lower half: the rows below the region are still read through, so the
  // result matches the whole decode's (here a warning and a grey rest, not a failure).
  dir.write("short.jpg", bytes.substr(0, bytes.size() * 3 / 4));
  dir.write("junk.jpg", "not a JPEG");
  for (const char* name : {"short.jpg", "junk.jpg", "missing.jpg"}) {
    WorkImage whole;
    JpegInfo wholeInfo;
    const JpegResult expected = decodeJpegFile(dir.file(name), whole, &wholeInfo);
    RegionCollector reader({0, 0, 16, 16});
    JpegInfo info;
    EXPECT_EQ(decodeJpegFile(dir.file(name), reader, &info), expected) << name;
    EXPECT_EQ(info.warned, wholeInfo.warned) << name;
  }
}

}  // namespace
}  // namespace kov::test
