#pragma once
// How core routines talk to the person at the screen: message boxes and
// questions, letting pending window events run, the cursor, the status bar,
// the progress bar and the preview. The desktop program shows them with
// widgets, the command line on the terminal, the tests record them.

#include <optional>
#include <string>
#include <string_view>

namespace kov {

class WorkImage;

enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Yes, No, Cancel };

// A file selection dialog: open or save, with its title, folder and filter
// ("フレーム設定ファイル (*.ini)|*.ini" style: description|pattern pairs).
struct FileDialog {
  enum class Kind { Open, Save } kind = Kind::Open;
  std::string title;
  std::string initialFolder;
  std::string fileName;
  std::string filter;
  bool askBeforeReplacing = false;  // a save dialog asks before an existing file is chosen
};

// Where a picture handed to showPicture() goes.
enum class PictureTarget { FramePreview, Overlay, TitleCaption, DateCaption, OtherCaption };

class Host {
 public:
  virtual ~Host() = default;

  // Shows a message box and waits for the answer. Texts are UTF-8, exactly
  // as the program words them.
  virtual Answer message(std::string_view text, std::string_view caption, Buttons buttons,
                         Icon icon) = 0;

  // An OK message with details the person can open under it ("詳細"): a run's outcome with the
  // photos each of its lines was about. Where nothing can be opened, the text alone is shown.
  virtual void report(std::string_view text, std::string_view caption,
                      std::string_view /*details*/) {
    (void)message(text, caption, Buttons::Ok, Icon::None);
  }

  // Lets pending window events (the abort button, repaints, drops) run.
  virtual void pumpEvents() {}
  // Called on a run's worker threads whenever the work on `photo` would let events run; a
  // screen has nothing to do there (a test may stand in for a failure of that photo's work).
  virtual void workerEvents(std::string_view /*photo*/) {}
  virtual void setBusyCursor(bool /*busy*/) {}
  virtual void setStatusText(int /*panel*/, std::string_view /*text*/) {}
  virtual void setProgress(int /*percent*/) {}
  virtual void showPicture(PictureTarget /*target*/, const WorkImage& /*picture*/) {}
  // Whether pictures handed to showPicture() are seen: where they are not (a terminal), they
  // need not be made.
  virtual bool showsPictures() const { return true; }

  // The folder browser (starting at `start` where that is a folder, else at the home
  // folder) and the file dialogs; nothing when the user cancels.
  virtual std::optional<std::string> chooseFolder(const std::string& /*start*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> chooseFile(const FileDialog& /*dialog*/) {
    return std::nullopt;
  }
};

// A host that says nothing and answers every question with No: for work
// that must never ask anybody.
class SilentHost final : public Host {
 public:
  Answer message(std::string_view, std::string_view, Buttons buttons, Icon) override {
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  }
};

}  // namespace kov
