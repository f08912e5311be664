#pragma once
// The rules of the lighting page on plain state: the mode list of the current profile (a
// profile without lighting rows gets the model's defaults), the choice of a mode and what
// the page then shows, the handlers of the page's controls, the per-key colour set, and the
// worker routines that bring the keyboard in line with the database: the light command of
// the model's family, the stored per-key colours and the live colours of music and screen
// lighting.
//
// UI calls run on the UI thread and only write the database and ask for worker tasks; the
// routines (SendLightEffect, SendStoredKeyColours, LiveLightingCycle) run on the worker and
// read the database again, so a waiting send always carries the latest state. The state the
// two threads share (profile, mode, caps and the two send flags) is atomic.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lighting/light_view.h"
#include "protocol/colour_table.h"
#include "store/records.h"

class Clock;
class DataStore;
class KeyboardHid;
struct KeyboardModel;

// Control ids of the lighting page.
enum LightControl : unsigned {
  kLightBackground = 74,
  kLightModeList = 75,
  kLightKeyboard = 76,
  kLightSettingsArea = 77,
  kLightBrightnessLabel = 78,
  kLightBrightness = 79,
  kLightSpeedLabel = 80,
  kLightSpeed = 81,
  kLightDirectionLabel = 82,
  kLightLeft = 83,
  kLightRight = 84,
  kLightUp = 85,
  kLightDown = 86,
  kLightPresetLabel = 87,
  kLightPresetFirst = 88,  // 88-94 the colours, 95 colourful
  kLightPresetColourful = 95,
  kLightGradientLabel = 96,
  kLightGradientFirst = 97,  // 97-104
  kLightGradientLast = 104,
  kLightApply = 106,
  kLightCustomColour = 107,
  kLightColourful = 108,
  kLightPaletteLabel = 109,
  kLightPaletteArea = 110,
  kLightPalette = 111,
  kLightChannelLabelFirst = 112,   // 112-114
  kLightChannelSliderFirst = 115,  // 115-117 red, green, blue
  kLightChannelEditFirst = 118,    // 118-120
  kLightDefaultColourFirst = 121,  // 121-128
  kLightDefaultColourLast = 128,
};

// Event types of the controls' notifications the page acts on.
inline constexpr unsigned kLightEventClick = 2;
inline constexpr unsigned kLightEventPicturePaint = 5;
inline constexpr unsigned kLightEventPictureFrame = 24;
// An edit is done when its editor closes (Enter, or the focus left it): typing itself sends
// nothing, so keys typed while a send has the window disabled are never lost half way.
inline constexpr unsigned kLightEventEditDone = 29;
inline constexpr unsigned kLightEventPalette = 27;

// Language texts (section "KB.DIALOG") of the page.
namespace lighttext {
inline constexpr int kBrightness = 1150;
inline constexpr int kSpeed = 1151;
inline constexpr int kDirection = 1152;
inline constexpr int kApply = 1153;
inline constexpr int kColour = 1154;
inline constexpr int kColourful = 1155;
inline constexpr int kPalette = 1156;
inline constexpr int kGradient = 1157;
}  // namespace lighttext

// The preset colours of buttons 88-94 and the default colours of 121-128 (0x00BBGGRR).
inline constexpr uint32_t kPresetColours[7] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                               0xFF00FF, 0xFFFF00, 0xFFFFFF};
inline constexpr uint32_t kDefaultColours[8] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
                                                0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

struct LightingDeps {
  DataStore& store;
  KeyboardHid& hid;
  LightView& view;
  // The selected model's description (modes, defaults, light indices, device_type). Read
  // from both threads, as the key rules read it.
  std::function<const KeyboardModel&()> model;
  // A language text of section "KB.DIALOG" by number (the modes' names).
  std::function<std::wstring(int)> text;
  // Times the short pause of the per-key mode on the UI thread.
  Clock* clock = nullptr;
};

class LightingRules {
 public:
  explicit LightingRules(LightingDeps deps);

  // Registers the two worker routines; `add` binds a task to its routine.
  void RegisterTasks(const std::function<void(LightTask, std::function<void()>)>& add);

  // ---- page ----
  // Makes `profile` current and loads its modes (a profile without rows gets the defaults).
  // Run when the current profile changes and by page loading.
  void SetProfile(int profile);
  // The current profile's rows (made when missing), the mode list, the active mode chosen.
  void RefreshLightModes();
  // The mode list of the current profile as stored (no rows are made), the current mode
  // selected; for a change of language.
  void ListLightModes();
  // The lighting tab came into view: the active mode is sent again (live modes stream
  // instead).
  void OnLightingTabShown();
  // Gives the current profile the model's rows when it has none; the default mode active.
  void EnsureDefaultLights();
  // Shows the page for `mode` of the current profile; false when it has no row.
  bool SelectLightMode(int mode);

  // ---- controls ----
  // A notification of one of the page's controls; `value` is what the control holds: a
  // slider's position, the palette's or a default button's colour, the checkbox state, or
  // the mode list's item data. Answers whether the notification was one of the page's.
  bool OnControl(unsigned id, unsigned event, int64_t value);
  // The handlers the table calls.
  void OnModeClicked(int mode);
  void OnBrightness(int position);
  void OnSpeed(int position);
  void OnDirection(DirectionButton button);
  void OnPreset(int index);
  void OnGradient(int index);
  // Button 106: FR_APPLY from the UI thread (framed keyboards).
  void Apply();
  // The colourful checkbox was clicked (its state is the view's).
  void OnColourfulClicked();
  void OnPaletteColour(uint32_t colour);
  void OnChannelSlider(int channel, int value);
  void OnChannelEdited(int channel);
  void OnDefaultColour(uint32_t colour);
  void OnPictureEvent(unsigned event);

  // The custom colour button, the brush or the preview, then the row; a send for modes that
  // are not per-key.
  void ApplyLightColour(uint32_t colour);
  // Replaces the per-key colour set with the picture's keys and sends it.
  void SaveKeyColours();

  // ---- worker routines ----
  // The light command of the family for the current profile's current mode.
  void SendLightEffect();
  // The stored per-key colours (families that take colour frames).
  void SendStoredKeyColours();
  // Both, for a keyboard that came back (resume, re-plug): the active mode and then the
  // per-key colours. Answers whether everything that was sent reached the keyboard.
  bool Resync();
  // The worker's idle cycle on the lighting page: a music or screen mode has its source
  // paint the picture and the picture's colours go to the keyboard.
  void LiveLightingCycle();
  // The picture's colours as a live frame (FR_BEGIN_COLOURS first when asked for).
  bool SendLiveColours(const std::vector<KeyColour>& keys);

  // ---- live colours ----
  void SetLivePicture(LivePicture* picture);
  void SetMusicSource(LiveColourSource* source);
  void SetScreenSource(LiveColourSource* source);

  // ---- state ----
  int CurrentProfile() const { return profile_; }
  int CurrentMode() const { return mode_; }
  int CurrentCaps() const { return caps_; }
  bool ModeSent() const { return mode_sent_; }
  bool BeginColoursPending() const { return begin_colours_; }
  bool MusicPreview() const { return music_preview_; }
  bool ScreenPreview() const { return screen_preview_; }
  // The stored per-key colours as the keyboard gets them.
  ColourTable StoredColourTable();

 private:
  const KeyboardModel& Model() const;
  int DeviceType() const;
  std::optional<LightData> CurrentRow();
  // The stored per-key colour set.
  std::vector<KeyColour> StoredKeyColours();
  // Changes the current mode's row; false when it is missing.
  bool Store(const std::function<void(LightData&)>& change);
  void QueueIfIdle();
  void UncheckColourful();
  void ColourfulChange(int argument);
  void ChannelsChanged();
  // Sends and clears the begin-colours flag when the sequence carried FR_BEGIN_COLOURS.
  bool SendColours(const std::vector<struct OutgoingReport>& reports, bool begin);

  LightingDeps deps_;
  std::atomic<int> profile_{1};
  std::atomic<int> mode_{0};
  std::atomic<int> caps_{0};
  std::atomic<bool> mode_sent_{false};
  std::atomic<bool> begin_colours_{true};
  std::atomic<bool> music_preview_{false};
  std::atomic<bool> screen_preview_{false};

  std::mutex live_lock_;  // the picture and the sources
  LivePicture* picture_ = nullptr;
  LiveColourSource* music_ = nullptr;
  LiveColourSource* screen_ = nullptr;
};
