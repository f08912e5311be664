/*
 * Checks the live lighting cycle. In a music or screen mode, LiveLightingCycle has that mode's
 * colour source paint a LivePicture, then sends the picture's colours as framed live-colour
 * chunks. Outside a live mode, or with no picture set, nothing is sent; with no source, the
 * picture is sent as it stands. LockedPicture plays the keyboard picture and StepSource a source
 * that counts its frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "lighting/lighting_rules.h"
#include "lighting_rig.h"
#include "protocol/command_codes.h"

namespace {

// A picture of keys under one lock, as the keyboard picture is.
class LockedPicture : public LivePicture {
 public:
  // Every listed key starts at colour 0, and SetKeyColour ignores codes not in the list.
  explicit LockedPicture(const std::vector<int>& codes) {
    for (int code : codes) keys_.push_back({code, 0});
  }
  void SetKeyColour(int keyCode, uint32_t colour) override {
    std::lock_guard guard(lock_);
    for (KeyColour& key : keys_)
      if (key.keyCode == keyCode) key.colour = colour;
  }
  std::vector<KeyColour> KeyColours() const override {
    std::lock_guard guard(lock_);
    return keys_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<KeyColour> keys_;
};

// Paints every key a colour that changes each frame.
class StepSource : public LiveColourSource {
 public:
  // Each key gets keyCode * 0x010203 plus the frame count, so colours differ both by key and by
  // frame.
  void DrawLiveColours(LivePicture& picture) override {
    ++frames;
    for (const KeyColour& key : picture.KeyColours())
      picture.SetKeyColour(key.keyCode, static_cast<uint32_t>(key.keyCode * 0x010203 + frames));
  }
  int frames = 0;
};

// Returns key codes from 4 up to 4 + count - 1.
std::vector<int> Codes(int count) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) codes.push_back(4 + i);
  return codes;
}

}  // namespace

// Two cycles in music mode and one in screen mode make three frames, each sent as six chunks, 18
// in all for both families, with no stored-colour pause among them. Family 301 also counts the
// frames and ends holding the final picture laid out by the shared table builder, red first over
// 108 indices.
TEST(LiveColours, ALiveModesSourcePaintsThePictureAndTheKeyboardGetsItsColours) {
  for (int deviceType : {101, 301}) {
    LightingRig rig(deviceType);
    rig.model.lightModes.push_back({L"808", 9, LIGHT_CAP_MUSIC});
    rig.model.lightModes.push_back({L"809", 10, LIGHT_CAP_SCREEN});
    LockedPicture picture(Codes(100));
    StepSource music, screen;
    rig.rules->SetLivePicture(&picture);
    rig.rules->SetMusicSource(&music);
    rig.rules->SetScreenSource(&screen);
    rig.rules->RefreshLightModes();

    rig.rules->LiveLightingCycle();  // not a live mode: nothing
    EXPECT_EQ(music.frames + screen.frames, 0);
    EXPECT_TRUE(rig.Sent().empty());

    rig.rules->OnModeClicked(9);
    rig.rules->LiveLightingCycle();
    rig.rules->LiveLightingCycle();
    rig.rules->OnModeClicked(10);
    rig.rules->LiveLightingCycle();
    EXPECT_EQ(music.frames, 2);
    EXPECT_EQ(screen.frames, 1);

    // Live frames are framed whatever the family; the simulated opcode keyboard ignores them.
    int liveChunks = 0;
    for (const auto& wire : rig.Sent())
      liveChunks += wire.size() > 5 && wire[5] >= FR_LIVE_COLOURS && wire[5] < FR_LIVE_COLOURS + 6;
    EXPECT_EQ(liveChunks, 18) << deviceType;
    const std::vector<int> pauses = rig.sim.clock.Pauses();
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), PAUSE_FR_STORED_COLOURS_MS), 0);
    if (deviceType != 301) continue;
    const SimKeyboardState state = rig.State();
    EXPECT_EQ(state.liveFrames, 3);
    EXPECT_EQ(state.beginColours, 2);  // once after each live mode was chosen
    const ColourTable expected = BuildColourTable(picture.KeyColours(), rig.model.lightIndexByCode);
    for (int index = 0; index < 108; ++index) {
      const uint32_t colour = expected.Get(index);
      ASSERT_EQ(state.liveColours[3 * index], colour & 0xFF) << index;
      ASSERT_EQ(state.liveColours[3 * index + 1], (colour >> 8) & 0xFF) << index;
      ASSERT_EQ(state.liveColours[3 * index + 2], (colour >> 16) & 0xFF) << index;
    }
  }
}

TEST(LiveColours, WithoutAPictureOrSourceNothingBreaks) {
  LightingRig rig(301);
  rig.model.lightModes.push_back({L"808", 9, LIGHT_CAP_MUSIC});
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(9);
  rig.rules->LiveLightingCycle();  // no picture: nothing sent
  EXPECT_TRUE(rig.Sent().empty());
  LockedPicture picture(Codes(3));
  picture.SetKeyColour(5, 0x0000FF);
  rig.rules->SetLivePicture(&picture);
  rig.rules->LiveLightingCycle();  // no source: the picture as it is
  // Key 5 was set to 0x0000FF, and byte 3 is the red byte of light index 1, so the picture went
  // out unchanged without a source.
  EXPECT_EQ(rig.State().liveColours[3], 0xFF);
}
