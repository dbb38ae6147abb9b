#include "imagefiles/tga_read.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "system/file_util.h"

#include "support/pam.h"
#include "support/temp_dir.h"
#include "support/tga_header.h"

namespace kov {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRaw = 2;
constexpr int kRle = 10;

struct Pixel {
  std::uint8_t b, g, r, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(b " << int(p.b) << ", g " << int(p.g) << ", r " << int(p.r) << ", a " << int(p.a)
             << ")";
}

constexpr Pixel kBlank{255, 255, 255, 0};

// Distinct for every stored index used here.
Pixel storedPixel(int k) {
  return {std::uint8_t(k), std::uint8_t(k * 3 + 1), std::uint8_t(k * 5 + 2),
          std::uint8_t(k * 7 + 3)};
}

using test::tgaHeader;

void append(Bytes& out, const Pixel& p) { out.insert(out.end(), {p.b, p.g, p.r, p.a}); }

// Stored pixels first..first+count-1 as one raw packet.
void rawPacket(Bytes& out, int first, int count) {
  out.push_back(std::uint8_t(count - 1));
  for (int k = first; k < first + count; ++k) append(out, storedPixel(k));
}

void runPacket(Bytes& out, int count, const Pixel& p) {
  out.push_back(std::uint8_t(0x80 | (count - 1)));
  append(out, p);
}

struct Decoded {
  TgaResult result = TgaResult::Ok;
  WorkImage image;
  AlphaPlane alpha;

  Pixel at(int x, int y) const {
    const std::uint8_t* p = image.row(y) + 3 * x;
    return {p[0], p[1], p[2], alpha.at(x, y)};
  }
};

// Decodes from a buffer of exactly the file's size, so a read past its end shows under ASan.
Decoded decode(const Bytes& bytes) {
  Decoded d;
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  d.result = readTgaMemory(exact.get(), bytes.size(), d.image, d.alpha);
  return d;
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A picture and plane with recognisable contents, to see that a refusal leaves them alone.
void fillMarker(WorkImage& image, AlphaPlane& alpha) {
  image.reset(3, 2);
  image.fill(makeColour(1, 2, 3));
  alpha.reset(3, 2);
  alpha.row(1)[2] = 77;
}

void expectMarker(const WorkImage& image, const AlphaPlane& alpha) {
  WorkImage expected(3, 2);
  expected.fill(makeColour(1, 2, 3));
  EXPECT_TRUE(samePixels(image, expected));
  ASSERT_EQ(alpha.width(), 3);
  ASSERT_EQ(alpha.height(), 2);
  EXPECT_EQ(alpha.at(2, 1), 77);
  EXPECT_EQ(alpha.at(0, 0), 0);
}

// --- Files made with GIMP -------------------------------------------------------------------

TEST(TgaReadTest, GimpRgbaFilesLoadExactlyAsThePamReference) {
  const std::string pamPath = test::testDataPath("tga/200x32_rgba.pam");
  if (pamPath.empty()) GTEST_SKIP() << "no shared test data";
  const test::PamPicture expected = test::readPam(pamPath);
  ASSERT_EQ(expected.alpha.size(), std::size_t(expected.width * expected.height));

  // bl: descriptor 8 (bottom row first); tl: descriptor 40 (top row first).
  for (const char* name : {"200x32_rgba_bl_raw.tga", "200x32_rgba_bl_rle.tga",
                           "200x32_rgba_tl_raw.tga", "200x32_rgba_tl_rle.tga"}) {
    SCOPED_TRACE(name);
    WorkImage image;
    AlphaPlane alpha;
    ASSERT_EQ(readTgaImage(test::testDataPath(std::string("tga/") + name), image, alpha),
              TgaResult::Ok);
    EXPECT_TRUE(samePixels(image, expected.image));
    ASSERT_EQ(alpha.width(), expected.width);
    ASSERT_EQ(alpha.height(), expected.height);
    for (int y = 0; y < alpha.height(); ++y)
      ASSERT_EQ(0, std::memcmp(alpha.row(y), expected.alpha.data() + y * expected.width,
                               std::size_t(expected.width)))
          << "alpha row " << y;
    EXPECT_EQ(alpha.at(200, 0), 0);
    EXPECT_EQ(alpha.at(0, 32), 0);
  }
}

TEST(TgaReadTest, GimpFilesOfOtherKindsAreRefusedByTheirHeader) {
  if (test::testDataPath("tga").empty()) GTEST_SKIP() << "no shared test data";
  struct Case {
    const char* name;
    TgaResult expected;
  };
  // Header bytes 1 (colour map type), 2 (image type), 16 (depth) decide, checked in that order.
  const Case cases[] = {
      {"1x1_l_bl_raw.tga", TgaResult::NotTrueColour},      // 0, 3, 8
      {"1x1_l_tl_rle.tga", TgaResult::NotTrueColour},      // 0, 11, 8
      {"200x32_l_bl_raw.tga", TgaResult::NotTrueColour},   // 0, 3, 8
      {"200x32_l_tl_rle.tga", TgaResult::NotTrueColour},   // 0, 11, 8
      {"200x32_la_bl_raw.tga", TgaResult::NotTrueColour},  // 0, 3, 16: type before depth
      {"200x32_la_tl_rle.tga", TgaResult::NotTrueColour},  // 0, 11, 16
      {"200x32_p_bl_raw.tga", TgaResult::ColourMapped},    // 1, 1, 8
      {"200x32_p_tl_rle.tga", TgaResult::ColourMapped},    // 1, 9, 8
      {"p_16.tga", TgaResult::ColourMapped},               // 1, 1, 8 (16-bit palette, ID field)
      {"cross_scan_line_truncated.tga", TgaResult::ColourMapped},  // 1, 9, 8
      {"200x32_rgb_bl_raw.tga", TgaResult::Not32Bit},              // 0, 2, 24
      {"200x32_rgb_bl_rle.tga", TgaResult::Not32Bit},              // 0, 10, 24
      {"200x32_rgb_tl_raw.tga", TgaResult::Not32Bit},  // 0, 10, 24 (run-length despite its name)
      {"200x32_rgb_tl_rle.tga", TgaResult::Not32Bit},  // 0, 10, 24
      {"rgba16.tga", TgaResult::Not32Bit},             // 0, 2, 16
      {"tga_id_field.tga", TgaResult::Not32Bit},       // 0, 2, 24 with a 6-byte ID field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkImage image;
    AlphaPlane alpha;
    fillMarker(image, alpha);
    EXPECT_EQ(readTgaImage(test::testDataPath(std::string("tga/") + c.name), image, alpha),
              c.expected);
    expectMarker(image, alpha);
  }
}

// The truncated file's pixel data, read as if it were 32-bit run-length data, runs out long
// before the image is full: the file is refused, without reading past its end.
TEST(TgaReadTest, TruncatedFileNeverReadsPastItsEnd) {
  const std::string path = test::testDataPath("tga/cross_scan_line_truncated.tga");
  if (path.empty()) GTEST_SKIP() << "no shared test data";
  const std::optional<std::string> file = readFileBytes(path);
  ASSERT_TRUE(file);
  Bytes bytes(file->begin(), file->end());
  bytes[1] = 0;
  bytes[2] = kRle;
  bytes[16] = 32;
  for (std::size_t size : {bytes.size(), bytes.size() - 1, bytes.size() / 2, std::size_t(19)}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(decode(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(size))).result,
              TgaResult::Truncated);
  }
}

// --- Header, results and the state left behind ----------------------------------------------

TEST(TgaReadTest, HeaderChecksInOrderLeaveImageAndPlaneAlone) {
  struct Case {
    const char* what;
    Bytes bytes;
    TgaResult expected;
  };
  const Case cases[] = {
      {"colour-mapped, wrong type and depth", tgaHeader(1, 2, 2, 8, 16, 1),
       TgaResult::ColourMapped},
      {"greyscale, 32-bit", tgaHeader(3, 2, 2, 8), TgaResult::NotTrueColour},
      {"run-length greyscale, 16-bit, too wide", tgaHeader(11, 9601, 2, 8, 16),
       TgaResult::NotTrueColour},
      {"24-bit and too wide", tgaHeader(kRaw, 9601, 2, 8, 24), TgaResult::Not32Bit},
      {"16-bit", tgaHeader(kRle, 2, 2, 8, 16), TgaResult::Not32Bit},
      {"too wide", tgaHeader(kRaw, 9601, 1, 8), TgaResult::TooLarge},
      {"too high", tgaHeader(kRle, 1, 9601, 8), TgaResult::TooLarge},
      {"widest field", tgaHeader(kRle, 65535, 65535, 8), TgaResult::TooLarge},
      {"empty file", {}, TgaResult::NotTrueColour},
      {"two bytes", {0, 0}, TgaResult::NotTrueColour},
      {"type but no depth", {0, 0, kRaw}, TgaResult::Not32Bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d;
    fillMarker(d.image, d.alpha);
    EXPECT_EQ(readTgaMemory(c.bytes.data(), c.bytes.size(), d.image, d.alpha), c.expected);
    expectMarker(d.image, d.alpha);
  }
}

TEST(TgaReadTest, HeaderCutShortReadsMissingBytesAsZero) {
  // 17 bytes: everything but the descriptor, which reads as 0 (bottom row first). The header
  // passes its checks; the pixel data that should follow is missing.
  Bytes bytes = tgaHeader(kRaw, 2, 1, 0xFF);
  bytes.pop_back();
  EXPECT_EQ(decode(bytes).result, TgaResult::Truncated);
}

TEST(TgaReadTest, LargestSideIsAccepted) {
  // Run packets of 128 pixels fill the 9600 x 9600 image (720 packets a row).
  Bytes bytes = tgaHeader(kRle, 9600, 9600, 8);
  for (int k = 0; k < 9600 * 9600 / 128; ++k) runPacket(bytes, 128, storedPixel(k % 5));
  const Decoded d = decode(bytes);
  EXPECT_EQ(d.result, TgaResult::Ok);
  EXPECT_EQ(d.image.width(), 9600);
  EXPECT_EQ(d.image.height(), 9600);
  EXPECT_EQ(d.alpha.width(), 9600);
  EXPECT_EQ(d.alpha.height(), 9600);
  EXPECT_EQ(d.at(9599, 0), storedPixel(4));
}

TEST(TgaReadTest, ZeroSideGivesAnEmptyImage) {
  for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Bytes bytes = tgaHeader(kRle, w, h, 8);
    runPacket(bytes, 128, storedPixel(1));
    Decoded d;
    fillMarker(d.image, d.alpha);
    EXPECT_EQ(readTgaMemory(bytes.data(), bytes.size(), d.image, d.alpha), TgaResult::Ok);
    EXPECT_TRUE(d.image.empty());
    EXPECT_EQ(d.image.width(), w);
    EXPECT_EQ(d.image.height(), h);
    EXPECT_EQ(d.alpha.width(), w);
    EXPECT_EQ(d.alpha.height(), h);
    EXPECT_EQ(d.alpha.at(0, 0), 0);
  }
}

// --- Pixel data -----------------------------------------------------------------------------

// A 3 x 2 image with stored pixels 0..5, for every combination of the origin bits and with
// bit 3 (alpha depth 8) set and clear: bit 5 set = top row first, bit 4 = right to left.
TEST(TgaReadTest, DescriptorOriginBitsPlaceRowsAndColumns) {
  struct Case {
    int descriptor;
    int layout[2][3];  // stored index at each (x, y), top row first
  };
  const Case cases[] = {
      {0, {{3, 4, 5}, {0, 1, 2}}},  {8, {{3, 4, 5}, {0, 1, 2}}},  {16, {{5, 4, 3}, {2, 1, 0}}},
      {24, {{5, 4, 3}, {2, 1, 0}}}, {32, {{0, 1, 2}, {3, 4, 5}}}, {40, {{0, 1, 2}, {3, 4, 5}}},
      {48, {{2, 1, 0}, {5, 4, 3}}}, {56, {{2, 1, 0}, {5, 4, 3}}},
  };
  for (const Case& c : cases) {
    Bytes raw = tgaHeader(kRaw, 3, 2, c.descriptor);
    for (int k = 0; k < 6; ++k) append(raw, storedPixel(k));
    Bytes rle = tgaHeader(kRle, 3, 2, c.descriptor);
    rawPacket(rle, 0, 2);  // packets run on across the row end
    rawPacket(rle, 2, 4);
    for (const Bytes* bytes : {&raw, &rle}) {
      SCOPED_TRACE(testing::Message() << "descriptor " << c.descriptor
                                      << (bytes == &raw ? " uncompressed" : " run-length"));
      const Decoded d = decode(*bytes);
      ASSERT_EQ(d.result, TgaResult::Ok);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(d.at(x, y), storedPixel(c.layout[y][x])) << "at " << x << ", " << y;
    }
  }
}

TEST(TgaReadTest, IdFieldIsSkipped) {
  for (int idLength : {1, 6, 255}) {
    SCOPED_TRACE(idLength);
    for (int type : {kRaw, kRle}) {
      Bytes bytes = tgaHeader(type, 2, 1, 40, 32, 0, idLength);
      bytes.insert(bytes.end(), std::size_t(idLength), 0x81);  // would read as a run packet
      if (type == kRle)
        rawPacket(bytes, 0, 2);
      else
        for (int k = 0; k < 2; ++k) append(bytes, storedPixel(k));
      const Decoded d = decode(bytes);
      ASSERT_EQ(d.result, TgaResult::Ok);
      EXPECT_EQ(d.at(0, 0), storedPixel(0));
      EXPECT_EQ(d.at(1, 0), storedPixel(1));
    }
  }
  // An ID field longer than the file: the pixels are missing.
  EXPECT_EQ(decode(tgaHeader(kRaw, 1, 1, 40, 32, 0, 10)).result, TgaResult::Truncated);
}

TEST(TgaReadTest, RunPacketContinuesIntoTheNextRow) {
  // 130 wide, top row first: 120 raw pixels, then a run of 128 fills the last 10 pixels of
  // row 0 and the first 118 of row 1; 12 raw pixels end row 1.
  const Pixel run{10, 20, 30, 40};
  Bytes bytes = tgaHeader(kRle, 130, 2, 40);
  rawPacket(bytes, 0, 120);
  runPacket(bytes, 128, run);
  rawPacket(bytes, 200, 12);
  const Decoded d = decode(bytes);
  ASSERT_EQ(d.result, TgaResult::Ok);
  EXPECT_EQ(d.at(119, 0), storedPixel(119));
  for (int x = 120; x < 130; ++x) EXPECT_EQ(d.at(x, 0), run) << x;
  for (int x = 0; x < 118; ++x) EXPECT_EQ(d.at(x, 1), run) << x;
  for (int x = 118; x < 130; ++x) EXPECT_EQ(d.at(x, 1), storedPixel(200 + x - 118)) << x;
}

TEST(TgaReadTest, PacketsBeyondTheLastPixelAreIgnored) {
  // The run reaches past the image's last pixel, and more packets follow.
  const Pixel run{10, 20, 30, 40};
  for (int descriptor : {8, 56}) {
    SCOPED_TRACE(descriptor);
    Bytes bytes = tgaHeader(kRle, 4, 2, descriptor);
    rawPacket(bytes, 0, 6);
    runPacket(bytes, 128, run);
    rawPacket(bytes, 0, 128);
    const Decoded d = decode(bytes);
    ASSERT_EQ(d.result, TgaResult::Ok);
    // The last two stored pixels: right end of the last stored row.
    const int lastRow = descriptor & 32 ? 1 : 0;
    const int x0 = descriptor & 16 ? 0 : 2;
    EXPECT_EQ(d.at(x0, lastRow), run);
    EXPECT_EQ(d.at(x0 + 1, lastRow), run);
    EXPECT_EQ(d.at(descriptor & 16 ? 3 : 0, 1 - lastRow), storedPixel(0));
  }
}

// Cut a run-length file after every byte: the complete pixels that arrived are placed, the
// rest of the image stays white with alpha 0.
// A frame image cut short would lay a blank band over every photo: refused, like a damaged
// BMP, with the image and plane held before left alone.
TEST(TgaReadTest, DataEndingEarlyIsRefused) {
  const Pixel run{10, 20, 30, 40};
  Bytes rle = tgaHeader(kRle, 4, 2, 32);
  rawPacket(rle, 0, 3);
  runPacket(rle, 3, run);
  rawPacket(rle, 6, 2);
  Bytes raw = tgaHeader(kRaw, 3, 3, 32);
  for (int k = 0; k < 9; ++k) append(raw, storedPixel(k));
  Bytes withId = tgaHeader(kRaw, 1, 1, 32);
  withId[0] = 10;  // an ID field of 10 bytes, then one pixel
  withId.resize(withId.size() + 10, 'i');
  append(withId, storedPixel(0));
  for (const Bytes* full : {&rle, &raw, &withId}) {
    for (std::size_t size = 18; size <= full->size(); ++size) {
      SCOPED_TRACE(testing::Message() << int(full->at(2)) << ", " << size << " bytes");
      const Bytes bytes(full->begin(), full->begin() + std::ptrdiff_t(size));
      WorkImage image;
      AlphaPlane alpha;
      fillMarker(image, alpha);
      std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
      std::memcpy(exact.get(), bytes.data(), bytes.size());
      const TgaResult result = readTgaMemory(exact.get(), bytes.size(), image, alpha);
      if (size == full->size()) {
        EXPECT_EQ(result, TgaResult::Ok);
        continue;
      }
      EXPECT_EQ(result, TgaResult::Truncated);
      expectMarker(image, alpha);
    }
  }
}

TEST(TgaReadTest, ReloadReplacesAPreviousLargerImage) {
  Decoded d;
  Bytes big = tgaHeader(kRle, 5, 4, 40);
  runPacket(big, 20, storedPixel(9));
  ASSERT_EQ(readTgaMemory(big.data(), big.size(), d.image, d.alpha), TgaResult::Ok);
  Bytes small = tgaHeader(kRaw, 2, 2, 40);
  for (int k = 0; k < 4; ++k) append(small, storedPixel(k));
  ASSERT_EQ(readTgaMemory(small.data(), small.size(), d.image, d.alpha), TgaResult::Ok);
  ASSERT_EQ(d.image.width(), 2);
  ASSERT_EQ(d.alpha.width(), 2);
  EXPECT_EQ(d.at(1, 0), storedPixel(1));
  EXPECT_EQ(d.at(1, 1), storedPixel(3));
  EXPECT_EQ(d.alpha.at(4, 3), 0);
}

// --- Opening files --------------------------------------------------------------------------

TEST(TgaReadTest, FileReadsAsItsBytes) {
  // Larger than the reader's buffer, so the file is read in several pieces.
  test::TempDir dir;
  Bytes bytes = tgaHeader(kRle, 300, 200, 8);
  for (int row = 0; row < 200; ++row) {
    rawPacket(bytes, row, 100);
    runPacket(bytes, 100, storedPixel(row));
    rawPacket(bytes, row + 1, 100);
  }
  ASSERT_GT(bytes.size(), 128u * 1024);
  dir.write("frame.TgA", asString(bytes));
  Decoded fromFile;
  ASSERT_EQ(readTgaImage(dir.file("frame.TgA"), fromFile.image, fromFile.alpha), TgaResult::Ok);
  const Decoded fromMemory = decode(bytes);
  EXPECT_TRUE(samePixels(fromFile.image, fromMemory.image));
  for (int y = 0; y < 200; ++y)
    ASSERT_EQ(0, std::memcmp(fromFile.alpha.row(y), fromMemory.alpha.row(y), 300)) << y;
  EXPECT_EQ(fromFile.at(150, 199), storedPixel(0));
}

TEST(TgaReadTest, FileThatCannotBeOpenedHasItsOwnResult) {
  test::TempDir dir;
  Bytes bytes = tgaHeader(kRaw, 1, 1, 8);
  append(bytes, storedPixel(1));
  dir.write("frame.bmp", asString(bytes));
  dir.write("frametga", asString(bytes));
  std::filesystem::create_directory(dir.file("folder.tga"));
  for (const std::string& path : {dir.file("missing.tga"), dir.file("frame.bmp"),
                                  dir.file("frametga"), dir.file("folder.tga"), std::string()}) {
    SCOPED_TRACE(path);
    Decoded d;
    fillMarker(d.image, d.alpha);
    EXPECT_EQ(readTgaImage(path, d.image, d.alpha), TgaResult::CannotOpen);
    expectMarker(d.image, d.alpha);
  }
}

}  // namespace
}  // namespace kov
