// A frame design from anywhere: its frame file and its TGA or BMP image, loaded into the
// window and laid over a photo at full and at preview size. Input: one byte choosing the
// image kind, two bytes giving the length of the frame file's text after its first two lines
// ("[Frame]" and "PhotoFile=" naming our image), that text, then the image.
// Besides the sanitizers' checks it stops when an accepted frame composes to another size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/session.h"
#include "frame/frame_load.h"
#include "imagefiles/jpeg_codec.h"
#include "photo/compose.h"
#include "photo/photo_load.h"
#include "system/file_util.h"
#include "system/host.h"

namespace {

// Large frames only spend time filling; the paths taken do not depend on the size.
constexpr long kMaxFramePixels = 1L << 20;

struct Setup {
  Setup() {
    char pattern[] = "/tmp/kovanta-fuzz-XXXXXX";
    folder = ::mkdtemp(pattern) ? pattern : "/tmp";
    photo = folder + "/photo.jpg";
    kov::WorkImage picture(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) picture.setPixel(x, y, kov::makeColour(x * 4, y * 5, 77));
    if (kov::writeJpegFile(photo, picture, 90) != kov::JpegResult::Ok) std::abort();
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  std::string photo;
};

bool write(const std::string& path, std::string_view bytes) {
  return kov::writeFileAtomic(path, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Setup setup;
  if (size < 3) return 0;
  const bool tga = data[0] & 1;
  const std::size_t frameLength = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string_view frameFile(reinterpret_cast<const char*>(data + 3), frameLength);
  const std::string_view image(reinterpret_cast<const char*>(data + 3 + frameLength),
                               size - 3 - frameLength);
  const std::string imageName = tga ? "frame.tga" : "frame.bmp";
  // The frame file's first section names our image; the input goes on from there, so its
  // keys before any section header of its own are the frame's measures.
  const std::string ini = setup.folder + "/frame.ini";
  if (!write(ini, "[Frame]\r\nPhotoFile=" + imageName + "\r\n" + std::string(frameFile)) ||
      !write(setup.folder + "/" + imageName, image))
    return 0;

  kov::SilentHost host;
  kov::Session session(host);
  kov::MainWindowState& state = session.state;
  state.controls.previewAreaWidth = 220;
  state.controls.previewAreaHeight = 220;
  if (kov::loadFrameIntoWindow(session, ini) != kov::FrameLoadResult::Ok) return 0;
  if (long(state.frame.width) * state.frame.height > kMaxFramePixels) return 0;
  state.controls.photoFolder = setup.folder;
  if (kov::loadPhoto(state, host, setup.photo) != kov::LoadResult::Ok) return 0;
  for (const bool preview : {true, false}) {
    if (kov::composePhoto(session, "", false, preview) != kov::ComposeResult::Ok) continue;
    const kov::WorkImage& composed = state.pictures.composeBitmap;
    const int w = preview ? state.preview.width : state.frame.width;
    const int h = preview ? state.preview.height : state.frame.height;
    if (composed.width() != w || composed.height() != h) __builtin_trap();
  }
  return 0;
}
