#pragma once
// The settings page (tab item 5, page panel 54): language, starting with the desktop
// session, the keyboard's sleep and key response time, the factory reset, the two update
// buttons (answered by the update rules), the software version and the website. The rules live
// in SettingsRules; the page only shows what they ask for.
#include <functional>
#include <string>

#include "app/pages/page.h"
#include "app/settings/settings_rules.h"
#include "app/settings/website.h"
#include "tessel/core/native_messages.h"

class CCheckButton;
class CTextButton;
class MButton;
class MComboBox;
class MControl;
class MText;
class UpdateRules;
class WorkerTaskQueue;

// Control ids of the page.
enum SettingsControl : unsigned {
  kSettingsBackground = 191,
  kSettingsLanguageLabel = 192,
  kSettingsLanguage = 193,
  kSettingsAutostart = 194,
  kSettingsFactoryReset = 196,
  kSettingsSoftwareUpdate = 197,
  kSettingsFirmwareUpdate = 198,
  kSettingsSecondKeyboard = 199,
  kSettingsSleepLabel = 200,
  kSettingsSleep = 201,
  kSettingsResponseLabel = 202,
  kSettingsResponse = 203,
  kSettingsAboutTitle = 204,
  kSettingsAboutText = 205,
  kSettingsHelpText = 206,
  kSettingsVersion = 207,
  kSettingsWebsite = 208,
};

struct SettingsPageDeps {
  DataStore& store;
  KeyboardHid& hid;
  DeviceMonitor& monitor;
  WorkerTaskQueue& queue;
  // The model selected in the device list.
  SettingsRules::ModelSource model;
  // Sets every text of the main window again (frame and all pages, this one included).
  std::function<void()> apply_language;
  // Read when shown: the model's description may be read after the page is built.
  std::function<std::wstring()> software_version;
  std::function<std::wstring()> website_url;
  UrlOpener open_url = XdgOpen;
  // The software (197) and firmware (198) update buttons; none: they do nothing.
  UpdateRules* updates = nullptr;
};

class SettingsPage final : public Page, private SettingsView {
 public:
  explicit SettingsPage(SettingsPageDeps deps);

  SettingsRules& Rules() { return rules_; }

  void Build(MDialog& dialog, MTabLayout& layout) override;
  void Layout(const MRect& area) override;
  std::vector<PageRoute> Routes() const override;
  bool OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void ApplyLanguage() override;
  // Coming into view, the sleep controls follow the selected model again.
  void OnShown(bool shown) override;

 private:
  // SettingsView
  void ShowLanguage(int language) override;
  void RewriteAllTexts() override;
  void ShowAutostart(bool on) override;
  void ShowSleepTime(int value) override;
  void ShowResponseTime(int value) override;
  bool ConfirmFactoryReset() override;
  void RunWithWaitDialog(int task) override;
  void ShowSleepControls();
  void ShowVersion();
  void FillChoiceCombos();
  HWND Window() const;

  SettingsPageDeps deps_;
  SettingsRules rules_;
  MDialog* dialog_ = nullptr;
  MText* language_label_ = nullptr;
  MComboBox* language_ = nullptr;
  CCheckButton* autostart_ = nullptr;
  MButton* factory_reset_ = nullptr;
  MButton* software_update_ = nullptr;
  MButton* firmware_update_ = nullptr;
  MControl* second_keyboard_ = nullptr;
  MText* sleep_label_ = nullptr;
  MComboBox* sleep_ = nullptr;
  MText* response_label_ = nullptr;
  MComboBox* response_ = nullptr;
  MText* about_title_ = nullptr;
  MText* about_text_ = nullptr;
  MText* help_text_ = nullptr;
  MText* version_ = nullptr;
  CTextButton* website_ = nullptr;
};
