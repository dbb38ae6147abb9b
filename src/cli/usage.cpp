/*
 * Holds the help and version text of kovanta-batch. usageText returns one raw string literal in
 * which each section gives Japanese lines followed by English lines, and versionText names the
 * program with kProgramVersion. Nothing here parses options or sets exit codes.
 */
#include "cli/options.h"
#include "system/build_info.h"

namespace kov {

// The text covers three forms of call (a folder pair, named photos, a file list), the options, the
// options for splitting work across schedulers, where settings and frames are looked for, and the
// exit statuses 0, 1 and 2.
std::string usageText() {
  // As a raw string, backslashes stay as written, so the help prints "\n" literally where it
  // describes the caption line break, and braces such as "{file}" and "{{ }}" print unchanged. The
  // literal's line breaks and leading spaces are printed exactly, so the option column's alignment
  // depends on the spaces typed here. The text ends with a newline just before the closing
  // delimiter.
  return R"(使い方: kovanta-batch [オプション] 写真フォルダ 出力フォルダ
        kovanta-batch [オプション] --output 出力フォルダ [--base フォルダ] 写真...
        kovanta-batch [オプション] --output 出力フォルダ [--base フォルダ] --files-from 一覧
Usage:  kovanta-batch [options] PHOTO_FOLDER OUTPUT_FOLDER
        kovanta-batch [options] --output OUTPUT_FOLDER [--base FOLDER] PHOTO...
        kovanta-batch [options] --output OUTPUT_FOLDER [--base FOLDER] --files-from FILE

写真フォルダのJPEGファイル (*.jpg) を枠に入れて文字を書き込み、同じ名前で出力フォルダに
保存します (一括実行)。--output を指定すると、写真フォルダの代わりに指定した写真ファイルを
処理します (下の「スケジューラのための指定」)。写真の色プロファイル (埋め込みのICC
プロファイル、EXIFの Adobe RGB) に従って色を sRGB に変換し、写真のEXIF (撮影日時、カメラ、
露出など) を引き継ぎます (向きは 1、サムネイルと撮影位置 (GPS) は除きます)。
Puts every JPEG file (*.jpg) of PHOTO_FOLDER into the frame, writes the captions on it and
saves it under its own name in OUTPUT_FOLDER, as the desktop program's whole-folder run does.
With --output, the photos are the files named instead (see "photos for schedulers" below).
A photo's colours are converted to sRGB as its colour profile says (an embedded ICC profile,
or Adobe RGB named by its EXIF), and its EXIF (date taken, camera, exposure, ...) is kept,
with orientation 1 and without the thumbnail and the GPS position.

  --frame FILE        枠ファイル (既定: 枠フォルダの frame001.ini)
                      frame file (default: frame001.ini in the frame folder)
  --subfolders        サブフォルダも検索する (出力フォルダに同じサブフォルダを作ります)
                      search sub-folders too (mirrored under OUTPUT_FOLDER)
                      出力フォルダが写真フォルダの中にあれば、その中は検索しません
                      (写真があれば数を表示します) / an OUTPUT_FOLDER inside PHOTO_FOLDER
                      is not searched (the photos it holds are counted and told)
  --no-hq             高品質で縮小しない / do not use the high-quality reduction
  --sharpen           画像をシャープにする / sharpen the photos
  --quality N         JPEG画質 0-100 / JPEG quality 0-100
  --blur A|B|C|D      フォントのぼかしパターン / blur pattern of the captions
                      (画質とぼかしの既定値は kov.ini、なければ 90 と B。kov.ini は
                      書き換えません / defaults from kov.ini, else 90 and B; kov.ini is
                      never written)
  --names FILE.csv    名簿 (CSV、UTF-8 か CP932): 文字列の {名簿:列名} に写真の行の値が入ります
                      name list (CSV, UTF-8 or CP932) for {list:COLUMN} in the texts
  --names-key COLUMN  名簿の写真のファイル名の列 (既定: ファイル名、なければ file)
                      its column of photo file names (default: ファイル名, else file)
  --title TEXT        タイトル文字列 / title text
  --date TEXT         日付文字列 / date text
  --other TEXT        その他文字列 / other text
                      枠ファイルの文字列の代わりに、この実行だけ使います。\n で改行します。
                      空の文字列は書きません。
                      Used instead of the frame file's for this run only; \n breaks the
                      line; an empty TEXT draws no caption.
                      文字列 (枠ファイルのものも) には写真ごとに埋まる差し込み項目が書けます /
                      texts (the frame file's too) may hold placeholders filled per photo:
                        {ファイル名} {file}      写真のファイル名 (拡張子なし) / file name
                        {撮影日} {date}          2025年3月14日 (EXIF の撮影日時、なければ
                                                 ファイルの更新日 / date taken, else file date)
                        {撮影日:年月}            2025年3月
                        {撮影日:和暦}            令和7年3月14日 (元年も / first years as 元年)
                        {撮影日:和暦年月}        令和7年3月
                        {撮影日:yyyy/MM/dd}      yyyy MM M dd d の形 / own pattern
                        {名簿:氏名} {list:氏名}  名簿の列 / name-list column
                        {{ }}                    括弧そのもの / a brace
                      例 / examples:
                        kovanta-batch --names 3年2組.csv --title "{名簿:氏名}"
                          --date "{撮影日:和暦}" 卒業アルバム/ 印刷用/
                        kovanta-batch --title "運動会" --date "{撮影日:和暦}" 運動会/ 印刷用/
  --overwrite         既存の出力ファイルを上書きする。指定しなければ既存のファイルは残し、
                      その写真はスキップします。
                      replace existing output files; without it they are kept and the
                      photo counts as skipped
  --update            既存の出力ファイルは、写真 (名前・大きさ・更新日時)・枠・文字列・
                      設定のどれかが変わったものだけ作り直す。出力に埋め込んだ
                      指紋 (JPEGコメント) で比べます。
                      remake an existing output only when its photo (name, size, time),
                      frame, captions or settings changed, as the fingerprint it carries
                      (a JPEG comment) tells; the others count as skipped (up_to_date)
  --keep-gps          写真の撮影位置 (GPS) を出力のEXIFに残す
                      keep the photos' GPS position in the outputs' EXIF
  --no-metadata       出力にEXIFを一切書かない / write no EXIF into the outputs
                      (既定値は kov.ini の KeepGpsPosition と DropMetadata /
                      defaults from KeepGpsPosition and DropMetadata in kov.ini)
  --all-jpeg          拡張子 .jpeg と .jpe のファイルも処理する (既定は .jpg だけで、
                      ほかは数を表示します)
                      take files ending in .jpeg and .jpe too (by default only .jpg;
                      how many others were passed over is said)
  -j N, --jobs N      並列に処理する写真の数 (既定: CPUのコア数)。結果は N によりません。
                      photos processed in parallel (default: the number of cores); the
                      results do not depend on N
  --memory MB         並列の写真が合わせて使うメモリの上限 (既定: 空きメモリから)。これに
                      収まらない写真は 1 枚ずつ処理し、1 枚でも収まらない写真はエラーです。
                      memory the photos in progress may use together (default: from the
                      available memory); larger photos wait to run alone, a photo that
                      never fits is an error

  --check-frame FILE  枠ファイルを検査するだけ: 問題があればその内容を表示して 1 で終了、
                      なければ何も表示せず 0 で終了します。
                      only check a frame file: prints what is wrong and exits 1, or prints
                      nothing and exits 0
  -h, --help          この説明 / this help
  --version           バージョンを表示 / print the version

写真の指定と分担 (スケジューラのための指定) / photos for schedulers:
  --output FOLDER     出力フォルダ。引数はすべて写真ファイルで、名前が .jpg でなくても
                      そのまま処理します。ない写真、通常のファイルでない写真はその写真の
                      エラーです。
                      the output folder; every argument is then a photo file, taken as
                      named (also without .jpg); a photo that is missing or no regular
                      file fails on its own
  --files-from FILE   写真ファイルの一覧、1 行に 1 つ (- は標準入力)
                      a list of photo files, one a line (- for standard input)
  -0                  一覧は NUL 区切り (find -print0) / the list is NUL-separated
  --base FOLDER       出力にこのフォルダからの写真の相対パスを保ちます (既定: 写真の
                      ファイル名だけで出力フォルダに)。外にある写真は誤りです (2)。
                      名前で比べます (. と .. を除き、リンクはたどりません)。
                      outputs keep the photos' paths relative to FOLDER (default: the
                      photo's name alone in the output folder); a photo outside it is
                      refused (exit 2); compared by name (. and .. removed, links not
                      followed)
  --shard K/N         N 分割の K 番目 (1 から) だけを処理します。名前順 (写真フォルダの
                      処理と同じ順) の i 番目 (0 から) の写真は i mod N + 1 番目です。
                      N 個を合わせると 1 回の実行と同じ出力になります。
                      only the K-th (from 1) of N parts: in name order (the folder run's),
                      photo i (from 0) is part i mod N + 1; the N parts together make
                      the outputs of one run
  --json              写真ごとに JSON を 1 行、最後に件数の行を標準出力に書きます
                      (形式は man ページ)。進み具合とメッセージは標準エラー出力のままです。
                      one JSON line per photo, then one with the counts, on standard
                      output (fields in the manual page); progress stays on standard error
  --dry-run           写真を読まずに、写真ごとにどうするかを表示します: make (作成)、
                      replace (上書き)、keep (既存を残す)、fail (エラー)。何も書きません。
                      only print what the run would do with each photo, reading none:
                      make, replace, keep or fail; nothing is written
                      例 / examples:
                        find 写真 -name '*.jpg' -print0 | kovanta-batch --output 出力
                          --base 写真 --files-from - -0
                        parallel kovanta-batch --shard {}/4 --json 写真/ 出力/ ::: 1 2 3 4
                        kovanta-batch --shard $((SLURM_ARRAY_TASK_ID+1))/$SLURM_ARRAY_TASK_COUNT
                          写真/ 出力/

実行中は標準エラー出力に進み具合と、スキップ・エラーになった写真ごとにその理由を 1 行で、
終わると標準出力に結果を表示します。Ctrl-C で、処理中の
写真を仕上げてから中断します。もう一度押すと、すぐに終了します。
Progress goes to standard error, with one line for each photo skipped or failed saying
why; the outcome goes to standard output. Ctrl-C stops after the
photos in progress, a second Ctrl-C at once; no half-written file is left either way.

設定と枠の場所 / where settings and frames are:
  プログラムの隣に Frame フォルダがあれば (ビルドフォルダ、展開しただけのコピー)、kov.ini も
  枠フォルダもプログラムの隣です。インストールしたプログラムでは、kov.ini は
  $XDG_CONFIG_HOME/kovanta/ (既定 ~/.config/kovanta/)、枠フォルダは
  $XDG_DATA_HOME/kovanta/Frame/ (既定 ~/.local/share/kovanta/Frame/) で、最初の起動時に
  パッケージの枠のコピーで作られます。
  With a Frame folder next to the program (a build folder, an unpacked copy) kov.ini and
  the frame folder are next to it. An installed program keeps kov.ini in
  $XDG_CONFIG_HOME/kovanta/ (default ~/.config/kovanta/) and its frames in
  $XDG_DATA_HOME/kovanta/Frame/ (default ~/.local/share/kovanta/Frame/), made at the first
  start as a copy of the frames the package ships.

終了コード / exit status:
  0  エラーなし / no photo failed
  1  読めない写真・保存できない写真があった、または中断した (--dry-run: エラーになる
     写真がある)
     a photo could not be read or written, or the run was interrupted (--dry-run: a
     photo would fail)
  2  使い方・フォルダ・枠ファイルの誤り (何も処理していません)
     a usage, folder or frame problem (nothing was processed)
)";
}

// The trailing newline ends the line when the text is printed as it is.
std::string versionText() { return "kovanta-batch " + std::string(kProgramVersion) + "\n"; }

}  // namespace kov
