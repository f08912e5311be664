#pragma once
// The lighting page in a stand-in main window on the headless back end, over the lighting
// rules, a fresh database and the worker rig; and the picture handed to the page as the main
// window hands it when the description files are read.
#include "app/pages/light_page.h"
#include "device/keyboard_model.h"
#include "device/model_load_observer.h"
#include "lighting/lighting_rules.h"
#include "platform/language_text.h"
#include "support/headless_window_test.h"
#include "support/page_host.h"
#include "support/settings_home.h"
#include "support/worker_rig.h"

struct LightPictureForwarder : ModelLoadObserver {
  explicit LightPictureForwarder(LightPage& p) : page(p) {}
  void ClearKeyboardPicture(int which) override {
    if (which == kPageLighting) page.ClearPicture();
  }
  void SetKeyboardPicture(int which, const KeyRect&, const std::wstring& image, int width,
                          int height) override {
    if (which == kPageLighting) page.SetPicture(image, width, height);
  }
  void AddPictureKey(int which, const LayoutKey& key) override {
    if (which == kPageLighting) page.AddPictureKey(key);
  }
  LightPage& page;
};

class LightPageFixture : public test_support::ProgramFolderWindowTest, protected SettingsHome {
 protected:
  void TearDown() override {
    backend->SetIdleHook(nullptr);
    host_.DestroyWindow();
    ProgramFolderWindowTest::TearDown();
  }

  WorkerRig rig_;
  KeyboardModel model_;
  LightPage page_{rig_.queue};
  LightingRules rules_{
      LightingDeps{store, rig_.hid, page_, [this]() -> const KeyboardModel& { return model_; },
                   [](int id) { return LoadText(kDialogTexts, id); }, &rig_.clock}};
  PageHost host_{52};
};
