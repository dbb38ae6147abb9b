/*
 * Tests the EXIF helpers: outputExif rewrites a photo's APP1 payload for an output picture,
 * exifColourFacts tells whether a block names Adobe RGB, and exifDateTaken gives the day a photo
 * was taken. Blocks are built with exiv2's encoder through app1Of, and results are decoded back
 * with readBack and checked tag by tag with valueOf and hasGroup. Damaged blocks are made by
 * editing the TIFF bytes of an encoded block directly. Tests that need real photos skip when the
 * test data is absent, and exiv2Faults swaps exiv2's process-wide log handler, so it relies on
 * tests running one at a time.
 */
#include "imagefiles/exif_metadata.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "system/file_util.h"

#include "support/made_jpeg.h"
#include "support/noise_picture.h"
#include "support/temp_dir.h"

#include <exiv2/exiv2.hpp>

namespace kov {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The six bytes that come before the TIFF data in an EXIF APP1 payload; app1Of prepends them and
// readBack checks and strips them, so TIFF offsets inside a payload are shifted by 6.
const Bytes kHeader = {'E', 'x', 'i', 'f', 0, 0};

// Encodes through exiv2 in the chosen byte order; with the little-endian default the payload's
// byte 6 is 'I', with big-endian it is 'M'.
Bytes app1Of(const Exiv2::ExifData& data, Exiv2::ByteOrder order = Exiv2::littleEndian) {
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, data);
  Bytes app1 = kHeader;
  app1.insert(app1.end(), blob.begin(), blob.end());
  return app1;
}

// The checks are EXPECT, not ASSERT, so a malformed block records a failure but still returns; a
// payload no longer than the prefix returns empty data without decoding anything.
Exiv2::ExifData readBack(const Bytes& app1) {
  Exiv2::ExifData data;
  EXPECT_GT(app1.size(), kHeader.size());
  EXPECT_TRUE(std::equal(kHeader.begin(), kHeader.end(), app1.begin()));
  if (app1.size() > kHeader.size())
    Exiv2::ExifParser::decode(data, app1.data() + kHeader.size(),
                              std::uint32_t(app1.size() - kHeader.size()));
  return data;
}

// The tag's value as exiv2 prints it; nullopt when absent.
std::optional<std::string> valueOf(const Exiv2::ExifData& data, const char* key) {
  // Looks the key up and prints it through exiv2, so a rational comes back as text such as "1/250"
  // and a short as "1".
  const auto it = data.findKey(Exiv2::ExifKey(key));
  if (it == data.end()) return std::nullopt;
  return it->toString();
}

// The faults exiv2 reports reading a block (through its log, which the code under test set
// up; the tests run one at a time).
int exiv2Faults(const Bytes& app1) {
  // Static because the handler passed to setHandler is a lambda without captures; it is reset on
  // each call so counts never carry over from an earlier block.
  static int faults;
  faults = 0;
  // The previous handler is saved and put back afterwards, so the logging set up by the code under
  // test is in force again once the count is taken.
  const Exiv2::LogMsg::Handler before = Exiv2::LogMsg::handler();
  Exiv2::LogMsg::setHandler(
      [](int level, const char*) { faults += level >= Exiv2::LogMsg::error; });
  readBack(app1);
  Exiv2::LogMsg::setHandler(before);
  return faults;
}

// True when any datum's group name satisfies the predicate; the tests use it for GPSInfo,
// Thumbnail and exiv2's maker groups.
bool hasGroup(const Exiv2::ExifData& data, const std::function<bool(const std::string&)>& group) {
  return std::any_of(data.begin(), data.end(),
                     [&](const Exiv2::Exifdatum& d) { return group(d.groupName()); });
}

// A small noise picture turned into a JPEG, used as the camera block's thumbnail.
std::string tinyJpeg() { return test::madeJpeg(test::noise(16, 12, 7), {"thumbnail"}); }

// What a camera writes: the facts a photo keeps, an orientation, a position, a thumbnail and
// Adobe RGB named in the EXIF alone.
Exiv2::ExifData cameraExif() {
  // Orientation 6, ColorSpace 0xFFFF with index R03 (which exifColourFacts reports as Adobe RGB,
  // per the colour-facts test), resolution 72, a position and a thumbnail, so each rule of
  // outputExif has a tag to act on.
  Exiv2::ExifData data;
  data["Exif.Image.Make"] = "Kovanta Optics";
  data["Exif.Image.Model"] = "KX-100";
  data["Exif.Image.Orientation"] = std::uint16_t(6);
  data["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
  data["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
  data["Exif.Image.ResolutionUnit"] = std::uint16_t(2);
  data["Exif.Photo.DateTimeOriginal"] = "2021:05:06 07:08:09";
  data["Exif.Photo.LensModel"] = "KL 24-70mm";
  data["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
  data["Exif.Photo.PixelXDimension"] = std::uint32_t(4000);
  data["Exif.Photo.PixelYDimension"] = std::uint32_t(3000);
  data["Exif.Photo.ColorSpace"] = std::uint16_t(0xFFFF);
  data["Exif.Iop.InteroperabilityIndex"] = "R03";
  data["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
  data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  data["Exif.GPSInfo.GPSLatitude"] = "35/1 39/1 2917/100";
  data["Exif.GPSInfo.GPSLongitudeRef"] = "E";
  data["Exif.GPSInfo.GPSLongitude"] = "139/1 44/1 4080/100";
  const std::string thumbnail = tinyJpeg();
  // ExifThumb stores the JPEG as thumbnail tags of its own group; the first output test checks
  // this fixture really carries one before checking it is dropped.
  Exiv2::ExifThumb(data).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.data()),
                                          long(thumbnail.size()), Exiv2::URational(72, 1),
                                          Exiv2::URational(72, 1), 2);
  return data;
}

OutputExif outputOf(const Bytes& app1, OutputExifSettings settings) {
  return outputExif(app1.data(), app1.size(), settings);
}

// An output of 1200 x 800, colours not converted to sRGB, keeping metadata but not the position.
constexpr OutputExifSettings kOutput{1200, 800, false, MetadataPolicy::KeepWithoutPosition};

TEST(ExifOutput, KeepsThePhotosFactsAndFitsTheRestToTheOutputInEitherByteOrder) {
  for (const Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
    SCOPED_TRACE(order == Exiv2::littleEndian ? "II" : "MM");
    const Bytes photo = app1Of(cameraExif(), order);
    ASSERT_FALSE(Exiv2::ExifThumbC(readBack(photo)).copy().size_ == 0);  // the fixture is whole

    const OutputExif out = outputOf(photo, kOutput);
    ASSERT_FALSE(out.damaged);
    ASSERT_GT(out.app1.size(), 14u);
    // Byte 6 is the first byte of the TIFF header, right after the Exif prefix, so the output
    // keeps the input's byte order.
    EXPECT_EQ(out.app1[6], order == Exiv2::littleEndian ? 'I' : 'M');
    const Exiv2::ExifData data = readBack(out.app1);
    EXPECT_EQ(valueOf(data, "Exif.Image.Make"), "Kovanta Optics");
    EXPECT_EQ(valueOf(data, "Exif.Image.Model"), "KX-100");
    EXPECT_EQ(valueOf(data, "Exif.Photo.DateTimeOriginal"), "2021:05:06 07:08:09");
    EXPECT_EQ(valueOf(data, "Exif.Photo.LensModel"), "KL 24-70mm");
    EXPECT_EQ(valueOf(data, "Exif.Photo.ExposureTime"), "1/250");
    // The camera's orientation 6 comes out as 1, and the pixel size and resolution below are
    // replaced by the output's values rather than copied.
    EXPECT_EQ(valueOf(data, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(valueOf(data, "Exif.Photo.PixelXDimension"), "1200");
    EXPECT_EQ(valueOf(data, "Exif.Photo.PixelYDimension"), "800");
    EXPECT_EQ(valueOf(data, "Exif.Image.XResolution"), "300/1");
    EXPECT_EQ(valueOf(data, "Exif.Image.YResolution"), "300/1");
    EXPECT_EQ(valueOf(data, "Exif.Image.ResolutionUnit"), "2");
    // Not converted: the colours are still Adobe RGB and the EXIF says so.
    EXPECT_EQ(valueOf(data, "Exif.Photo.ColorSpace"), "65535");
    EXPECT_EQ(valueOf(data, "Exif.Iop.InteroperabilityIndex"), "R03");
    // No position, not even its directory's pointer, and no thumbnail.
    EXPECT_FALSE(hasGroup(data, [](const std::string& g) { return g == "GPSInfo"; }));
    // The GPS pointer entry in IFD0 must go too, not only the GPS directory's tags.
    EXPECT_FALSE(valueOf(data, "Exif.Image.GPSTag"));
    EXPECT_FALSE(hasGroup(data, [](const std::string& g) { return g == "Thumbnail"; }));
    EXPECT_EQ(Exiv2::ExifThumbC(data).copy().size_, 0);

    // Encoding the same input twice must give identical bytes.
    EXPECT_EQ(outputOf(photo, kOutput).app1, out.app1);  // the same bytes every time
  }
}

TEST(ExifOutput, ColoursConvertedToSrgbAreNamedSo) {
  OutputExifSettings converted = kOutput;
  converted.convertedToSrgb = true;
  // With convertedToSrgb set, ColorSpace becomes 1 and an existing R03 index becomes R98.
  const Exiv2::ExifData data = readBack(outputOf(app1Of(cameraExif()), converted).app1);
  EXPECT_EQ(valueOf(data, "Exif.Photo.ColorSpace"), "1");
  EXPECT_EQ(valueOf(data, "Exif.Iop.InteroperabilityIndex"), "R98");

  // Without an interoperability index the colour space alone says it; none is made.
  Exiv2::ExifData bare;
  bare["Exif.Image.Model"] = "KX-100";
  // A block that never had an interoperability index gets none added; ColorSpace 1 alone marks
  // sRGB.
  const Exiv2::ExifData out = readBack(outputOf(app1Of(bare), converted).app1);
  EXPECT_EQ(valueOf(out, "Exif.Photo.ColorSpace"), "1");
  EXPECT_FALSE(valueOf(out, "Exif.Iop.InteroperabilityIndex"));
}

TEST(ExifOutput, AbsentTagsStayAbsentButThePixelSizeIsAlwaysThere) {
  Exiv2::ExifData bare;
  bare["Exif.Image.Model"] = "KX-100";
  // A block with only a model: tags it lacked are not invented, except the two pixel-size tags,
  // which must be added and stored as LONG.
  const OutputExif out = outputOf(app1Of(bare, Exiv2::bigEndian), kOutput);
  ASSERT_FALSE(out.damaged);
  const Exiv2::ExifData data = readBack(out.app1);
  EXPECT_EQ(valueOf(data, "Exif.Image.Model"), "KX-100");
  for (const char* key : {"Exif.Image.Orientation", "Exif.Image.XResolution",
                          "Exif.Image.ResolutionUnit", "Exif.Photo.ColorSpace"})
    EXPECT_FALSE(valueOf(data, key)) << key;
  for (const char* key : {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension"}) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    ASSERT_NE(it, data.end()) << key;
    // Stored as exiv2's unsignedLong, the TIFF LONG type, whatever size the values have.
    EXPECT_EQ(it->typeId(), Exiv2::unsignedLong) << key;
  }
}

TEST(ExifOutput, ThePolicyDecidesOnThePositionAndOnTheWholeBlock) {
  const Bytes photo = app1Of(cameraExif());
  OutputExifSettings settings = kOutput;
  // KeepWithPosition keeps the GPS tags, while the thumbnail is still dropped and the orientation
  // still reset.
  settings.policy = MetadataPolicy::KeepWithPosition;
  const Exiv2::ExifData kept = readBack(outputOf(photo, settings).app1);
  EXPECT_EQ(valueOf(kept, "Exif.GPSInfo.GPSLatitude"), "35/1 39/1 2917/100");
  EXPECT_EQ(valueOf(kept, "Exif.GPSInfo.GPSLongitude"), "139/1 44/1 4080/100");
  EXPECT_EQ(valueOf(kept, "Exif.GPSInfo.GPSLatitudeRef"), "N");
  EXPECT_EQ(valueOf(kept, "Exif.Image.Orientation"), "1");
  EXPECT_FALSE(hasGroup(kept, [](const std::string& g) { return g == "Thumbnail"; }));

  settings.policy = MetadataPolicy::DropAll;
  const OutputExif dropped = outputOf(photo, settings);
  // DropAll gives no block at all, which is a normal result, not damage.
  EXPECT_TRUE(dropped.app1.empty());
  EXPECT_FALSE(dropped.damaged);
}

TEST(ExifOutput, APayloadThatIsNotExifGivesNoneAndIsNotDamaged) {
  const std::string xmp = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>";
  // None of these is EXIF: empty, "Exif" without its two zero bytes, a payload starting with the
  // XMP namespace, and a TIFF header behind a wrong prefix; each must give an empty block without
  // being called damaged.
  const Bytes payloads[] = {{},
                            {'E', 'x', 'i', 'f'},
                            Bytes(xmp.begin(), xmp.end()),
                            {'E', 'x', 'i', 'f', 'X', 0, 'I', 'I', 42, 0, 8, 0, 0, 0}};
  for (const Bytes& payload : payloads) {
    const OutputExif out = outputOf(payload, kOutput);
    EXPECT_TRUE(out.app1.empty());
    EXPECT_FALSE(out.damaged);
    const ExifColourFacts facts = exifColourFacts(payload.data(), payload.size());
    EXPECT_FALSE(facts.adobeRgb);
    EXPECT_FALSE(facts.damaged);
  }
  // A null pointer with size 0 is treated as no EXIF, not as damage.
  EXPECT_FALSE(outputExif(nullptr, 0, kOutput).damaged);
}

// A photo's block with a description that fills one APP1 marker but for about `room` bytes.
Bytes fullBlock(Exiv2::ExifData data, std::size_t room) {
  // A first encoding with a 1000-byte description measures everything else in the block, so the
  // second can size the description exactly.
  data["Exif.Image.ImageDescription"] = std::string(1000, 'd');
  const std::size_t overhead = app1Of(data).size() - 1000;
  // 65533 is the largest APP1 payload, since the marker's 16-bit length of at most 65535 counts
  // its own two bytes.
  data["Exif.Image.ImageDescription"] = std::string(65533 - room - overhead, 'd');
  Bytes app1 = app1Of(data);
  // Within one byte, because values are padded to start on even offsets.
  EXPECT_NEAR(double(app1.size()), double(65533 - room), 1.0);  // values start on even bytes
  return app1;
}

TEST(ExifOutput, TooLargeForOneMarkerLosesTheMakerNoteFirstThenEverything) {
  // The output's pixel size does not fit in the room left.
  Exiv2::ExifData data;
  data["Exif.Image.Model"] = "KX-100";
  // A 20000-byte maker note gives outputExif something to drop when the block is full.
  const Exiv2::DataValue makerNote(Bytes(20000, 0x4B).data(), 20000);
  data["Exif.Photo.MakerNote"].setValue(&makerNote);
  // Only about 10 bytes are left, too few for the output's pixel-size tags, so something must go:
  // the maker note is dropped while the description survives whole.
  const Bytes photo = fullBlock(data, 10);
  const OutputExif out = outputOf(photo, kOutput);
  EXPECT_FALSE(out.damaged);
  ASSERT_FALSE(out.app1.empty());
  EXPECT_LE(out.app1.size(), 65533u);
  const Exiv2::ExifData written = readBack(out.app1);
  EXPECT_EQ(valueOf(written, "Exif.Image.ImageDescription"),
            valueOf(readBack(photo), "Exif.Image.ImageDescription"));
  EXPECT_EQ(valueOf(written, "Exif.Photo.PixelXDimension"), "1200");
  EXPECT_FALSE(valueOf(written, "Exif.Photo.MakerNote"));

  data.erase(data.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote")));
  // Without a maker note nothing can be dropped to make room, so the whole block is left out, and
  // that is still not damage.
  const OutputExif none = outputOf(fullBlock(data, 10), kOutput);
  EXPECT_TRUE(none.app1.empty());
  EXPECT_FALSE(none.damaged);
}

// Reads two bytes little-endian; the block tests below only build little-endian blocks.
std::uint32_t get16(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// Where the entry of `tag` sits in IFD0 of a little-endian TIFF block.
std::size_t entryOf(const Bytes& tiff, std::uint16_t tag) {
  // IFD0's offset sits at bytes 4 to 7 of the TIFF header; only its low 16 bits are read, enough
  // for these blocks.
  const std::size_t ifd0 = get16(tiff, 4);
  // IFD0 starts with a 2-byte entry count, then 12-byte entries; the entry for tag t at index 3 of
  // IFD0 at 8 sits at 8 + 2 + 36 = 46.
  for (std::size_t i = 0; i < get16(tiff, ifd0); ++i)
    if (get16(tiff, ifd0 + 2 + 12 * i) == tag) return ifd0 + 2 + 12 * i;
  // A missing tag fails the test and returns 0, so later edits hit the header instead of crashing.
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // Writes a 32-bit value little-endian, matching the blocks built here.
  for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> 8 * i);
}

TEST(ExifDamage, ABlockExiv2CannotReadIsReportedAndLeftOut) {
  Exiv2::ExifData source = cameraExif();
  Exiv2::ExifThumb(source).erase();  // IFD0 is then the only directory in the chain
  const Bytes whole = app1Of(source);
  // The TIFF bytes alone, after the 6-byte prefix, so offsets in the block match offsets in this
  // vector.
  const Bytes tiff(whole.begin() + 6, whole.end());
  const std::size_t ifd0 = get16(tiff, 4);
  // The next-directory offset follows the last entry: with IFD0 at 8 holding 10 entries it is at 8
  // + 2 + 120 = 130.
  const std::size_t ifd0Next = ifd0 + 2 + 12 * get16(tiff, ifd0);  // the successor's offset
  // Tags 0x8769, 0x8825 and 0x0110 are the Exif pointer, the GPS pointer and Model; in each entry
  // the value or its offset is at byte 8, after tag, type and count.
  const std::size_t exifPointer = entryOf(tiff, 0x8769);
  const std::size_t gpsPointer = entryOf(tiff, 0x8825);
  const std::size_t model = entryOf(tiff, 0x0110);

  // A fixed seed, so the random bytes are the same on every run.
  std::mt19937 rng(12);
  Bytes noise(400);
  for (auto& b : noise) b = std::uint8_t(rng());

  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;  // on the TIFF bytes
  };
  const Case cases[] = {
      {"the header alone", [](Bytes& t) { t.clear(); }},
      {"a truncated TIFF header", [](Bytes& t) { t.resize(6); }},
      {"the TIFF header without IFD0", [](Bytes& t) { t.resize(8); }},
      {"not TIFF's magic number", [](Bytes& t) { t[2] = 43; }},
      {"IFD0 beyond the block", [](Bytes& t) { put32(t, 4, std::uint32_t(t.size() + 100)); }},
      {"IFD0 cut short", [&](Bytes& t) { t.resize(ifd0 + 40); }},
      {"IFD0 claims 0xFFFF entries", [&](Bytes& t) { t[ifd0] = t[ifd0 + 1] = 0xFF; }},
      {"IFD0 is its own successor", [&](Bytes& t) { put32(t, ifd0Next, ifd0); }},
      {"the Exif directory is IFD0", [&](Bytes& t) { put32(t, exifPointer + 8, ifd0); }},
      {"the Exif directory beyond the block",
       [&](Bytes& t) { put32(t, exifPointer + 8, 0xFFFFFF00u); }},
      {"the GPS directory is the Exif one",
       [&](Bytes& t) { std::copy_n(&t[exifPointer + 8], 4, &t[gpsPointer + 8]); }},
      {"the model's text beyond the block", [&](Bytes& t) { put32(t, model + 8, 0x7FFFFFF0u); }},
      {"random bytes after the TIFF header",
       [&](Bytes& t) {
         t.resize(8);
         t.insert(t.end(), noise.begin(), noise.end());
       }},
      {"random bytes after the EXIF header", [&](Bytes& t) { t = noise; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = tiff;
    c.damage(damaged);
    damaged.insert(damaged.begin(), kHeader.begin(), kHeader.end());
    // Stderr is captured so the test can check exiv2 printed nothing while reading the damaged
    // block.
    testing::internal::CaptureStderr();
    const OutputExif out = outputOf(damaged, kOutput);
    const ExifColourFacts facts = exifColourFacts(damaged.data(), damaged.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // exiv2 keeps quiet
    // Every kind of damage must give the same answer: no block, damaged set, and no colour claim.
    EXPECT_TRUE(out.damaged);
    EXPECT_TRUE(out.app1.empty());
    EXPECT_TRUE(facts.damaged);
    EXPECT_FALSE(facts.adobeRgb);
    OutputExifSettings dropAll = kOutput;
    dropAll.policy = MetadataPolicy::DropAll;
    // Under DropAll the block is never read, so damage in it is never reported.
    EXPECT_FALSE(outputOf(damaged, dropAll).damaged);  // never read
  }
}

TEST(ExifDamage, AMakerNoteExiv2CannotReadWholeCostsOnlyTheMakerNote) {
  // A Canon maker note is a directory of its own, without a header.
  const Bytes unreadable = {0xFF, 0xFF};  // more entries than there are bytes
  // Two entries, the second of which points its text far outside the block, so exiv2 reads only
  // part of the note.
  const Bytes halfRead = {
      2,    0,                                             // entries
      0x10, 0, 4, 0, 1,  0, 0, 0, 1,    0,    0,    0x80,  // the model's number, LONG
      0x95, 0, 2, 0, 64, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F,  // its lens, text outside the block
      0,    0, 0, 0};
  for (const Bytes& note : {unreadable, halfRead}) {
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Canon";
    data["Exif.Image.Model"] = "Canon EOS 5D";
    data["Exif.Photo.DateTimeOriginal"] = "2021:05:06 07:08:09";
    Bytes padded = note;
    // Padded to 64 bytes so both notes have the same size in the block.
    padded.resize(64);
    const Exiv2::DataValue makerNote(padded.data(), long(padded.size()));
    data["Exif.Photo.MakerNote"].setValue(&makerNote);
    const Bytes photo = app1Of(data);

    testing::internal::CaptureStderr();
    const OutputExif out = outputOf(photo, kOutput);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // what exiv2 says is not shown
    EXPECT_FALSE(out.damaged);
    // The output must read back without a single exiv2 error, so the half-read note was not copied
    // in part.
    EXPECT_EQ(exiv2Faults(out.app1), 0);
    const Exiv2::ExifData written = readBack(out.app1);
    EXPECT_EQ(valueOf(written, "Exif.Image.Model"), "Canon EOS 5D");
    EXPECT_EQ(valueOf(written, "Exif.Photo.DateTimeOriginal"), "2021:05:06 07:08:09");
    EXPECT_FALSE(valueOf(written, "Exif.Photo.MakerNote"));
    EXPECT_FALSE(hasGroup(written, Exiv2::ExifTags::isMakerGroup));
    // A bad maker note alone does not make the block damaged for the colour facts.
    EXPECT_FALSE(exifColourFacts(photo.data(), photo.size()).damaged);
  }
}

TEST(ExifColourFacts, AdobeRgbIsColourSpaceUncalibratedWithTheIndexR03) {
  struct Case {
    const char* name;
    std::optional<std::uint16_t> colourSpace;
    const char* index;  // the interoperability index; null: none
    bool adobeRgb;
  };
  // Adobe RGB only when ColorSpace is 0xFFFF and the index is R03; either one alone, or R03 with
  // sRGB, is not.
  const Case cases[] = {
      {"R03 and uncalibrated", 0xFFFF, "R03", true},
      {"R98 and sRGB", 1, "R98", false},
      {"uncalibrated without an index", 0xFFFF, nullptr, false},
      {"R03 but sRGB", 1, "R03", false},
      {"R03 without a colour space", std::nullopt, "R03", false},
  };
  for (const Case& c : cases) {
    for (const Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
      SCOPED_TRACE(c.name);
      Exiv2::ExifData data;
      data["Exif.Image.Model"] = "KX-100";
      if (c.colourSpace) data["Exif.Photo.ColorSpace"] = *c.colourSpace;
      if (c.index) data["Exif.Iop.InteroperabilityIndex"] = c.index;
      const Bytes app1 = app1Of(data, order);
      const ExifColourFacts facts = exifColourFacts(app1.data(), app1.size());
      EXPECT_EQ(facts.adobeRgb, c.adobeRgb);
      EXPECT_FALSE(facts.damaged);
    }
  }
  Bytes camera = app1Of(cameraExif(), Exiv2::bigEndian);
  EXPECT_TRUE(exifColourFacts(camera.data(), camera.size()).adobeRgb);
  // Byte 5 is the second zero of the Exif prefix; a block whose prefix ends in 0xFF instead is
  // still read.
  camera[5] = 0xFF;  // as some writers end the header
  EXPECT_TRUE(exifColourFacts(camera.data(), camera.size()).adobeRgb);
}

std::optional<CalendarDate> dateTakenOf(const Bytes& app1) {
  return exifDateTaken(app1.data(), app1.size());
}

TEST(ExifDateTaken, TheOriginalDateElseTheFileDateOfIfd0) {
  struct Case {
    const char* name;
    const char* original;  // null: no such tag
    const char* dateTime;
    std::optional<CalendarDate> taken;
  };
  // DateTimeOriginal wins over IFD0's DateTime; an all-zero original counts as absent, so the
  // fallback is used.
  const Case cases[] = {
      {"both", "2021:05:06 07:08:09", "2023:01:02 03:04:05", CalendarDate{2021, 5, 6}},
      {"only the original", "2021:05:06 07:08:09", nullptr, CalendarDate{2021, 5, 6}},
      {"only IFD0's", nullptr, "2023:01:02 03:04:05", CalendarDate{2023, 1, 2}},
      {"an original of a camera without a clock", "0000:00:00 00:00:00", "2023:01:02 03:04:05",
       CalendarDate{2023, 1, 2}},
      {"neither", nullptr, nullptr, std::nullopt},
      {"neither is a date", "    :  :     :  :  ", "", std::nullopt},
  };
  for (const Case& c : cases) {
    for (const Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
      SCOPED_TRACE(c.name);
      Exiv2::ExifData data;
      data["Exif.Image.Model"] = "KX-100";
      if (c.original) data["Exif.Photo.DateTimeOriginal"] = c.original;
      if (c.dateTime) data["Exif.Image.DateTime"] = c.dateTime;
      EXPECT_EQ(dateTakenOf(app1Of(data, order)), c.taken);
    }
  }
  EXPECT_EQ(dateTakenOf(app1Of(cameraExif())), (CalendarDate{2021, 5, 6}));
}

TEST(ExifDateTaken, OnlyAValidDateInOneOfTheFormsWrittenCounts) {
  // Accepted forms: colons, dashes, slashes with one-digit month and day, a date alone, and a date
  // with T and a zone; 2024 and 2000 are leap years, 1900 and 2023 are not, and year 0, mixed or
  // dotted separators, wrong digit counts, trailing text, a leading space and fullwidth digits are
  // all refused.
  const std::pair<const char*, std::optional<CalendarDate>> cases[] = {
      {"2025:03:14 10:20:30", CalendarDate{2025, 3, 14}},
      {"2025-03-14 10:20:30", CalendarDate{2025, 3, 14}},
      {"2025/3/4 10:20", CalendarDate{2025, 3, 4}},
      {"2025:03:14", CalendarDate{2025, 3, 14}},
      {"2025-03-14T10:20:30+09:00", CalendarDate{2025, 3, 14}},
      {"2024:02:29 00:00:00", CalendarDate{2024, 2, 29}},
      {"2000:02:29 00:00:00", CalendarDate{2000, 2, 29}},
      {"0001:01:01 00:00:00", CalendarDate{1, 1, 1}},
      {"9999:12:31 23:59:59", CalendarDate{9999, 12, 31}},
      {"2023:02:29 00:00:00", std::nullopt},
      {"1900:02:29 00:00:00", std::nullopt},
      {"2025:04:31 00:00:00", std::nullopt},
      {"2025:13:01 00:00:00", std::nullopt},
      {"2025:00:10 00:00:00", std::nullopt},
      {"2025:01:00 00:00:00", std::nullopt},
      {"0000:01:01 00:00:00", std::nullopt},
      {"2025:03-14 10:20:30", std::nullopt},
      {"2025.03.14 10:20:30", std::nullopt},
      {"25:03:14 10:20:30", std::nullopt},
      {"12025:03:14", std::nullopt},
      {"2025:003:14", std::nullopt},
      {"2025:03:145", std::nullopt},
      {"2025:03:14x", std::nullopt},
      {"2025:03", std::nullopt},
      {"2025:", std::nullopt},
      {"２０２５:03:14", std::nullopt},
      {" 2025:03:14", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, taken] : cases) {
    SCOPED_TRACE(text);
    Exiv2::ExifData data;
    data["Exif.Photo.DateTimeOriginal"] = text;
    EXPECT_EQ(dateTakenOf(app1Of(data)), taken);
  }
  // Not a text at all.
  Exiv2::ExifData data;
  // A rational where text is expected gives no date rather than a number read as one.
  data["Exif.Photo.DateTimeOriginal"] = Exiv2::URational(2025, 3);
  EXPECT_EQ(dateTakenOf(app1Of(data)), std::nullopt);
}

TEST(ExifDateTaken, ADamagedBlockOrNoExifHasNoDate) {
  Exiv2::ExifData source = cameraExif();
  Exiv2::ExifThumb(source).erase();
  const Bytes whole = app1Of(source);
  // Cut at 40 bytes, the block ends inside its directories.
  Bytes cut(whole.begin(), whole.begin() + 40);
  Bytes loop = whole;
  // Offset 6 + 4 is IFD0's offset in the payload, pointed far past the end.
  put32(loop, 6 + 4, 0xFFFFFF00u);  // IFD0 beyond the block
  for (const Bytes& damaged : {cut, loop}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(dateTakenOf(damaged), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // A payload of "Exif" alone and a null pointer both give no date.
  EXPECT_EQ(dateTakenOf(Bytes{'E', 'x', 'i', 'f'}), std::nullopt);
  EXPECT_EQ(exifDateTaken(nullptr, 0), std::nullopt);
}

// The APP1 payloads of a JPEG file's EXIF markers (those before the picture data).
Bytes exifApp1(const std::string& file) {
  // Starts after the 2-byte start-of-image marker and walks the segments, each 0xFF, a marker byte
  // and a big-endian length that counts itself.
  std::size_t at = 2;
  while (at + 4 <= file.size() && std::uint8_t(file[at]) == 0xFF) {
    const std::uint8_t marker = std::uint8_t(file[at + 1]);
    const std::size_t length = std::uint8_t(file[at + 2]) << 8 | std::uint8_t(file[at + 3]);
    // Stops at start of scan (0xDA), at a length under 2, or at a segment running past the file,
    // so a broken file gives an empty result.
    if (marker == 0xDA || length < 2 || at + 2 + length > file.size()) break;
    const char* payload = file.data() + at + 4;
    // The first APP1 whose payload starts with "Exif" and a zero is returned; with length 0x0010
    // the payload is 14 bytes and the next marker would be at at + 18.
    if (marker == 0xE1 && length >= 8 && std::memcmp(payload, "Exif\0", 5) == 0)
      return Bytes(payload, payload + length - 2);
    at += 2 + length;
  }
  return {};
}

// Sorted, so key lists from the input and the output can be compared with ==.
std::vector<std::string> makerKeys(const Exiv2::ExifData& data) {
  std::vector<std::string> keys;
  for (const Exiv2::Exifdatum& datum : data)
    if (Exiv2::ExifTags::isMakerGroup(datum.groupName())) keys.push_back(datum.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The first EXIF payload of each .jpg in the photos folder, sorted by path; empty when the folder
// is missing.
std::vector<Bytes> cameraBlocks() {
  std::vector<Bytes> blocks;
  const std::string folder = test::testDataPath("photos");
  if (folder.empty() || !fs::is_directory(folder)) return blocks;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".jpg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const auto bytes = readFileBytes(file.string());
    if (!bytes) continue;
    Bytes app1 = exifApp1(*bytes);
    if (!app1.empty()) blocks.push_back(std::move(app1));
  }
  return blocks;
}

TEST(ExifRealPhotos, KeepTheirCameraAndDate) {
  const std::vector<Bytes> blocks = cameraBlocks();
  if (blocks.empty()) GTEST_SKIP() << "no test photos";
  int withModel = 0;
  for (const Bytes& photo : blocks) {
    const Exiv2::ExifData before = readBack(photo);
    const auto model = valueOf(before, "Exif.Image.Model");
    SCOPED_TRACE(model.value_or("(no model)"));
    const OutputExif out = outputOf(photo, kOutput);
    EXPECT_FALSE(out.damaged);
    EXPECT_FALSE(exifColourFacts(photo.data(), photo.size()).damaged);
    ASSERT_FALSE(out.app1.empty());
    EXPECT_LE(out.app1.size(), 65533u);
    const Exiv2::ExifData after = readBack(out.app1);
    EXPECT_EQ(valueOf(after, "Exif.Image.Model"), model);
    EXPECT_EQ(valueOf(after, "Exif.Photo.DateTimeOriginal"),
              valueOf(before, "Exif.Photo.DateTimeOriginal"));
    EXPECT_EQ(valueOf(after, "Exif.Photo.PixelXDimension"), "1200");
    // The rewritten block must read back without any exiv2 error.
    EXPECT_EQ(exiv2Faults(out.app1), 0);
    // The maker note comes out whole, as far as exiv2 read it, or not at all.
    const std::vector<std::string> makerNote = makerKeys(after);
    // The maker note is either left out or kept with exactly the keys exiv2 read from the input.
    if (!makerNote.empty()) {
      EXPECT_EQ(makerNote, makerKeys(before));
    }
    withModel += model.has_value();
  }
  // At least ten photos must carry a model, so a folder of photos without EXIF does not pass
  // unnoticed.
  EXPECT_GE(withModel, 10);
}

TEST(ExifRealPhotos, GiveTheDayTheyWereTaken) {
  const std::vector<Bytes> blocks = cameraBlocks();
  if (blocks.empty()) GTEST_SKIP() << "no test photos";
  int dated = 0;
  for (const Bytes& photo : blocks) {
    const auto original = valueOf(readBack(photo), "Exif.Photo.DateTimeOriginal");
    CalendarDate expected;
    // Photos whose original date does not start in the colon form are skipped, not failed.
    if (!original || std::sscanf(original->c_str(), "%4d:%2d:%2d", &expected.year, &expected.month,
                                 &expected.day) != 3)
      continue;
    SCOPED_TRACE(*original);
    EXPECT_EQ(dateTakenOf(photo), expected);
    ++dated;
  }
  EXPECT_GE(dated, 10);
}

TEST(ExifOutput, EveryThreadGetsTheSameBytesAsOneAlone) {
  std::vector<Bytes> blocks = cameraBlocks();
  blocks.push_back(app1Of(cameraExif()));
  blocks.push_back(app1Of(cameraExif(), Exiv2::bigEndian));
  std::vector<OutputExif> alone;
  // The results of one thread alone, computed before any thread starts, are the reference.
  for (const Bytes& photo : blocks) alone.push_back(outputOf(photo, kOutput));

  // One counter per thread, so no two threads write the same counter.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (std::size_t i = 0; i < blocks.size(); ++i) {
          // Each thread and round starts at a different block; with 10 blocks, thread 2 in round 1
          // begins at (0 + 14 + 1) % 10 = 5, so different blocks are encoded at the same time.
          const std::size_t at = (i + t * 7 + round) % blocks.size();
          const OutputExif out = outputOf(blocks[at], kOutput);
          if (out.app1 != alone[at].app1 || out.damaged != alone[at].damaged) ++mismatches[t];
        }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace kov
