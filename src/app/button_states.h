#pragma once
// Which tool-bar buttons of the main window can be pressed. The window shows
// this model; the commands change it.

namespace kov {

struct ButtonStates {
  // Enabled once a photo folder gave a first photo that loads.
  bool processing = false;
  // Enabled unless a processing command runs.
  bool commands = true;
  // "中断", "終了(&C)" and the two browse buttons are always enabled.

  bool highQualityPreview() const { return processing; }  // "高画質プレビュー" BitBtn8
  bool onePhoto() const { return processing; }            // "１枚実行" BitBtn3
  bool skip() const { return processing; }                // "スキップ" BitBtn11
  bool wholeFolder() const { return processing; }         // "一括実行" BitBtn12
  bool newWork() const { return commands; }               // "新規作成" BitBtn5
  bool choosePhotos() const { return commands; }          // "写真選択" BitBtn6
  bool chooseFrame() const { return commands; }           // "枠選択" BitBtn7
  bool frameSettings() const { return commands; }         // "設定" BitBtn16
};

inline void enableProcessingButtons(ButtonStates& b) { b.processing = true; }
inline void disableProcessingButtons(ButtonStates& b) { b.processing = false; }
// While a processing command runs: all eight disabled.
inline void lockCommandButtons(ButtonStates& b) {
  b.processing = false;
  b.commands = false;
}
// At its end all eight are enabled again, the processing buttons included.
inline void unlockCommandButtons(ButtonStates& b) {
  b.processing = true;
  b.commands = true;
}

}  // namespace kov
