/*
 * Translates page flags, firmware availability and light ranges into the tab, button and slider
 * calls that the subclass implements.
 */
#include "app/model_load_presenter.h"

#include "app/main_window_tabs.h"
#include "device/keyboard_model.h"

namespace {

// The tab of each page bit.
struct TabBit {
  int tab;
  int bit;
};
constexpr TabBit kTabBits[] = {{kTabKeys, kPageKeys},
                               {kTabMacros, kPageMacros},
                               {kTabLighting, kPageLighting},
                               {kTabSettings, kPageSettings}};

}  // namespace

void ModelLoadPresenter::ModelPagesAvailable(int pageFlags) {
  // Each listed tab is shown only when its bit is set; for example, flags holding just kPageKeys
  // show tab 1 and hide tabs 2, 3 and 5.
  for (const TabBit& t : kTabBits) SetTabVisible(t.tab, (pageFlags & t.bit) != 0);
}

void ModelLoadPresenter::FirmwareAvailable(bool available) { SetFirmwareButtonVisible(available); }

void ModelLoadPresenter::LightRanges(int brightnessMax, int speedMax) {
  SetLightSliderMaxima(brightnessMax, speedMax);
}
