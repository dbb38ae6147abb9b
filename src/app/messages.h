#pragma once
// Message texts that several commands show for the same missing input.

#include <string_view>

#include "document/path_message.h"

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

// After the count of files named *.jpeg or *.jpe that a run passed over: where the check box
// that takes them is.
inline constexpr std::string_view kHowToTakeOtherJpegNames =
    "(「設定」→「その他の設定」の「拡張子 .jpeg と .jpe のファイルも処理する」で処理できます)";

// A name list (CSV) that cannot be used, said with its file and why.
inline constexpr std::string_view kNameListUnreadableMessage = "名簿を読み込めません。";
// A caption takes a column of the name list that it lacks (said with the list and the column),
// or there is no list.
inline constexpr std::string_view kNameListColumnMissingMessage = "名簿にない列が文字列にあります。";
inline constexpr std::string_view kNoNameListMessage =
    "文字列に {名簿:...} がありますが、名簿が指定されていません。(--names)";

// Asked once per run before the first existing output is replaced.
inline constexpr std::string_view kOverwriteQuestion =
    "既に同名のファイルが存在します。\n上書きして宜しいですか？";

}  // namespace kov
