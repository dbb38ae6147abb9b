/*
 * Builds the texts shown for a PhotoFailure. Each starts with failureStatement's sentence for the
 * kind; stopQuestion adds the stop question and the path, and both add a non-empty reason on its
 * own line.
 */
#include "app/photo_failure.h"

namespace kov {

std::string_view failureStatement(FailureKind kind) {
  switch (kind) {
    case FailureKind::Missing:
      return "JPEGファイルが存在しません。";
    case FailureKind::Unreadable:
      return "JPEGファイルを読み込めませんでした。";
    case FailureKind::None:
      break;
  }
  // None gives an empty view.
  return {};
}

std::string stopQuestion(const PhotoFailure& failure) {
  std::string text(failureStatement(failure.kind));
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

}  // namespace kov
