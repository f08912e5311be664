// How the main window shows what the device layer reports: the connection presenter's icons,
// texts and tabs, and the model presenter's tabs, firmware button and slider maxima.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/connection_presenter.h"
#include "app/main_window_tabs.h"
#include "app/model_load_presenter.h"
#include "base/text_utf.h"
#include "device/keyboard_model.h"

namespace {

using Log = std::vector<std::string>;

// The window's connection elements, as a log of the calls they get.
class RecordingDisplay : public ConnectionDisplay {
 public:
  // For ConnectionKind::kNone the image is empty, so the log shows "icon " with nothing after the
  // space.
  void ShowConnectionIcon(const std::wstring& image) override {
    log.push_back("icon " + Utf8FromWide(image));
  }
  void ShowTitleText(int textId) override { Note("title", textId); }
  void ShowStatusText(int textId) override { Note("status", textId); }
  void ShowDevicePicture(const std::wstring& image) override {
    log.push_back("picture " + Utf8FromWide(image));
  }
  void SetTabBarVisible(bool visible) override { Note("tabbar", visible); }
  void SetPagesVisible(bool visible) override { Note("pages", visible); }
  void SelectTab(int tab) override { Note("tab", tab); }
  void LayOutPagesFor(int deviceType) override { Note("layout", deviceType); }
  void ClearDeviceStates() override { log.push_back("clear"); }
  void SetDeviceState(int deviceType, int state) override {
    log.push_back("device " + std::to_string(deviceType) + " " + std::to_string(state));
  }
  void SetBatteryLevel(int level) override { Note("battery", level); }
  void EnableMainWindow(bool enable) override { Note("enable", enable); }
  // visible and tab are set by a test to feed LightingPageShown, which reads them through these
  // two methods.
  bool MainWindowVisible() const override { return visible; }
  int CurrentTab() const override { return tab; }

  Log log;
  bool visible = true;
  int tab = kTabHome;

 private:
  // Logs "name value", with bools appearing as 0 or 1, so the expected lists compare plain
  // strings.
  void Note(const char* name, int value) { log.push_back(name + (" " + std::to_string(value))); }
};

// Each case uses a fresh display and presenter, so a log holds only the calls made for that one
// report. The title texts are ids 60 for connected and 61 for not connected.
TEST(ConnectionPresenter, EachReportBecomesTheWindowsIconsTextsAndTabs) {
  struct Case {
    const char* name;
    void (*report)(ConnectionView&);
    Log shown;
  };
  const Case cases[] = {
      {"cable",
       [](ConnectionView& v) { v.ShowConnection(ConnectionKind::kCable); },
       {"icon icon\\mode_usb.png"}},
      {"receiver",
       [](ConnectionView& v) { v.ShowConnection(ConnectionKind::kReceiver); },
       {"icon icon\\mode_24g.png"}},
      {"no connection",
       [](ConnectionView& v) { v.ShowConnection(ConnectionKind::kNone); },
       {"icon "}},
      {"title connected", [](ConnectionView& v) { v.ShowDeviceTitle(true); }, {"title 60"}},
      {"title not connected", [](ConnectionView& v) { v.ShowDeviceTitle(false); }, {"title 61"}},
      {"pages shown",
       [](ConnectionView& v) { v.ShowPages(true); },
       {"tabbar 1", "status 51", "picture icon\\icon_keyboard.png", "pages 1", "tab 1"}},
      {"pages withdrawn",
       [](ConnectionView& v) { v.ShowPages(false); },
       {"tab 0", "tabbar 0", "pages 0", "status 0"}},
      {"layout", [](ConnectionView& v) { v.LayOutPagesFor(201); }, {"layout 201"}},
      {"present models",
       [](ConnectionView& v) {
         // Clearing comes first, then each present type is set to state 1 in the order given. An
         // empty list only clears.
         v.ShowPresentModels({301, 101});
       },
       {"clear", "device 301 1", "device 101 1"}},
      {"no model present", [](ConnectionView& v) { v.ShowPresentModels({}); }, {"clear"}},
      {"battery", [](ConnectionView& v) { v.ShowBattery(64); }, {"battery 64"}},
      {"busy", [](ConnectionView& v) { v.ShowDeviceBusy(true); }, {"enable 0"}},
      {"idle", [](ConnectionView& v) { v.ShowDeviceBusy(false); }, {"enable 1"}},
  };
  // Showing pages sets the tab bar, status text 51, the keyboard picture and the pages before
  // selecting tab 1. Withdrawing them selects tab 0 first, then hides the rest and sets status 0.
  // Busy disables the main window ("enable 0") and idle enables it again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDisplay display;
    ConnectionPresenter presenter(display);
    c.report(presenter);
    EXPECT_EQ(display.log, c.shown);
  }
}

// The lighting page counts as shown only when both conditions hold: the window is visible and the
// lighting tab is current. Failing either one makes it false.
TEST(ConnectionPresenter, TheLightingPageIsShownOnlyOnTheLightingTabOfAVisibleWindow) {
  struct Case {
    bool visible;
    int tab;
    bool shown;
  };
  for (const Case& c : {Case{true, kTabLighting, true}, Case{false, kTabLighting, false},
                        Case{true, kTabKeys, false}, Case{true, kTabHome, false}}) {
    SCOPED_TRACE(c.tab);
    RecordingDisplay display;
    display.visible = c.visible;
    display.tab = c.tab;
    EXPECT_EQ(ConnectionPresenter(display).LightingPageShown(), c.shown);
  }
}

// The window's model elements, as a log.
class RecordingModelPresenter : public ModelLoadPresenter {
 public:
  Log log;

 protected:
  // These protected overrides are the points where ModelLoadPresenter acts on the window; the
  // tests reach them only through the observer calls.
  void SetTabVisible(int tab, bool visible) override {
    log.push_back("tab " + std::to_string(tab) + (visible ? " shown" : " hidden"));
  }
  void SetFirmwareButtonVisible(bool visible) override {
    log.push_back(visible ? "firmware shown" : "firmware hidden");
  }
  void SetLightSliderMaxima(int brightnessMax, int speedMax) override {
    log.push_back("sliders " + std::to_string(brightnessMax) + " " + std::to_string(speedMax));
  }
};

TEST(ModelLoadPresenter, PagesFirmwareAndLightRangesBecomeTabsButtonAndSliders) {
  RecordingModelPresenter presenter;
  // The calls go through the ModelLoadObserver interface, the way the device layer reports them.
  ModelLoadObserver& observer = presenter;
  // Each ModelPagesAvailable call sets all four tabs 1, 2, 3 and 5 in that order. Keys, lighting
  // and settings show 1, 3 and 5 and hide 2; macros alone shows 2 and hides the others. Firmware
  // availability toggles the button, and the light ranges pass straight to the slider maxima.
  observer.ModelPagesAvailable(kPageKeys | kPageLighting | kPageSettings);
  observer.ModelPagesAvailable(kPageMacros);
  observer.FirmwareAvailable(true);
  observer.FirmwareAvailable(false);
  observer.LightRanges(5, 6);
  const Log shown = {"tab 1 shown",    "tab 2 hidden",    "tab 3 shown",  "tab 5 shown",
                     "tab 1 hidden",   "tab 2 shown",     "tab 3 hidden", "tab 5 hidden",
                     "firmware shown", "firmware hidden", "sliders 5 6"};
  EXPECT_EQ(presenter.log, shown);
}

}  // namespace
