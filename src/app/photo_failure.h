#pragma once
// Why a photo gave no output, as a value: what went wrong, the file it names and the reason in
// words. The texts the person at the screen reads are made from it here and nowhere else, so
// that a program reporting a failure never has to read a message's text back.

#include <string>
#include <string_view>

namespace kov {

enum class FailureKind {
  None,
  Missing,     // no file of the photo's name
  Unreadable,  // no JPEG that can be decoded (damaged, not a regular file, no memory to hold it)
};

struct PhotoFailure {
  FailureKind kind = FailureKind::None;
  std::string path;
  std::string reason;  // empty when the kind says it all
};

// "JPEGファイルを読み込めませんでした。": what happened, one sentence.
std::string_view failureStatement(FailureKind kind);
// The question a run asks about it: the statement, whether to stop, then the file and the reason.
std::string stopQuestion(const PhotoFailure& failure);
// The statement, then the reason on a line of its own: for a report that asks nothing.
std::string failureReport(const PhotoFailure& failure);

}  // namespace kov
