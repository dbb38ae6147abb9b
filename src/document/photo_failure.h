#pragma once
// Why a photo gave no output, as a value: what went wrong, the file or folder it names and the
// reason in words. The texts the person at the screen reads are made from it here and nowhere
// else, so that a program reporting a failure never has to read a message's text back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imagefiles/jpeg_codec.h"

namespace kov {

inline constexpr std::string_view kOutOfWorkMemoryMessage =
    "作業用のメモリが足りません。メモリを増設して下さい。";

enum class FailureKind {
  None,
  Missing,            // no file of the photo's name
  Unreadable,         // no JPEG that can be decoded (damaged, no regular file, no memory)
  NoOutputFolder,     // no output folder given
  FolderNotMade,      // the output's folder cannot be made
  FolderNotWritable,  // the output's folder does not let a file be made in it
  DiskFull,           // no room where the output goes
  CannotWrite,        // the output cannot be written (or encoded)
  OutputKept,         // a file of the output's name appeared and is kept
  OutputExists,       // a file of the output's name was there and is kept (not replacing)
  UpToDate,           // its output was made from the same photo and settings: kept (re-run)
  OutputClaimed,      // another run is making its output at this moment
  OutputIsPhoto,      // the output would replace the photo itself
  OutputIsPhotoFolder,
  OutOfMemory,  // the photo's work ran out of working memory
  TooSmall,     // 320 x 240 or less: skipped, and nothing is said about it
  Aborted,      // its reduction was stopped: abandoned, and nothing is said about it
};

struct PhotoFailure {
  FailureKind kind = FailureKind::None;
  std::string path;    // the photo, the output or its folder, as the kind says
  std::string reason;  // empty when the kind says it all
  JpegResult decoded = JpegResult::Ok;  // what the decoder or encoder said, where one was at work
  int systemError = 0;                  // the system's error number, where one was given
};

// Why a JPEG file could not be decoded or written, in words for the person at the screen:
// "JPEG形式ではないか、壊れています。".
std::string jpegFailureText(JpegResult result, const JpegInfo& info);

// A photo that could not be decoded, with the decoder's result and the system's error number.
PhotoFailure undecodablePhoto(const std::string& path, JpegResult decoded, const JpegInfo& info);
// "(幅 W 高さ H)": a photo's size, to say why it did not fit the memory.
std::string photoSizeText(int width, int height);
// A photo whose decoding found too little working memory; `sizeText` photoSizeText() or empty.
PhotoFailure photoBeyondMemory(const std::string& path, const std::string& sizeText);
// A photo whose work (`cost` bytes) can never fit the run's memory budget: it is not read.
PhotoFailure photoBeyondBudget(const std::string& path, int width, int height, std::int64_t cost,
                               std::int64_t budget);
// Memory that ran short in a photo's work after it was read; `sizeText` photoSizeText() or empty.
PhotoFailure photoWorkOutOfMemory(const std::string& path, const std::string& sizeText);

// Whether a run tells the person at the screen about a failure of this kind as it happens in a
// message (a photo skipped for its size or an existing output, or abandoned by a stop, is only
// counted and given its reason in the run's report).
constexpr bool failureIsTold(FailureKind kind) {
  return kind != FailureKind::None && kind != FailureKind::TooSmall &&
         kind != FailureKind::Aborted && kind != FailureKind::OutputExists &&
         kind != FailureKind::UpToDate && kind != FailureKind::OutputClaimed;
}

// What an output was made despite: said beside the photo, never a failure.
enum class PhotoNotice {
  ProfileIgnored,      // its colour profile is damaged or unusable: taken as sRGB
  ExifIgnored,         // its EXIF is damaged: the output carries none
  DateFromFile,        // a caption's date taken came from the file, the photo telling none
  NotInNameList,       // a caption's name-list column was left empty: no row for the photo
  UnknownPlaceholder,  // a caption's placeholder was drawn as typed
};
struct PhotoNote {
  PhotoNotice kind = PhotoNotice::ProfileIgnored;
  std::string subject;  // the placeholder as typed, for UnknownPlaceholder
  bool operator==(const PhotoNote&) const = default;
};
std::string noticeText(const PhotoNote& note);
std::vector<PhotoNote> noticesOf(const PhotoMetadata& metadata);

// How many photos of a run were skipped for a reason no message tells, and what it noticed,
// for the lines after its outcome.
struct RunReasons {
  int tooSmall = 0;
  int outputExists = 0;
  int notices[5] = {};  // photos with a notice of each kind
  int passedOver = 0;   // files named *.jpeg or *.jpe left out of the list
  std::string outputFolder;  // the output folder, left out of the search below the photo folder
  int outputFolderPhotos = 0;  // and the photos it holds
  // Counts a skipped photo's failure, when it is one of the untold kinds above.
  void add(FailureKind kind);
  // Counts a photo's notes, each kind once.
  void add(const std::vector<PhotoNote>& notes);
};
// One line per reason that occurred ("写真が小さすぎるので処理しませんでした。 2 枚"), the
// notices, and the files passed over with `howToTake` saying how to take them; empty when there
// is nothing to say.
std::string reasonsText(const RunReasons& reasons, std::string_view howToTake);
// "拡張子が .jpeg または .jpe のファイル N 個は対象にしていません。" and how to take them.
std::string passedOverText(int count, std::string_view howToTake);
// What the search below the photo folder left out: the output folder, with `photos` in it, on
// a line of its own.
std::string outputFolderPassedOverText(std::string_view folder, int photos);

// What happened, one sentence: "JPEGファイルを読み込めませんでした。".
std::string_view failureStatement(FailureKind kind);
// A message box's text: the statement, then the file or folder and the reason, a line each.
std::string failureMessage(const PhotoFailure& failure);
// The question a run asks about a photo it cannot place: the statement, whether to stop, then
// the file and the reason.
std::string stopQuestion(const PhotoFailure& failure);
// The statement, then the reason on a line of its own: for a report naming the photo already.
std::string failureReport(const PhotoFailure& failure);

}  // namespace kov
