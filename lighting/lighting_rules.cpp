/*
 * Runs the lighting page of the keyboard tool. Handlers on the UI thread change the data-store row
 * of the current profile and mode (`profile_`, `mode_`), then queue worker tasks. The worker
 * routines read that row again and send the model family's light command or colour frames through
 * the HID. Two flags carry state between sends. `mode_sent_` is cleared whenever the mode must be
 * selected again and set once a light command goes through. `begin_colours_` is set when
 * FR_BEGIN_COLOURS must lead the colours and cleared only after a sent sequence carried it.
 * `SelectLightMode` sets `mode_` and `caps_`, which every handler and routine reads. The live
 * picture and sources are guarded by `live_lock_`.
 */
#include "lighting/lighting_rules.h"

#include <cwchar>

#include "device/clock.h"
#include "device/keyboard_hid.h"
#include "device/keyboard_model.h"
#include "lighting/default_key_lights.h"
#include "lighting/light_maths.h"
#include "protocol/command_family.h"
#include "protocol/commands_framed.h"
#include "store/data_store.h"

namespace {

// The pause between the per-key picture mode and its painting flag.
constexpr int kPerKeyPreviewPauseMs = 10;

// Fallback for `Model` when no model callback is given; being static, the returned reference stays
// valid for the caller.
const KeyboardModel& EmptyModel() {
  static const KeyboardModel model;
  return model;
}

// Copies the stored row into the light command's parameters; `perKey` comes from the
// LIGHT_CAP_PER_KEY bit of the row's capabilities.
LightParams ParamsOf(const LightData& row) {
  LightParams params;
  params.mode = row.mode;
  params.brightness = row.brightness;
  params.speed = row.speed;
  params.direction = row.direction;
  params.colorful = row.colorful;
  params.colorindex = row.colorindex;
  params.colorValue = static_cast<uint32_t>(row.color_value);
  params.perKey = (row.config_func & LIGHT_CAP_PER_KEY) != 0;
  return params;
}

// Compares each report with a freshly built FR_BEGIN_COLOURS; `SendColours` uses the answer to
// decide whether the begin flag may be cleared.
bool CarriesBeginColours(const ReportSequence& reports) {
  const OutgoingReport begin = FrBeginColours();
  for (const OutgoingReport& report : reports)
    if (report == begin) return true;
  return false;
}

// Reads a row's name as a decimal text number, so L"1200" gives 1200; a name without leading
// digits gives 0.
int NameId(const std::wstring& name) {
  return static_cast<int>(std::wcstol(name.c_str(), nullptr, 10));
}

}  // namespace

LightingRules::LightingRules(LightingDeps deps) : deps_(std::move(deps)) {}

// The lambdas capture `this`, so these rules must outlive every task registered here.
void LightingRules::RegisterTasks(
    const std::function<void(LightTask, std::function<void()>)>& add) {
  add(LightTask::kSendLight, [this] { SendLightEffect(); });
  add(LightTask::kSendKeyColours, [this] { SendStoredKeyColours(); });
}

const KeyboardModel& LightingRules::Model() const {
  // An unset model callback yields the empty model, whose `device_type` and mode list are
  // default-constructed.
  return deps_.model ? deps_.model() : EmptyModel();
}

int LightingRules::DeviceType() const { return Model().device_type; }

std::optional<LightData> LightingRules::CurrentRow() {
  LightData row;
  // Reads the row of the current profile and mode; no row gives nullopt, and callers then do
  // nothing.
  if (!deps_.store.GetLight(profile_, mode_, row)) return std::nullopt;
  return row;
}

// Read-modify-write of the whole row; false when the row is missing or the update fails, and
// callers queue a send only on true.
bool LightingRules::Store(const std::function<void(LightData&)>& change) {
  std::optional<LightData> row = CurrentRow();
  if (!row) return false;
  change(*row);
  return deps_.store.UpdateLight(profile_, mode_, *row);
}

// Queues a light send with `true` as the second argument, unlike the colour paths that pass
// `false`.
void LightingRules::QueueIfIdle() { deps_.view.QueueTask(LightTask::kSendLight, true); }

// ---- page ----

void LightingRules::SetProfile(int profile) {
  // Non-positive profiles are ignored: neither `profile_` nor the page changes.
  if (profile <= 0) return;
  profile_ = profile;
  RefreshLightModes();
}

void LightingRules::EnsureDefaultLights() {
  // Defaults are added only to a profile with no rows at all, one per model light mode, so a
  // profile's existing rows are never overwritten.
  if (deps_.store.CountLights(profile_) >= 1) return;
  const KeyboardModel& model = Model();
  for (const LightModeDescriptor& mode : model.lightModes)
    deps_.store.AddLight(DefaultLightRow(model, mode, profile_));
  deps_.store.SetActiveLight(profile_, model.defaultLightMode);
}

void LightingRules::RefreshLightModes() {
  // Rows are made first so that the list and the selection below can find them.
  EnsureDefaultLights();
  ListLightModes();
  SelectLightMode(deps_.store.GetActiveLightMode(profile_));
}

void LightingRules::ListLightModes() {
  std::vector<LightData> rows;
  deps_.store.LoadLights(profile_, rows);
  std::vector<LightModeItem> items;
  items.reserve(rows.size());
  for (const LightData& row : rows)
    items.push_back({row.mode, deps_.text ? deps_.text(NameId(row.name)) : row.name});
  deps_.view.ShowModes(items, deps_.store.GetActiveLightMode(profile_));
}

void LightingRules::OnLightingTabShown() {
  // Music and screen modes are fed by `LiveLightingCycle`, so no light command is queued for them
  // here.
  if (caps_ & (LIGHT_CAP_MUSIC | LIGHT_CAP_SCREEN)) return;
  std::optional<LightData> row = CurrentRow();
  if (!row) return;
  // Clearing the flag makes the next `SendLightEffect` select the mode on the keyboard again.
  mode_sent_ = false;
  deps_.view.QueueTask(LightTask::kSendLight, false);
}

bool LightingRules::SelectLightMode(int mode) {
  LightData row;
  if (!deps_.store.GetLight(profile_, mode, row)) return false;
  LightView& view = deps_.view;
  const int caps = row.config_func;
  // `mode_` and `caps_` change before any view call, so handlers fired by these calls already see
  // the new mode.
  mode_ = mode;
  caps_ = caps;
  deps_.store.SetActiveLight(profile_, mode);
  view.SetPreviewMode(kPreviewEffect);

  const bool brightness = caps & LIGHT_CAP_BRIGHTNESS;
  // Hidden controls get 0 rather than the stored value.
  view.ShowBrightness(brightness, brightness ? row.brightness : 0);
  const bool speed = caps & LIGHT_CAP_SPEED;
  view.ShowSpeed(speed, speed ? row.speed : 0);
  if (speed) view.SetPreviewSpeed(row.speed);
  view.ShowDirection(DirectionButtons(caps, row.direction));

  const uint32_t colour = static_cast<uint32_t>(row.color_value);
  const bool custom = caps & LIGHT_CAP_CUSTOM_COLOUR;
  view.ShowCustomColour(custom);
  view.ShowColourful(custom);
  if (custom) {
    view.SetCustomColour(colour);
    view.SetColourfulChecked(row.colorful == 1);
    view.SetPreviewColour(row.colorful == 1, colour);
  }
  const bool palette = caps & LIGHT_CAP_PALETTE;
  view.ShowPalette(palette);
  // A colourful row shows the default light colour in the channels instead of its stored colour.
  if (palette) view.ShowChannels(row.colorful == 1 ? kDefaultLightColour : colour);
  view.ShowPresets(caps & LIGHT_CAP_COLOURS, row.colorindex);
  view.ShowGradients(caps & LIGHT_CAP_GRADIENTS, row.colorindex);

  // Per-key modes switch the preview to the picture, pause briefly, then turn painting on; the
  // brush, palette and channels all start from the row's colour, and the picture gets the stored
  // key set.
  if (caps & LIGHT_CAP_PER_KEY) {
    view.SetPreviewMode(kPreviewPerKey);
    if (deps_.clock) deps_.clock->SleepMs(kPerKeyPreviewPauseMs);
    view.SetPainting(true);
    view.SetPreviewColour(false, 0);
    view.ShowApply(true);
    view.SetKeyColours(StoredKeyColours());
    view.ShowCustomColour(true);
    view.SetCustomColour(colour);
    view.ShowPalette(true);
    view.ShowChannels(colour);
    view.SetBrush(colour);
  } else {
    view.SetPainting(false);
    view.ShowApply(false);
  }

  const bool music = caps & LIGHT_CAP_MUSIC;
  // Report7 shows the long music control set and hides the short one; every other family does the
  // reverse.
  const bool longSet = FamilyOf(DeviceType()).family == CommandFamily::Report7;
  view.ShowMusicControls(longSet ? MusicControlSet::kShort : MusicControlSet::kLong, false);
  view.ShowMusicControls(longSet ? MusicControlSet::kLong : MusicControlSet::kShort, music);
  // Only non-Report7 families get the live preview here; for Report7 it is set in `OnModeClicked`
  // after `MusicModeChosen`.
  const bool musicPreview = music && !longSet;
  if (musicPreview) view.SetPreviewMode(kPreviewLive);
  music_preview_ = musicPreview;
  const bool screen = caps & LIGHT_CAP_SCREEN;
  if (screen) view.SetPreviewMode(kPreviewLive);
  screen_preview_ = screen;
  return true;
}

// ---- controls ----

bool LightingRules::OnControl(unsigned id, unsigned event, int64_t value) {
  const bool click = event == kLightEventClick;
  // The low 24 bits of `value`, used only by the palette and the default-colour buttons.
  const uint32_t colour = static_cast<uint32_t>(value) & 0xFFFFFF;
  switch (id) {
    case kLightModeList:
      if (click) OnModeClicked(static_cast<int>(value));
      return true;
    case kLightKeyboard: OnPictureEvent(event); return true;
    case kLightBrightness:
      if (click) OnBrightness(static_cast<int>(value));
      return true;
    case kLightSpeed:
      if (click) OnSpeed(static_cast<int>(value));
      return true;
    case kLightLeft:
    case kLightRight:
    case kLightUp:
    case kLightDown: {
      // Indexed by `id - kLightLeft`, so 83 to 86 map to left, right, up and down, relying on the
      // enum's order.
      static constexpr DirectionButton kButtons[] = {DirectionButton::kLeft,
                                                     DirectionButton::kRight, DirectionButton::kUp,
                                                     DirectionButton::kDown};
      if (click) OnDirection(kButtons[id - kLightLeft]);
      return true;
    }
    case kLightApply:
      if (click) Apply();
      return true;
    case kLightColourful:
      if (click) OnColourfulClicked();
      return true;
    case kLightPalette:
      if (event == kLightEventPalette) OnPaletteColour(colour);
      return true;
    default: break;
  }
  // Buttons 88 to 95 give indices 0 to 7; the colourful button 95 is index 7.
  if (id >= kLightPresetFirst && id <= kLightPresetColourful) {
    if (click) OnPreset(static_cast<int>(id - kLightPresetFirst));
    return true;
  }
  if (id >= kLightGradientFirst && id <= kLightGradientLast) {
    if (click) OnGradient(static_cast<int>(id - kLightGradientFirst));
    return true;
  }
  // Sliders 115 to 117 are channels 0 to 2; the value is written to the matching edit first.
  if (id >= kLightChannelSliderFirst && id < kLightChannelSliderFirst + 3) {
    if (click)
      OnChannelSlider(static_cast<int>(id - kLightChannelSliderFirst), static_cast<int>(value));
    return true;
  }
  if (id >= kLightChannelEditFirst && id < kLightChannelEditFirst + 3) {
    // Edits act only when their editor closes, not on each keystroke.
    if (event == kLightEventEditDone)
      OnChannelEdited(static_cast<int>(id - kLightChannelEditFirst));
    return true;
  }
  if (id >= kLightDefaultColourFirst && id <= kLightDefaultColourLast) {
    if (click) OnDefaultColour(colour);
    return true;
  }
  // False tells the caller the notification was not one of this page's.
  return false;
}

void LightingRules::OnModeClicked(int mode) {
  if (!SelectLightMode(mode)) return;
  const int caps = caps_;
  // Per-key and plain modes reselect and queue a send. Music and screen modes queue nothing: they
  // only set `begin_colours_`, so the next live frame starts with FR_BEGIN_COLOURS.
  if (caps & LIGHT_CAP_PER_KEY) {
    mode_sent_ = false;
    deps_.view.QueueTask(LightTask::kSendLight, true);
  } else if (caps & LIGHT_CAP_MUSIC) {
    if (FamilyOf(DeviceType()).family == CommandFamily::Report7) {
      deps_.view.MusicModeChosen();
      deps_.view.SetPreviewMode(kPreviewLive);
    }
    begin_colours_ = true;
  } else if (caps & LIGHT_CAP_SCREEN) {
    begin_colours_ = true;
  } else {
    mode_sent_ = false;
    deps_.view.QueueTask(LightTask::kSendLight, true);
  }
}

void LightingRules::OnBrightness(int position) {
  if (Store([position](LightData& row) { row.brightness = position; })) QueueIfIdle();
}

void LightingRules::OnSpeed(int position) {
  // The preview follows the slider even when storing fails.
  deps_.view.SetPreviewSpeed(position);
  if (Store([position](LightData& row) { row.speed = position; })) QueueIfIdle();
}

void LightingRules::OnDirection(DirectionButton button) {
  // The stored direction value depends on the device type, not only on the button.
  const int value = DirectionValue(DeviceType(), button);
  if (Store([value](LightData& row) { row.direction = value; })) QueueIfIdle();
}

void LightingRules::OnPreset(int index) {
  if (Store([index](LightData& row) { row.colorindex = index; })) QueueIfIdle();
}

void LightingRules::OnGradient(int index) {
  if (Store([index](LightData& row) { row.colorindex = index; })) QueueIfIdle();
}

void LightingRules::Apply() {
  // Only framed keyboards take FR_APPLY; it is sent directly from the calling thread, without the
  // worker.
  if (FamilyOf(DeviceType()).family != CommandFamily::Framed) return;
  deps_.hid.Send(FrApply());
}

// Argument 2 resets an unchecked box to the default light colour; `UncheckColourful` passes 0 to
// keep the row's colour.
void LightingRules::OnColourfulClicked() { ColourfulChange(2); }

void LightingRules::OnPaletteColour(uint32_t colour) {
  deps_.view.ShowChannels(colour);
  ApplyLightColour(colour);
  UncheckColourful();
}

void LightingRules::OnChannelSlider(int channel, int value) {
  deps_.view.SetChannelText(channel, std::to_wstring(value));
  ChannelsChanged();
}

void LightingRules::OnChannelEdited(int channel) {
  // When the typed text was out of range or malformed, `rewrite` puts the clamped number back into
  // the edit; the slider always follows.
  const ChannelValue value = ClampChannel(deps_.view.ChannelText(channel));
  if (value.rewrite) deps_.view.SetChannelText(channel, std::to_wstring(value.value));
  deps_.view.SetChannelSlider(channel, value.value);
  ChannelsChanged();
}

void LightingRules::OnDefaultColour(uint32_t colour) { OnPaletteColour(colour); }

void LightingRules::ChannelsChanged() {
  const LightView& view = deps_.view;
  ApplyLightColour(ColourFromEdits(view.ChannelText(0), view.ChannelText(1), view.ChannelText(2)));
  UncheckColourful();
}

void LightingRules::UncheckColourful() {
  // Clears the box first, so `ColourfulChange` reads it as unchecked and stores `colorful` 0 with
  // the colour just applied.
  if (!deps_.view.ColourfulChecked()) return;
  deps_.view.SetColourfulChecked(false);
  ColourfulChange(0);
}

void LightingRules::OnPictureEvent(unsigned event) {
  // Clicks, paints and frames of the picture each save the whole key set, but only in per-key
  // modes.
  if (!(caps_ & LIGHT_CAP_PER_KEY)) return;
  if (event == kLightEventClick || event == kLightEventPicturePaint ||
      event == kLightEventPictureFrame)
    SaveKeyColours();
}

void LightingRules::ApplyLightColour(uint32_t colour) {
  deps_.view.SetCustomColour(colour);
  const auto store = [colour](LightData& row) { row.color_value = static_cast<int32_t>(colour); };
  // Per-key modes only store the colour as the brush; the keys carry their own colours, so no
  // light send is queued.
  if (caps_ & LIGHT_CAP_PER_KEY) {
    deps_.view.SetBrush(colour);
    Store(store);
    return;
  }
  deps_.view.SetPreviewColour(false, colour);
  // A drag notifies at every move: one waiting send carries the last colour.
  if (Store(store)) deps_.view.QueueTask(LightTask::kSendLight, false);
}

// Example: unchecking the box by a click gives `argument` 2, so the channels and the row take
// `kDefaultLightColour` and the row is stored with `colorful` 0. Checking the box keeps the row's
// colour and stores `colorful` 1.
void LightingRules::ColourfulChange(int argument) {
  std::optional<LightData> row = CurrentRow();
  if (!row) return;
  const bool colourful = deps_.view.ColourfulChecked();
  uint32_t colour = static_cast<uint32_t>(row->color_value);
  if (!colourful) {
    if (argument == 2) colour = kDefaultLightColour;
    deps_.view.ShowChannels(colour);
    ApplyLightColour(colour);
  }
  if (!(caps_ & LIGHT_CAP_PER_KEY)) deps_.view.SetPreviewColour(colourful, colour);
  if (Store([colourful, colour](LightData& stored) {
        stored.colorful = colourful ? 1 : 0;
        stored.color_value = static_cast<int32_t>(colour);
      }))
    deps_.view.QueueTask(LightTask::kSendLight, false);
}

void LightingRules::SaveKeyColours() {
  std::vector<KeyLightData> rows;
  // Every picture key becomes a row of the current profile under KEY_LIGHT_SET_ID.
  for (const KeyColour& key : deps_.view.KeyColours()) {
    KeyLightData row;
    row.profile = profile_;
    row.light_id = KEY_LIGHT_SET_ID;
    row.key_code = key.keyCode;
    row.key_rgb = static_cast<int32_t>(key.colour);
    rows.push_back(row);
  }
  // One transaction: a failed save keeps the set that was there.
  deps_.store.ReplaceKeyLights(rows);
  deps_.view.QueueTask(LightTask::kSendKeyColours, true);
}

// ---- worker routines ----

std::vector<KeyColour> LightingRules::StoredKeyColours() {
  // Loads the set by KEY_LIGHT_SET_ID and turns the signed stored RGB back into unsigned colours.
  std::vector<KeyLightData> lights;
  deps_.store.LoadKeyLights(KEY_LIGHT_SET_ID, lights);
  std::vector<KeyColour> keys;
  keys.reserve(lights.size());
  for (const KeyLightData& light : lights)
    keys.push_back({light.key_code, static_cast<uint32_t>(light.key_rgb)});
  return keys;
}

ColourTable LightingRules::StoredColourTable() {
  // Maps key codes to the model's light indices.
  return BuildColourTable(StoredKeyColours(), Model().lightIndexByCode);
}

bool LightingRules::SendColours(const ReportSequence& reports, bool begin) {
  // An empty sequence counts as sent and leaves the begin flag as it was.
  if (reports.empty()) return true;
  const bool sent = deps_.hid.SendSequence(reports);
  // Only a begin that reached the keyboard is done with; otherwise the next upload begins.
  if (sent && begin && CarriesBeginColours(reports)) begin_colours_ = false;
  return sent;
}

void LightingRules::SendLightEffect() {
  std::optional<LightData> row = CurrentRow();
  if (!row) return;
  const int deviceType = DeviceType();
  const CommandFamilyRecord& family = FamilyOf(deviceType);
  if (family.family == CommandFamily::None) return;
  // Only the framed family gets the stored per-key colours inside the light command; the others
  // get an empty table.
  const ColourTable table =
      family.family == CommandFamily::Framed ? StoredColourTable() : ColourTable();
  // Both flags are read once, so the command and the flag updates after it agree even if the UI
  // thread changes them meanwhile.
  const bool modeSent = mode_sent_;
  const bool begin = begin_colours_;
  const ReportSequence reports =
      LightCommand(deviceType, deps_.hid.ConnectionMode(), ParamsOf(*row), modeSent, table, begin);
  // The mode counts as selected only once the keyboard took it.
  if (SendColours(reports, begin)) mode_sent_ = true;
}

void LightingRules::SendStoredKeyColours() {
  // Colour frames go to the families that take live frames (they share the format).
  if (!FamilyOf(DeviceType()).streams_live_colours) return;
  // Stored frames pass `true` to `FrColourFrame`, live frames pass `false`.
  const bool begin = begin_colours_;
  SendColours(FrColourFrame(StoredColourTable(), true, begin), begin);
}

bool LightingRules::Resync() {
  std::optional<LightData> row = CurrentRow();
  // A profile without a row for its mode has nothing to resync and counts as success.
  if (!row) return true;
  // The keyboard lost the mode it was told: it is selected again.
  mode_sent_ = false;
  begin_colours_ = true;
  SendLightEffect();
  const CommandFamilyRecord& family = FamilyOf(DeviceType());
  if (family.family == CommandFamily::None) return true;
  const bool selected = mode_sent_;
  // The framed light command carries the per-key colours itself.
  if (!(row->config_func & LIGHT_CAP_PER_KEY) || family.family == CommandFamily::Framed ||
      !family.streams_live_colours)
    return selected;
  // Read after `SendLightEffect`: if that send already carried FR_BEGIN_COLOURS, this frame does
  // not repeat it.
  const bool begin = begin_colours_;
  return SendColours(FrColourFrame(StoredColourTable(), true, begin), begin) && selected;
}

bool LightingRules::SendLiveColours(const std::vector<KeyColour>& keys) {
  // Families without live colour frames report success.
  if (!FamilyOf(DeviceType()).streams_live_colours) return true;  // nothing to send
  const bool begin = begin_colours_;
  return SendColours(FrColourFrame(BuildColourTable(keys, Model().lightIndexByCode), false, begin),
                     begin);
}

void LightingRules::LiveLightingCycle() {
  const int caps = caps_;
  // The capability check runs before taking the lock; when both bits are set, the music source
  // wins.
  if (!(caps & (LIGHT_CAP_MUSIC | LIGHT_CAP_SCREEN))) return;
  std::lock_guard guard(live_lock_);
  LiveColourSource* source = (caps & LIGHT_CAP_MUSIC) ? music_ : screen_;
  if (!picture_) return;
  // Without a source, the picture's current colours are still sent.
  if (source) source->DrawLiveColours(*picture_);
  SendLiveColours(picture_->KeyColours());
}

void LightingRules::SetLivePicture(LivePicture* picture) {
  // Each setter takes the lock, so a cycle never sees a pointer change while it draws and sends.
  std::lock_guard guard(live_lock_);
  picture_ = picture;
}

void LightingRules::SetMusicSource(LiveColourSource* source) {
  std::lock_guard guard(live_lock_);
  music_ = source;
}

void LightingRules::SetScreenSource(LiveColourSource* source) {
  std::lock_guard guard(live_lock_);
  screen_ = source;
}
