/*
 * Turns failure and notice values into the texts a person reads, and tallies a run's untold
 * reasons. The builders fill a PhotoFailure with its kind, path, reason, decoder result and errno.
 * failureMessage, stopQuestion and failureReport each start from failureStatement and add the path
 * and reason in their own layout. RunReasons collects per-photo counts through its two add
 * overloads, and reasonsText turns them into one line per reason at the end of the run.
 */
#include "document/photo_failure.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include "system/file_util.h"

namespace kov {

// None gives an empty view, and every other kind has one fixed sentence. A kind without a case
// here also reaches the empty return after the switch.
std::string_view failureStatement(FailureKind kind) {
  switch (kind) {
    case FailureKind::Missing:
      return "JPEGファイルが存在しません。";
    case FailureKind::Unreadable:
      return "JPEGファイルを読み込めませんでした。";
    case FailureKind::NoOutputFolder:
      return "保存先フォルダが指定されていません。";
    case FailureKind::FolderNotMade:
      return "保存先フォルダを作成出来ません。";
    case FailureKind::FolderNotWritable:
      return "保存先フォルダに書き込めません。";
    case FailureKind::DiskFull:
      return "保存先のディスクに空きがありません。";
    case FailureKind::CannotWrite:
      return "保存先ファイルを書き込めません。";
    case FailureKind::OutputKept:
      return "同名のファイルが作られていたため、保存しませんでした。";
    case FailureKind::OutputExists:
      return "同名のファイルが保存先にあるため、保存しませんでした。";
    case FailureKind::UpToDate:
      return "保存先のファイルが同じ写真と設定で作られているため、作り直しませんでした。";
    case FailureKind::OutputClaimed:
      return "ほかの実行が同じ出力ファイルを作っているため、処理しませんでした。";
    case FailureKind::OutputIsPhoto:
      return "出力ファイルが写真そのものなので保存しません。";
    case FailureKind::OutputIsPhotoFolder:
      return "出力フォルダが写真フォルダと同じです。";
    case FailureKind::OutOfMemory:
      return kOutOfWorkMemoryMessage;
    case FailureKind::TooSmall:
      return "写真が小さすぎるので処理しませんでした。";
    case FailureKind::Aborted:
      return "中断しました。";
    case FailureKind::None:
      break;
  }
  return {};
}

std::string photoSizeText(int width, int height) {
  return "(幅 " + std::to_string(width) + " 高さ " + std::to_string(height) + ")";
}

// WriteFailed and EmptyPicture leave the switch and share the generic cannot-write text after it.
std::string jpegFailureText(JpegResult result, const JpegInfo& info) {
  switch (result) {
    case JpegResult::Ok:
      return {};
    case JpegResult::CannotOpen:
      // When there is a system error number, the system's description of it is used; without one,
      // a generic cannot-open text is used.
      return info.error ? readErrorText(info.error) : "開けません。";
    case JpegResult::Damaged:
      return "JPEG形式ではないか、壊れています。";
    case JpegResult::Truncated:
      return "ファイルが途中で終わっています。";
    case JpegResult::TooLarge:
      return "画像が大きすぎます。" + photoSizeText(info.width, info.height);
    case JpegResult::OutOfMemory:
      return "画像を置くメモリが足りません。" + photoSizeText(info.width, info.height);
    case JpegResult::DiskFull:
      return "ディスクの空きが足りません。";
    case JpegResult::AlreadyThere:
      return "同名のファイルがあります。";
    case JpegResult::WriteFailed:
    case JpegResult::EmptyPicture:
      break;
  }
  return "書き込めません。";
}

PhotoFailure undecodablePhoto(const std::string& path, JpegResult decoded, const JpegInfo& info) {
  return {FailureKind::Unreadable, path, jpegFailureText(decoded, info), decoded, info.error};
}

PhotoFailure photoBeyondBudget(const std::string& path, int width, int height, std::int64_t cost,
                               std::int64_t budget) {
  // The needed memory rounds up and the budget rounds down to whole megabytes, so the need is
  // never shown below the budget: 1.5 MB needed shows as 2, and a 2.9 MB budget shows as 2.
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  char text[256];
  std::snprintf(text, sizeof text,
                "画像が大きすぎて作業用のメモリに収まりません。(幅 %d 高さ %d、必要 %lld MB、"
                "使えるメモリ %lld MB)",
                width, height, static_cast<long long>((cost + kMegabyte - 1) / kMegabyte),
                static_cast<long long>(budget / kMegabyte));
  // Decoding was never attempted, so the decoder result stays Ok while ENOMEM records the cause.
  return {FailureKind::Unreadable, path, text, JpegResult::Ok, ENOMEM};
}

PhotoFailure photoWorkOutOfMemory(const std::string& path, const std::string& sizeText) {
  return {FailureKind::OutOfMemory, path, "画像の大きさ" + sizeText, JpegResult::Ok, ENOMEM};
}

// Unlike photoWorkOutOfMemory, this counts as Unreadable and carries the decoder's OutOfMemory
// result, because the photo could not be read at all.
PhotoFailure photoBeyondMemory(const std::string& path, const std::string& sizeText) {
  return {FailureKind::Unreadable, path, std::string(kOutOfWorkMemoryMessage) + sizeText,
          JpegResult::OutOfMemory, ENOMEM};
}

std::string failureMessage(const PhotoFailure& failure) {
  std::string text(failureStatement(failure.kind));
  // The path and the reason each get a line of their own only when they are not empty.
  for (const std::string* line : {&failure.path, &failure.reason})
    if (!line->empty()) text += "\n" + *line;
  return text;
}

std::string stopQuestion(const PhotoFailure& failure) {
  std::string text(failureStatement(failure.kind));
  // The path follows even when it is empty, after a blank line that separates the question from
  // its subject.
  text += "中断しますか？\n\n";
  text += failure.path;
  if (!failure.reason.empty()) text += "\n" + failure.reason;
  return text;
}

std::string failureReport(const PhotoFailure& failure) {
  std::string text(failureStatement(failure.kind));
  if (!failure.reason.empty()) text += "\n" + failure.reason;
  return text;
}

std::string noticeText(const PhotoNote& note) {
  switch (note.kind) {
    case PhotoNotice::ProfileIgnored:
      return "色プロファイルが壊れているか使えないため、sRGBとして処理しました。";
    case PhotoNotice::ExifIgnored:
      return "EXIF情報が壊れているため、引き継ぎませんでした。";
    case PhotoNotice::DateFromFile:
      return "撮影日がEXIFにないため、ファイルの更新日を使いました。";
    case PhotoNotice::NotInNameList:
      return "名簿にこの写真の行がないため、名簿の項目を空にしました。";
    case PhotoNotice::UnknownPlaceholder:
      // This is the only notice that uses the subject, which is set into the sentence as typed.
      return "差し込み項目 " + note.subject + " が分からないため、そのまま書きました。";
  }
  return {};
}

std::vector<PhotoNote> noticesOf(const PhotoMetadata& metadata) {
  std::vector<PhotoNote> notices;
  if (metadata.profileIgnored) notices.push_back({PhotoNotice::ProfileIgnored, {}});
  if (metadata.exifDamaged) notices.push_back({PhotoNotice::ExifIgnored, {}});
  return notices;
}

std::string passedOverText(int count, std::string_view howToTake) {
  return "拡張子が .jpeg または .jpe のファイル " + std::to_string(count) +
         " 個は対象にしていません。" + std::string(howToTake);
}

std::string outputFolderPassedOverText(std::string_view folder, int photos) {
  return "出力フォルダが写真フォルダの中にあるため、その中の写真 " + std::to_string(photos) +
         " 枚は対象にしていません。\n" + std::string(folder);
}

void RunReasons::add(FailureKind kind) {
  // Any other kind is ignored here; only these two are counted as untold skips.
  if (kind == FailureKind::TooSmall) ++tooSmall;
  if (kind == FailureKind::OutputExists) ++outputExists;
}

void RunReasons::add(const std::vector<PhotoNote>& notes) {
  // There is one flag per notice kind, so a photo with three UnknownPlaceholder notes adds one to
  // that count, not three.
  bool seen[std::extent_v<decltype(RunReasons::notices)>] = {};
  for (const PhotoNote& note : notes) {
    const auto kind = std::size_t(note.kind);
    if (!seen[kind]) ++notices[kind];
    seen[kind] = true;
  }
}

std::string reasonsText(const RunReasons& reasons, std::string_view howToTake) {
  std::string text;
  auto line = [&](std::string_view reason, int count) {
    if (count <= 0) return;
    if (!text.empty()) text += "\n";
    text += std::string(reason) + " " + std::to_string(count) + " 枚";
  };
  line(failureStatement(FailureKind::TooSmall), reasons.tooSmall);
  line(failureStatement(FailureKind::OutputExists), reasons.outputExists);
  // The notices array is walked by index, and each index is cast to a PhotoNotice, so the array's
  // order and length must follow the enum's five kinds.
  for (std::size_t kind = 0; kind < std::size(reasons.notices); ++kind) {
    // An unknown placeholder's line would name one of them: the count says enough.
    const PhotoNote note{PhotoNotice(kind), "{…}"};
    line(noticeText(note), reasons.notices[kind]);
  }
  // The passed-over and output-folder lines come after the counted lines, each preceded by a
  // newline only when some text is already there.
  if (reasons.passedOver > 0) {
    if (!text.empty()) text += "\n";
    text += passedOverText(reasons.passedOver, howToTake);
  }
  if (reasons.outputFolderPhotos > 0) {
    if (!text.empty()) text += "\n";
    text += outputFolderPassedOverText(reasons.outputFolder, reasons.outputFolderPhotos);
  }
  return text;
}

}  // namespace kov
