#pragma once
// The lighting page (tab item 3, page panel 52): the mode list, the keyboard picture with
// the effect preview and per-key painting, the brightness, speed and direction settings, the
// preset colours and gradients, the custom colour with its colourful box, and the palette
// with its channel sliders, edits and default colours. The rules live in LightingRules; the
// page turns its controls' notifications into their calls and shows what they ask for as
// their LightView. The worker reaches the picture through Live() to draw live colours.
#include <memory>
#include <string>
#include <vector>

#include "app/pages/page.h"
#include "app/pages/page_picture.h"
#include "lighting/light_view.h"
#include "tessel/core/native_messages.h"

class CArea;
class CCheckButton;
class CColorButton;
class CRadioButton;
class CirclePalette;
class DListBox;
class KeyboardCtrl;
class LightingRules;
class MButton;
class MDialog;
class MEdit;
class MImageList;
class MSlider;
class MText;
class WorkerTaskQueue;

class LightPage final : public Page, public LightView {
 public:
  explicit LightPage(WorkerTaskQueue& queue);
  ~LightPage() override;

  // The rules the page's controls drive; set before the window is created.
  void SetRules(LightingRules* rules) { rules_ = rules; }
  // The keyboard picture as the worker draws live colours on it.
  LivePicture& Live();
  // The sliders' maxima from the layout file.
  void SetSliderMaxima(int brightnessMax, int speedMax);

  // ---- Page ----
  void Build(MDialog& dialog, MTabLayout& layout) override;
  void Layout(const MRect& area) override;
  std::vector<PageRoute> Routes() const override;
  bool OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void ApplyLanguage() override;

  // ---- the keyboard picture, as the description files give it ----
  void ClearPicture();
  void SetPicture(const std::wstring& image, int width, int height);
  void AddPictureKey(const LayoutKey& key);

  // ---- LightView ----
  void ShowModes(const std::vector<LightModeItem>& items, int selectedMode) override;
  void SetPreviewMode(int mode) override;
  void SetPreviewSpeed(int speed) override;
  void SetPreviewColour(bool colourful, uint32_t colour) override;
  void SetPainting(bool painting) override;
  void SetBrush(uint32_t colour) override;
  void SetKeyColours(const std::vector<KeyColour>& keys) override;
  std::vector<KeyColour> KeyColours() const override;
  void ShowBrightness(bool shown, int position) override;
  void ShowSpeed(bool shown, int position) override;
  void ShowDirection(const DirectionShown& direction) override;
  void ShowApply(bool shown) override;
  void ShowCustomColour(bool shown) override;
  void SetCustomColour(uint32_t colour) override;
  void ShowColourful(bool shown) override;
  void SetColourfulChecked(bool checked) override;
  bool ColourfulChecked() const override;
  void ShowPalette(bool shown) override;
  void ShowChannels(uint32_t colour) override;
  std::wstring ChannelText(int channel) const override;
  void SetChannelText(int channel, const std::wstring& text) override;
  void SetChannelSlider(int channel, int value) override;
  void ShowPresets(bool shown, int checked) override;
  void ShowGradients(bool shown, int checked) override;
  void ShowMusicControls(MusicControlSet set, bool shown) override;
  bool QueueTask(LightTask task, bool waitDialog) override;

  // For tests and the describe command.
  KeyboardCtrl* Keyboard() const { return keyboard_; }

 private:
  class LiveKeys;
  HWND Window() const;
  void Show(unsigned id, bool shown);
  void RebuildKeys();

  WorkerTaskQueue& queue_;
  LightingRules* rules_ = nullptr;
  MDialog* dialog_ = nullptr;
  DListBox* list_ = nullptr;
  std::unique_ptr<MImageList> list_icons_;
  KeyboardCtrl* keyboard_ = nullptr;
  std::unique_ptr<LiveKeys> live_;
  MSlider* brightness_ = nullptr;
  MSlider* speed_ = nullptr;
  CRadioButton* directions_[4] = {};
  MButton* apply_ = nullptr;
  CColorButton* presets_[8] = {};
  CColorButton* gradients_[8] = {};
  CColorButton* custom_ = nullptr;
  CCheckButton* colourful_ = nullptr;
  CirclePalette* palette_ = nullptr;
  MSlider* channel_sliders_[3] = {};
  MEdit* channel_edits_[3] = {};
  CColorButton* defaults_[8] = {};
  int brightness_max_ = 4;
  int speed_max_ = 4;
  PagePicture picture_;
};
