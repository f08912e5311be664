#pragma once
// KeyboardDlg: the program's main window. It is a router, not the place where features live:
// it builds the frame (background, caption, system buttons, battery, connection icon, version
// and copyright lines), the tab strip and the five page panels; it hands control
// notifications to the handlers of its routing table (the frame's rows and the rows every page
// lists) and native messages to the rows of its message table; it shows what the device layer
// reports (as the ConnectionDisplay of the ConnectionPresenter and as the ModelLoadObserver of
// the description files), and it owns the exit paths.
//
// Its collaborators (worker, task queue, HID link, database, tray, dialogs, the simulated
// keyboard offer) come in through MainWindowServices, so tests build it with real parts of
// their own choosing.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/connection_display.h"
#include "app/connection_presenter.h"
#include "app/main_window/close_behaviour.h"
#include "app/main_window/fast_timer_gate.h"
#include "app/main_window/route_table.h"
#include "app/main_window/window_message_table.h"
#include "app/model_load_presenter.h"
#include "app/pages/home_page.h"
#include "app/pages/key_page.h"
#include "app/pages/light_page.h"
#include "app/pages/page.h"
#include "app/pages/simulated_keyboard_choice.h"
#include "tessel/core/mdialog.h"

class BatteryCtrl;
class CArea;
class CImageButton;
class CThreadBasic;
class KeyboardHid;
class MPicture;
class MenuWnd;
class MTabCtrl;
class MTabLayout;
class CTextButton;
class MText;
class TrayIcon;
class WorkerTaskQueue;

// Frame control ids.
namespace frame_id {
inline constexpr unsigned kBackground = 30;
inline constexpr unsigned kBorderLeft = 31;
inline constexpr unsigned kBorderTop = 32;
inline constexpr unsigned kBorderRight = 33;
inline constexpr unsigned kBorderBottom = 34;
inline constexpr unsigned kCaptionPicture = 36;
inline constexpr unsigned kLogo = 37;
inline constexpr unsigned kCaptionText = 38;
inline constexpr unsigned kPageTitle = 39;
inline constexpr unsigned kPageIcon = 40;
inline constexpr unsigned kClose = 41;
inline constexpr unsigned kMinimise = 42;
inline constexpr unsigned kWebsite = 44;
inline constexpr unsigned kBattery = 46;
inline constexpr unsigned kConnectionIcon = 47;
inline constexpr unsigned kTabBackground = 48;
inline constexpr unsigned kTabStrip = 49;
inline constexpr unsigned kHomePanel = 50;
inline constexpr unsigned kKeysPanel = 51;
inline constexpr unsigned kLightingPanel = 52;
inline constexpr unsigned kMacrosPanel = 53;
inline constexpr unsigned kSettingsPanel = 54;
inline constexpr unsigned kCopyright = 57;
inline constexpr unsigned kVersion = 58;
// Beside the caption while a simulated keyboard runs: its mark and the button that ends it.
inline constexpr unsigned kSimulatedMark = 970;
inline constexpr unsigned kStopSimulation = 971;
}  // namespace frame_id

// The frame's full-size skin pictures: the background and the caption bar.
inline constexpr const wchar_t* kBackgroundPicture = L"main_bkg.png";
inline constexpr const wchar_t* kCaptionPicture = L"pic_caption.png";
inline constexpr const wchar_t* kFramePictures[] = {kBackgroundPicture, kCaptionPicture};

// Control ids of the placeholder pages' titles (each note takes the next id).
inline constexpr unsigned kKeysPlaceholderId = 960;
inline constexpr unsigned kMacrosPlaceholderId = 962;
inline constexpr unsigned kLightingPlaceholderId = 964;
inline constexpr unsigned kSettingsPlaceholderId = 966;

// The worker gets this long to finish its task when the program exits.
inline constexpr int kWorkerStopLimitMs = 1000;

struct MainWindowServices {
  WorkerTaskQueue* queue = nullptr;              // tasks the window queues (start-up, switches)
  CThreadBasic* worker = nullptr;                // started by OnInitDialog, stopped by ExitNow
  KeyboardHid* hid = nullptr;                    // closed by ExitNow
  TrayIcon* tray = nullptr;                      // null: no tray
  CloseBehaviourPrompt* close_prompt = nullptr;  // null: no dialog (no choice made)
  SimulatedKeyboardChoice* simulated_offer = nullptr;  // null: not offered
  // The caption's "Stop" beside the simulated keyboard's mark.
  std::function<void()> stop_simulation;

  // Reads the description files, telling the observer (the window) what they hold; answers
  // the selected model's device_type.
  std::function<int(ModelLoadObserver& observer)> load_descriptions;
  // What reading them finds beyond the window: identities, the model's database, hot-plug.
  std::function<void(const DeviceModeEntry& entry)> add_identity;
  std::function<void(const std::wstring& modelName)> open_database;
  std::function<void()> register_notifications;
  // Closes the model's database (exit).
  std::function<void()> close_database;
  // A device list click chose a model other than the selected one (default: queue
  // TASK_SWITCH_DEVICE).
  std::function<void(int deviceType)> request_switch;
  // Opens a web page in the user's browser; the website's address from config.xml.
  std::function<void(const std::wstring& url)> open_url;
  std::function<std::wstring()> website_url;
  // The window's visibility, tab or profile changed: answers read by other threads are
  // refreshed (UiThreadViews::RefreshAnswers).
  std::function<void()> answers_changed;
  // WM_DEVICECHANGE: an interface arrived or left (wParam the event, lParam points at the
  // interface path text); its answer is the message's.
  std::function<LRESULT(WPARAM event, LPARAM path)> device_change;
  // The worker did not stop within the limit: the process must end now, the task cut
  // (default: std::_Exit(0)).
  std::function<void()> end_process_now;
  int worker_stop_limit_ms = kWorkerStopLimitMs;
};

class KeyboardDlg final : public MDialog, public ConnectionDisplay, public ModelLoadPresenter {
 public:
  explicit KeyboardDlg(MainWindowServices services);
  ~KeyboardDlg() override;

  // Replaces the page of a tab item (0, 1, 2, 3 or 5) before the window is created; the
  // settings page comes this way. Unknown items are refused.
  bool SetPage(int itemId, std::unique_ptr<Page> page);
  // The collaborators, for wiring that must wait until they exist (before Create).
  MainWindowServices& Services() { return services_; }
  // The pages' own window messages: a key forwarded while a macro is recorded
  // (kMsgMacroKeyEvent), the key and macro context menu choices (kMsgKeyMenuChoice,
  // kMsgMacroMenuChoice). False for any other message.
  bool SetPageMessageHook(UINT message, std::function<LRESULT(WPARAM, LPARAM)> hook);
  // While a macro is recorded every key message of the window goes first to `capture`, before
  // any control, hot key, Tab move or close rule: it answers true when it took the message
  // (which then goes nowhere else). `focusLost` runs when the window loses the keyboard focus.
  void SetKeyCapture(std::function<bool(const MSG&)> capture, std::function<void()> focusLost) {
    key_capture_ = std::move(capture);
    focus_lost_ = std::move(focusLost);
  }
  // Runs when the lighting tab is selected (the lighting page re-sends its mode).
  void SetLightingTabHook(std::function<void()> hook) { lighting_tab_hook_ = std::move(hook); }

  // The view of the connection for the device layer (calls it on the UI thread only: wrap it
  // in UiThreadViews for other threads).
  ConnectionView& Connection() { return presenter_; }

  // ---- MDialog ----
  int OnInitDialog() override;
  void InitUI(const MRect& client) override;
  void UISize(const MRect& client) override;
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(const MSG* msg) override;
  void ShowWindow(int command = SW_SHOW) override;

  // ---- the entry points ----
  // The strip's selection changed to this index (its notification): page title and icon,
  // the pages on show; home hides the strip; the lighting tab runs the lighting page's hook.
  void OnTabSelected(int index);
  // The close button (and the desktop's close request): by the "exit_mode" setting.
  void OnCloseButton();
  // The close behaviour chosen from the tray menu.
  void OnCloseBehaviourCommand();
  // Stops the worker (within the limit), closes the HID link and the database, removes the
  // tray icon and ends the window's run (the program then returns 0).
  void ExitNow();
  // Closes every popup and dialog of the program (before a dialog of the tray).
  void CloseAllPopups();
  // Every text of the frame and of all pages again, in the current language.
  void ApplyLanguage();
  // Brings the window back from hidden or minimised and raises it.
  void Restore();
  // The caption marks the keyboard as simulated, with its "Stop" button, or no longer.
  void ShowSimulated(bool simulated);
  bool SimulatedShown() const { return simulated_; }
  // Ends the window's run (the modal loop returns).
  void CloseMainWindow();
  // An animation asks for the fast timer (or no longer): it runs only while something
  // animates and the window can be seen.
  void SetAnimating(const void* source, bool animating);

  // ---- what tests and the describe command read ----
  const RouteTable& Routes() const { return routes_; }
  const WindowMessageTable& WindowMessages() const { return messages_; }
  int CurrentTabIndex() const { return current_index_; }
  int CurrentTabId() const { return current_tab_; }
  MTabCtrl* TabStrip() const { return tabs_; }
  HomePage* Home() const { return home_; }
  bool Exiting() const { return exiting_; }
  bool FastTimerRunning() const { return fast_timer_.Running(); }
  int DeviceType() const { return device_type_; }

  // ---- ConnectionDisplay ----
  void ShowConnectionIcon(const std::wstring& image) override;
  void ShowTitleText(int textId) override;
  void ShowDeniedInterfaces(const std::vector<std::string>& paths) override;
  void ShowStatusText(int textId) override;
  void ShowDevicePicture(const std::wstring& image) override;
  void SetTabBarVisible(bool visible) override;
  void SetPagesVisible(bool visible) override;
  // Selects the tab of this item id (0 home, 1 keys, 2 macros, 3 lighting, 5 settings).
  void SelectTab(int itemId) override;
  void LayOutPagesFor(int deviceType) override;
  void ClearDeviceStates() override;
  void SetDeviceState(int deviceType, int state) override;
  void SetBatteryLevel(int level) override;
  void EnableMainWindow(bool enable) override;
  bool MainWindowVisible() const override;
  int CurrentTab() const override { return current_tab_; }

  // ---- ModelLoadObserver ----
  void AddDevice(const std::wstring& name, int device_type) override;
  void AddInterfaceFilter(const DeviceModeEntry& entry) override;
  void ShowSoftwareVersion(const std::wstring& version) override;
  void ShowCopyright(const std::wstring& info) override;
  void RegisterDeviceNotifications() override;
  void OpenModelDatabase(const std::wstring& modelName) override;
  // The key page's keyboard picture (the other pages' pictures come with their pages).
  void ClearKeyboardPicture(int page) override;
  void SetKeyboardPicture(int page, const KeyRect& controlRect, const std::wstring& image,
                          int width, int height) override;
  void AddPictureKey(int page, const LayoutKey& key) override;

 protected:
  // ModelLoadPresenter
  void SetTabVisible(int tab, bool visible) override;
  void SetFirmwareButtonVisible(bool) override {}
  void SetLightSliderMaxima(int brightnessMax, int speedMax) override;

 private:
  void BuildRoutes();
  void BuildMessageTable();
  void WindowLevelSetUp();
  void ApplyCloseTooltip();
  void ApplyTrayTexts();
  // The tray's menu drawn by the program, for trays that ask for it at a screen point.
  void OpenTrayMenu(int x, int y);
  bool OnDeviceChosen(int deviceType);
  int IndexOfItem(int itemId) const;
  MTabLayout* PanelOfItem(int itemId) const;
  Page* PageOfItem(int itemId) const;
  void ShowTabPages(int itemId);
  bool TrayShown() const;
  void VisibilityChanged();

  MainWindowServices services_;
  ConnectionPresenter presenter_{*this};
  RouteTable routes_;
  WindowMessageTable messages_;
  FastTimerGate fast_timer_;
  std::function<void()> lighting_tab_hook_;
  std::function<bool(const MSG&)> key_capture_;
  std::function<void()> focus_lost_;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> page_message_hooks_;

  // Pages by slot: home (0), keys (1), macros (2), lighting (3), settings (5).
  struct Slot {
    int item_id;
    unsigned panel_id;
    int title_text;
    const wchar_t* tab_icon;
    const wchar_t* page_icon;
    std::unique_ptr<Page> page;
    MTabLayout* panel = nullptr;
  };
  std::array<Slot, 5> slots_;
  HomePage* home_ = nullptr;
  KeyPage* key_page_ = nullptr;  // the key page when one was set
  LightPage* light_page_ = nullptr;  // the lighting page when one was set

  // Frame controls (owned by the paint manager).
  CImageButton* close_ = nullptr;
  CImageButton* minimise_ = nullptr;
  CImageButton* website_ = nullptr;
  MText* caption_ = nullptr;
  MText* simulated_mark_ = nullptr;
  CTextButton* stop_simulation_ = nullptr;
  bool simulated_ = false;
  MText* page_title_ = nullptr;
  MPicture* page_icon_ = nullptr;
  MPicture* connection_icon_ = nullptr;
  BatteryCtrl* battery_ = nullptr;
  CArea* tab_background_ = nullptr;
  MTabCtrl* tabs_ = nullptr;
  MText* version_ = nullptr;
  MText* copyright_ = nullptr;
  std::array<CArea*, 4> borders_{};
  MPicture* background_ = nullptr;
  MPicture* caption_picture_ = nullptr;

  std::wstring software_version_;
  std::wstring copyright_text_;
  int current_index_ = -1;
  int current_tab_ = 0;
  int device_type_ = 0;
  bool tab_bar_visible_ = false;
  bool pages_visible_ = false;
  bool exiting_ = false;
  std::unique_ptr<MenuWnd> tray_menu_;
  bool closing_ = false;
};
