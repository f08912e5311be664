#pragma once
// What the lighting page shows, as the lighting rules ask for it, and the two seams of the
// live colours: the keyboard picture as the worker reaches it and the sources (music,
// screen) that paint it. The main window implements LightView over its controls on the UI
// thread; LivePicture is called from the worker and must be safe there.
#include <cstdint>
#include <string>
#include <vector>

// One mode of the mode list: its display name and its mode number (the item's data).
struct LightModeItem {
  int mode = 0;
  std::wstring text;
  bool operator==(const LightModeItem&) const = default;
};

// One key of the keyboard picture with its colour (0x00BBGGRR).
struct KeyColour {
  int keyCode = 0;
  uint32_t colour = 0;
  bool operator==(const KeyColour&) const = default;
};

// The direction buttons of the page.
enum class DirectionButton { kNone, kLeft, kRight, kUp, kDown };

// Which direction controls are on show and which button of the pair is checked.
struct DirectionShown {
  bool label = false;
  bool leftRight = false;
  bool upDown = false;
  DirectionButton checked = DirectionButton::kNone;
  bool operator==(const DirectionShown&) const = default;
};

// The picture's modes while the lighting page shows it.
inline constexpr int kPreviewEffect = 102;
inline constexpr int kPreviewPerKey = 103;
inline constexpr int kPreviewLive = 104;

// The worker tasks the lighting rules ask for; the app maps them onto its task codes.
enum class LightTask {
  kSendLight,       // the active mode of the current profile
  kSendKeyColours,  // the stored per-key colours
};

// The music controls of the page: the short set of most families, the long set of the
// report-7 family.
enum class MusicControlSet { kShort, kLong };

class LightView {
 public:
  virtual ~LightView() = default;

  // ---- mode list ----
  virtual void ShowModes(const std::vector<LightModeItem>& items, int selectedMode) = 0;

  // ---- keyboard picture ----
  virtual void SetPreviewMode(int mode) = 0;
  virtual void SetPreviewSpeed(int speed) = 0;
  // Every key white (colourful) or in the colour.
  virtual void SetPreviewColour(bool colourful, uint32_t colour) = 0;
  // Clicks and frame selections paint the keys (per-key mode) or not.
  virtual void SetPainting(bool painting) = 0;
  // The colour that clicks paint with.
  virtual void SetBrush(uint32_t colour) = 0;
  virtual void SetKeyColours(const std::vector<KeyColour>& keys) = 0;
  // Every key of the picture with its colour, in the picture's order.
  virtual std::vector<KeyColour> KeyColours() const = 0;

  // ---- settings ----
  // Label and slider; a hidden slider sits at 0.
  virtual void ShowBrightness(bool shown, int position) = 0;
  virtual void ShowSpeed(bool shown, int position) = 0;
  virtual void ShowDirection(const DirectionShown& direction) = 0;
  // The apply button of the per-key mode (shown enabled, or hidden).
  virtual void ShowApply(bool shown) = 0;

  // ---- colours ----
  // The custom colour button and the colourful checkbox.
  virtual void ShowCustomColour(bool shown) = 0;
  virtual void SetCustomColour(uint32_t colour) = 0;
  virtual void ShowColourful(bool shown) = 0;
  virtual void SetColourfulChecked(bool checked) = 0;
  virtual bool ColourfulChecked() const = 0;
  // The palette group: circle palette, R/G/B sliders and edits, default colours.
  virtual void ShowPalette(bool shown) = 0;
  // The three sliders and edits show the colour's channels.
  virtual void ShowChannels(uint32_t colour) = 0;
  // Channel 0 red, 1 green, 2 blue.
  virtual std::wstring ChannelText(int channel) const = 0;
  virtual void SetChannelText(int channel, const std::wstring& text) = 0;
  virtual void SetChannelSlider(int channel, int value) = 0;
  // Preset colours and gradients, with the button of `checked` (0-7) checked when shown.
  virtual void ShowPresets(bool shown, int checked) = 0;
  virtual void ShowGradients(bool shown, int checked) = 0;

  // ---- music ----
  virtual void ShowMusicControls(MusicControlSet set, bool shown) = 0;
  // A music mode was chosen on a keyboard whose music settings travel with the page (the
  // music page copies them).
  virtual void MusicModeChosen() {}

  // ---- work for the worker ----
  // Appends the task unless the same task already waits to be started (a waiting send reads
  // the database when it runs, so it carries this change too); with `waitDialog` the wait
  // dialog is shown over the window. Answers whether the task was appended.
  virtual bool QueueTask(LightTask task, bool waitDialog) = 0;
};

// The keyboard picture as the worker reaches it to draw and send live colours. Safe on any
// thread.
class LivePicture {
 public:
  virtual ~LivePicture() = default;
  virtual void SetKeyColour(int keyCode, uint32_t colour) = 0;
  virtual std::vector<KeyColour> KeyColours() const = 0;
};

// Paints live colours on the picture (music and screen lighting). Called on the worker.
class LiveColourSource {
 public:
  virtual ~LiveColourSource() = default;
  virtual void DrawLiveColours(LivePicture& picture) = 0;
};
