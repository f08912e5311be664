#pragma once
// How the main window shows what reading the description files found: the pages the model
// offers become tabs, firmware availability the firmware button, the light ranges the maxima
// of the brightness and speed sliders. The main window derives from it and implements the
// concrete elements below; the other calls of ModelLoadObserver (device list, database,
// pictures ...) need no translation and it overrides whichever it shows; on LightModeAdded
// the window also puts its music controls back to their starting selections (boxes 3 and 0,
// sliders 60 and 100). Runs on the UI thread (behind UiThreadViews when the loading runs on
// another one).
#include "device/model_load_observer.h"

class ModelLoadPresenter : public ModelLoadObserver {
 public:
  // Tabs 1 (keys), 2 (macros), 3 (lighting) and 5 (settings), each shown or hidden.
  void ModelPagesAvailable(int pageFlags) final;
  void FirmwareAvailable(bool available) final;
  void LightRanges(int brightnessMax, int speedMax) final;

 protected:
  virtual void SetTabVisible(int tab, bool visible) = 0;
  virtual void SetFirmwareButtonVisible(bool visible) = 0;
  virtual void SetLightSliderMaxima(int brightnessMax, int speedMax) = 0;
};
