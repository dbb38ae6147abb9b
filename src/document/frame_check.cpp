/*
 * Validates a frame definition by running each rule in a fixed order and appending the message of
 * every failing one, so a file with several faults gets all its messages at once. The main window
 * adds two maximum-size rules that the editor does not apply.
 */
#include "document/frame_check.h"

#include <cerrno>
#include <cstdio>

#include "system/file_util.h"

namespace kov {

std::string checkFrame(const FrameDefinition& f, FrameContext context) {
  std::string errors;
  auto rule = [&errors](bool fails, const char* message) {
    if (fails) errors += message;
  };
  // Sums in 64 bits: stored values may be anything a file holds.
  const long long frameW = f.frameWidth, frameH = f.frameHeight;
  if (!f.imageExists) {
    // An image behind a folder closed to us is there, for all we know: say why it cannot be read.
    const int e = f.imageError;
    // These error numbers all mean there is nothing at the path that could be read, so they get
    // the does-not-exist message. Any other errno gets the unreadable message followed by the
    // system's reason.
    if (e == 0 || e == ENOENT || e == ENOTDIR || e == EISDIR)
      errors += "枠画像ファイルが存在しません。\n" + f.imagePath + "\n";
    else
      errors +=
          std::string(kFrameImageUnreadableMessage) + f.imagePath + "\n" + readErrorText(e) + "\n";
  }
  rule(f.frameWidth <= 0 || f.frameHeight <= 0, "枠サイズ設定が０以下になっています。");
  rule(f.photoWidth <= 0 || f.photoHeight <= 0, "写真サイズ設定が０以下になっています。");
  rule(f.frameWidth < f.photoWidth || f.frameHeight < f.photoHeight,
       "枠サイズ設定が写真サイズ以下になっています。");
  rule(f.leftWidth < 0, "左余白サイズ設定が０以下になっています。");
  rule(f.rightWidth < 0, "右余白サイズ設定が０以下になっています。");
  rule(f.topHeight < 0, "上余白サイズ設定が０以下になっています。");
  rule(f.bottomHeight < 0, "下余白サイズ設定が０以下になっています。");
  const int titleY = f[CaptionKind::Title].positionY;
  rule(titleY < 0, "フォント上位置設定が０以下になっています。");
  rule(titleY > f.frameHeight, "フォント上位置設定がフレームサイズ外になっています。");
  // The margins are subtracted in 64 bits, so a huge stored margin cannot wrap around and pass the
  // rule: a width of 100 with margins of 60 and 50 gives -10 and fails.
  rule(frameW - f.leftWidth - f.rightWidth < 0, "横余白サイズ設定が枠サイズを超えています。");
  rule(frameH - f.topHeight - f.bottomHeight < 0, "縦余白サイズ設定が枠サイズを超えています。");
  rule(0LL + f.photoWidth + f.leftWidth + f.rightWidth != frameW,
       "枠サイズ設定（横）と写真幅+余白設定の値が合致しません。");
  rule(0LL + f.photoHeight + f.topHeight + f.bottomHeight != frameH,
       "枠サイズ設定（縦）と写真高さ+余白設定の値が合致しません。");
  if (context == FrameContext::MainWindowLoad) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "フレーム幅が処理可能な最大値を超えています。最大：%dpix\n", kMaxFrameSide);
    rule(f.frameWidth > kMaxFrameSide, message);
    std::snprintf(message, sizeof message,
                  "フレーム高が処理可能な最大値を超えています。最大：%dpix\n", kMaxFrameSide);
    rule(f.frameHeight > kMaxFrameSide, message);
  }
  return errors;
}

}  // namespace kov
