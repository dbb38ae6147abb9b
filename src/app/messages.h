#pragma once
// Message texts that several commands show for the same missing input.

#include <string>
#include <string_view>

namespace kov {

inline constexpr std::string_view kNoPhotoFolderMessage = "入力フォルダが指定されていません。";
inline constexpr std::string_view kNoOutputFolderMessage = "出力フォルダが指定されていません。";
inline constexpr std::string_view kNoFrameMessage = "枠ファイルが指定されていません。";
// The folder's first photo could not be shown, so nothing can be processed yet.
inline constexpr std::string_view kFirstPhotoUnreadableMessage =
    "最初の写真を読み込めませんでした。";
// The user's folders that the program could not use at start, and kov.ini at close.
inline constexpr std::string_view kCannotMakeFrameFolderMessage = "枠フォルダを作成出来ません。";
inline constexpr std::string_view kCannotReadFrameFolderMessage = "枠フォルダを読み込めません。";
inline constexpr std::string_view kShippedFramesInUseMessage = "付属の枠を読み取り専用で使います。";
inline constexpr std::string_view kCannotKeepSettingsMessage = "設定を保存できません。";

// Asked once per run before the first existing output is replaced.
inline constexpr std::string_view kOverwriteQuestion =
    "既に同名のファイルが存在します。\n上書きして宜しいですか？";

// A message about a file: its text, then the file and the reason, each on a line of its own.
inline std::string withPathAndReason(std::string_view text, std::string_view path,
                                     std::string_view reason = {}) {
  std::string message(text);
  if (!message.empty() && message.back() != '\n') message += '\n';
  message += path;
  if (!reason.empty()) {
    message += '\n';
    message += reason;
  }
  return message;
}

}  // namespace kov
