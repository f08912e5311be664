/*
 * Runs the main window of the keyboard program: a frame of pictures, texts and system buttons, a
 * vertical tab strip, and five slots that each pair a tab item with a panel and a page. The window
 * owns the home page from construction; SetPage can replace the other pages, but only before the
 * window exists. Control notifications pass through routes_, which BuildRoutes fills and to which
 * pages add their own routes. Window messages pass through messages_, whose rows can also hand the
 * message on to MDialog. The tray calls from its own thread, so its callbacks come back as posted
 * messages. Choosing a device on the home page shows the strip and pages and selects the keys tab.
 * Exit stops the fast timer, the tray and the worker before it closes devices, the database and
 * the window.
 */
#include "app/main_window/keyboard_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "app/main_window/desktop_tray.h"
#include "app/main_window_tabs.h"
#include "app/pages/page_theme.h"
#include "app/pages/placeholder_page.h"
#include "app/pages/skin_name.h"
#include "app/simulated_keyboard_offer.h"
#include "app/task_codes.h"
#include "app/thread_basic.h"
#include "app/worker_task_queue.h"
#include "device/keyboard_hid.h"
#include "platform/forbidden_words.h"
#include "platform/language_text.h"
#include "platform/reg_settings.h"
#include "platform/tray_icon.h"
#include "tessel/controls/menu_wnd.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/ctext_button.h"
#include "tessel/controls/mpicture.h"
#include "tessel/controls/mtab_ctrl.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/carea.h"
#include "tessel/core/fonts.h"
#include "tessel/core/image.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"
#include "tessel/device/battery_ctrl.h"

namespace {

// Text ids of the frame.
constexpr int kTextMinimise = 2;
constexpr int kTextWebsite = 5;
constexpr int kTextCloseBehaviour = 10;
constexpr int kTextExit = 11;

constexpr COLORREF kBorderColour = 0x3C2A1E;
constexpr ARGB kGreyText = 0xFF969696;
constexpr ARGB kTabText = 0xFFADADAD;
constexpr ARGB kCaptionText = 0xFFDCDCDC;
constexpr ARGB kAccentText = 0xFF10A8FD;

// The settings item sits this far above the strip's bottom edge.
constexpr int kPinnedGap = 36;
// The fast animation timer's period.
constexpr unsigned kFastTimerMs = 10;
// The window's icon: the executable's icon resource, else the icon file beside the program.
constexpr int kIconResource = 107;

// Stops the thread, waiting at most `limitMs`; false when it is still running then.
bool StopWithin(CThreadBasic& worker, int limitMs) {
  // Worker.Stop runs on a detached thread so that the wait can give up. The promise is shared, so
  // the thread can still set it after this function has returned.
  auto stopped = std::make_shared<std::promise<void>>();
  std::future<void> done = stopped->get_future();
  std::thread([&worker, stopped] {
    worker.Stop();
    stopped->set_value();
  }).detach();
  // True only if Stop returned within limitMs. A timeout leaves that thread still running.
  return done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready;
}

}  // namespace

// The gate's start and stop are this window's own timer calls, so only one timer of kFastTimerMs
// runs at a time. Each slot lists its item id, panel id, title text id (0 for home, which shows no
// title), tab icon and page icon.
KeyboardDlg::KeyboardDlg(MainWindowServices services)
    : services_(std::move(services)),
      fast_timer_([this] { return SetMTimer(kFastTimerMs); },
                  [this](unsigned id) { KillMTimer(id); }),
      slots_{{{kTabHome, frame_id::kHomePanel, 0, L"icon/tab_home.png", L"", nullptr},
              {kTabKeys, frame_id::kKeysPanel, 51, L"icon/tab_customkey.png",
               L"icon/icon_keyboard.png", nullptr},
              {kTabMacros, frame_id::kMacrosPanel, 52, L"icon/tab_macro.png",
               L"icon/icon_macro.png", nullptr},
              {kTabLighting, frame_id::kLightingPanel, 53, L"icon/tab_light.png",
               L"icon/icon_lightmode.png", nullptr},
              {kTabSettings, frame_id::kSettingsPanel, 56, L"icon/tab_config.png",
               L"icon/icon_config.png", nullptr}}} {
  // home_ is a plain pointer to the page the first slot owns. SetPage refuses the home tab, so the
  // pointer stays valid for the dialog's lifetime.
  auto home = std::make_unique<HomePage>([this](int type) { return OnDeviceChosen(type); },
                                         services_.simulated_offer);
  home_ = home.get();
  slots_[0].page = std::move(home);
  // The other tabs start with placeholders. key_page_ and light_page_ stay null until SetPage
  // installs pages of those types, so the picture and slider calls do nothing until then.
  slots_[1].page = std::make_unique<PlaceholderPage>(kKeysPlaceholderId, 51);
  slots_[2].page = std::make_unique<PlaceholderPage>(kMacrosPlaceholderId, 52);
  slots_[3].page = std::make_unique<PlaceholderPage>(kLightingPlaceholderId, 53);
  slots_[4].page = std::make_unique<PlaceholderPage>(kSettingsPlaceholderId, 56);
  // Defaults for unset services. A device switch becomes a TASK_SWITCH_DEVICE on the worker queue,
  // which drops the requested type. Ending the process is an immediate _Exit, with no destructors
  // or exit handlers run.
  if (!services_.request_switch) {
    services_.request_switch = [this](int) {
      if (services_.queue) services_.queue->Append(TASK_SWITCH_DEVICE);
    };
  }
  if (!services_.end_process_now) services_.end_process_now = [] { std::_Exit(0); };
  // The table is built before any window exists, so it is ready for every message OnWindowMessage
  // sees.
  BuildMessageTable();
}

KeyboardDlg::~KeyboardDlg() {
  // Stop kills the timer while the window still exists. It does nothing if ExitNow has already
  // stopped the timer.
  fast_timer_.Stop();
  if (services_.tray) services_.tray->Remove();
  // The window and its controls go before the pages that point at them.
  if (hwnd_ != nullptr) DestroyWindow();
}

// Only the three page-owned messages can be hooked; any other message answers false. A second hook
// for the same message replaces the first.
bool KeyboardDlg::SetPageMessageHook(UINT message, std::function<LRESULT(WPARAM, LPARAM)> hook) {
  if (message != kMsgMacroKeyEvent && message != kMsgKeyMenuChoice &&
      message != kMsgMacroMenuChoice)
    return false;
  page_message_hooks_[message] = std::move(hook);
  return true;
}

// Pages can be replaced only before the window exists, because InitUI builds the pages into panels
// and BuildRoutes adds their routes once. A null page, an unknown item id or the home tab answers
// false. The dynamic_cast leaves key_page_ or light_page_ null when the new page is not a KeyPage
// or LightPage.
bool KeyboardDlg::SetPage(int itemId, std::unique_ptr<Page> page) {
  if (!page || hwnd_ != nullptr) return false;
  for (Slot& slot : slots_) {
    if (slot.item_id != itemId) continue;
    if (itemId == kTabHome) return false;  // the home page is the window's own
    slot.page = std::move(page);
    if (itemId == kTabKeys) key_page_ = dynamic_cast<KeyPage*>(slot.page.get());
    if (itemId == kTabLighting) light_page_ = dynamic_cast<LightPage*>(slot.page.get());
    return true;
  }
  return false;
}

// page picks the target. A value that matches neither page, or a page that is not installed, is
// ignored.
void KeyboardDlg::ClearKeyboardPicture(int page) {
  if (page == kPageKeys && key_page_) key_page_->ClearPicture();
  if (page == kPageLighting && light_page_) light_page_->ClearPicture();
}

// The lighting page takes no control rectangle, only the image and its size.
void KeyboardDlg::SetKeyboardPicture(int page, const KeyRect& controlRect,
                                     const std::wstring& image, int width, int height) {
  if (page == kPageKeys && key_page_) key_page_->SetPicture(controlRect, image, width, height);
  if (page == kPageLighting && light_page_) light_page_->SetPicture(image, width, height);
}

void KeyboardDlg::SetLightSliderMaxima(int brightnessMax, int speedMax) {
  if (light_page_) light_page_->SetSliderMaxima(brightnessMax, speedMax);
}

void KeyboardDlg::AddPictureKey(int page, const LayoutKey& key) {
  if (page == kPageKeys && key_page_) key_page_->AddPictureKey(key);
  if (page == kPageLighting && light_page_) light_page_->AddPictureKey(key);
}

// ---- Creation
// ------------------------------------------------------------------------------------

int KeyboardDlg::OnInitDialog() {
  // The base set-up runs first. The description loader answers the device type, which
  // OnDeviceChosen later compares with the chosen type.
  MDialog::OnInitDialog();
  WindowLevelSetUp();
  if (services_.load_descriptions) device_type_ = services_.load_descriptions(*this);
  // No fast timer here: it runs only while something animates (SetAnimating).
  if (services_.worker) services_.worker->Start();
  // The queued startup tasks need a running worker, which is started just above.
  if (services_.queue) {
    services_.queue->Append(TASK_CHECK_SOFTWARE);
    services_.queue->Append(TASK_STARTUP);
  }
  return 1;
}

void KeyboardDlg::WindowLevelSetUp() {
  // The single-instance check needs no window property here: the lock and socket do it.
  // The tray calls from its own thread: everything goes to the window as a message, which
  // the window system drops once the window is gone.
  if (services_.tray) {
    // Only the handle is captured, so the tray thread never touches this object, only the window
    // system.
    const HWND self = hwnd_;
    auto post = [self](UINT message, WPARAM w, LPARAM l) {
      WindowSystem::Get().PostMessageW(self, message, w, l);
    };
    services_.tray->SetContextMenuSink([post](int x, int y) {
      post(kMsgTrayMenuAt, static_cast<WPARAM>(x), static_cast<LPARAM>(y));
    });
    services_.tray->SetAvailabilitySink(
        [post](bool shown) { post(kMsgTrayAvailable, shown ? 1 : 0, 0); });
    // Its texts are set already: InitUI applied the language.
    services_.tray->Show(Manager::GetDeviceName(), [post](int command) {
      // Command 0 is the icon's own activation. It arrives as a left press on kMsgTrayCallback,
      // which restores the window. Any other command goes as WM_COMMAND, whose row handles the
      // exit and close-behaviour ids.
      if (command == 0) {
        post(kMsgTrayCallback, 0, WM_LBUTTONDOWN);
      } else {
        post(WM_COMMAND, static_cast<WPARAM>(command), 0);
      }
    });
  }
  // The resource icon is tried first. The icon file is loaded only when that fails, and if the
  // file fails too, no icon is set.
  if (!SetIcon(kIconResource)) {
    if (auto icon = MRender::LoadIconFromFile(TesselProgramFolder() + kProgramIconFile))
      WindowSystem::Get().SetIcon(hwnd_, icon->Surface());
  }
  // Text input stays on: the profile and macro names are typed into this window's editors.
  // Key capture reads key presses, which arrive either way.
  // The words a profile name must not hold are a fixed list of the platform layer.
  (void)ForbiddenWords();
}

// Controls are made with empty rectangles and added to paint_manager at once. add hands each
// control back so its setters can follow. UISize gives every control its place at the end.
void KeyboardDlg::InitUI(const MRect&) {
  auto add = [this](auto* control) {
    paint_manager.AddControl(control);
    return control;
  };
  background_ = add(new MPicture(this, frame_id::kBackground, MRect()));
  background_->SetImage(kBackgroundPicture, 1);
  const unsigned border_ids[] = {frame_id::kBorderLeft, frame_id::kBorderRight,
                                 frame_id::kBorderTop, frame_id::kBorderBottom};
  // border_ids and borders_ share one order (left, right, top, bottom), which UISize relies on for
  // borders_[0] to borders_[3].
  for (size_t i = 0; i < borders_.size(); ++i) {
    borders_[i] = add(new CArea(this, border_ids[i], MRect()));
    borders_[i]->SetTransparent(0, 0, kBorderColour);
  }
  caption_picture_ = add(new MPicture(this, frame_id::kCaptionPicture, MRect()));
  caption_picture_->SetImage(kCaptionPicture, 1);
  auto* logo = add(new MPicture(this, frame_id::kLogo, MRect()));
  logo->SetImage(L"logo/logo.png", 1);
  caption_ = add(new MText(this, frame_id::kCaptionText, MRect(), Manager::GetDeviceName()));
  caption_->SetAlignment(1);
  caption_->SetFontWidth(16);
  caption_->SetTextColor(kCaptionText);
  // The simulation mark and its stop button start hidden; ShowSimulated shows both.
  simulated_mark_ = add(new MText(this, frame_id::kSimulatedMark, MRect()));
  simulated_mark_->SetTextColor(kAccentText);
  simulated_mark_->SetVisible(0);
  stop_simulation_ = add(new CTextButton(this, frame_id::kStopSimulation, MRect()));
  stop_simulation_->SetTextButtonColor(kAccentText, kCaptionText, kAccentText, kGreyText);
  stop_simulation_->SetVisible(0);
  page_title_ = add(new MText(this, frame_id::kPageTitle, MRect()));
  page_icon_ = add(new MPicture(this, frame_id::kPageIcon, MRect()));
  // The battery starts hidden and shows with the pages (SetPagesVisible).
  battery_ = add(new BatteryCtrl(this, frame_id::kBattery, MRect()));
  battery_->SetImage(L"icon/icon_battery_bkg.png", 1);
  battery_->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
  battery_->SetVisible(0);
  connection_icon_ = add(new MPicture(this, frame_id::kConnectionIcon, MRect()));
  connection_icon_->SetImage(SkinFileName(kCableIcon), 1);
  connection_icon_->SetVisible(0);
  close_ = add(new CImageButton(this, frame_id::kClose, MRect()));
  close_->SetImage(L"main_sysbtn_close.png", 4);
  minimise_ = add(new CImageButton(this, frame_id::kMinimise, MRect()));
  minimise_->SetImage(L"main_sysbtn_min.png", 4);
  website_ = add(new CImageButton(this, frame_id::kWebsite, MRect()));
  website_->SetImage(L"main_sysbtn_website.png", 4);

  tab_background_ = add(new CArea(this, frame_id::kTabBackground, MRect()));
  tab_background_->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);
  tab_background_->SetVisible(0);
  // The strip starts hidden and appears once a device is chosen (SetTabBarVisible).
  tabs_ = add(new MTabCtrl(this, frame_id::kTabStrip, MRect()));
  tabs_->SetTabType(TAB_TYPE_VERTICAL);
  tabs_->SetTextColor(kTabText);
  tabs_->SetTabCtrlWidth(80);
  tabs_->SetTabCtrlHeight(80);
  tabs_->SetItemWidth(78);
  tabs_->SetItemHeight(80);
  tabs_->SetBottomPinnedItem(kTabSettings, kPinnedGap);
  tabs_->SetVisible(0);

  // Each slot gets a panel, and only the home panel starts visible. Each slot also gets a tab item
  // whose id is its item id, which IndexOfItem searches for. The title text id 0 gives an empty
  // item text. Each installed page builds its controls into its panel here, once.
  for (Slot& slot : slots_) {
    slot.panel = add(new MTabLayout(this, slot.panel_id, MRect()));
    slot.panel->SetVisible(slot.item_id == kTabHome ? 1 : 0);
    tabs_->InsertItem(static_cast<unsigned>(slot.item_id),
                      slot.title_text ? LoadText(kDialogTexts, slot.title_text) : L"",
                      slot.tab_icon);
    if (slot.page) slot.page->Build(*this, *slot.panel);
  }
  version_ = add(new MText(this, frame_id::kVersion, MRect()));
  version_->SetTextColor(kGreyText);
  copyright_ = add(new MText(this, frame_id::kCopyright, MRect()));
  copyright_->SetTextColor(kGreyText);
  copyright_->SetAlignment(1);

  // A press that no control takes (on the background, the caption, the frame's pictures and
  // texts) drags the window.
  for (MControl* still :
       {static_cast<MControl*>(background_), static_cast<MControl*>(caption_picture_),
        static_cast<MControl*>(logo), static_cast<MControl*>(caption_),
        static_cast<MControl*>(simulated_mark_),
        static_cast<MControl*>(page_title_), static_cast<MControl*>(page_icon_),
        static_cast<MControl*>(battery_), static_cast<MControl*>(connection_icon_),
        static_cast<MControl*>(tab_background_), static_cast<MControl*>(version_),
        static_cast<MControl*>(copyright_)})
    still->SetRresponse(0);
  for (CArea* border : borders_) border->SetRresponse(0);
  EnableWndDrag(1);
  // Routes must exist before SetSelectItem below, because a selection change reaches OnTabSelected
  // through them. ApplyLanguage loads the texts the tabs and titles show.
  BuildRoutes();
  ApplyLanguage();
  // The window opens on the home page with the strip hidden.
  tabs_->SetSelectItem(IndexOfItem(kTabHome));
  UISize(GetClientRect());
}

// close_ is null until InitUI has made the controls, so a size before then does nothing. Example:
// for a 1200×800 client the caption spans x 450 to 750, the close button spans 1150 to 1180, and
// each panel gets 80,100 to 1199,799.
void KeyboardDlg::UISize(const MRect& client) {
  if (close_ == nullptr) return;
  const int w = client.Width();
  const int h = client.Height();
  background_->SetRect(MRect(0, 0, w, h));
  borders_[0]->SetRect(MRect(0, 0, 1, h));
  borders_[1]->SetRect(MRect(w - 1, 0, w, h));
  borders_[2]->SetRect(MRect(0, 0, w, 1));
  borders_[3]->SetRect(MRect(0, h - 1, w, h));
  caption_picture_->SetRect(MRect(1, 1, w - 1, 50));
  caption_->SetRect(MRect(w / 2 - 150, 10, w / 2 + 150, 40));
  simulated_mark_->SetRect(MRect(w / 2 + 150, 14, w / 2 + 250, 38));
  stop_simulation_->SetRect(MRect(w / 2 + 255, 14, w / 2 + 325, 38));
  // The battery and connection icon sit at fixed x positions and do not follow the width.
  battery_->SetRect(MRect(1050, 20, 1129, 48));
  connection_icon_->SetRect(MRect(990, 23, 1030, 45));
  close_->SetRect(MRect(w - 50, 20, w - 20, 50));
  minimise_->SetRect(MRect(w - 100, 20, w - 70, 50));
  website_->SetRect(MRect(w - 150, 20, w - 120, 50));
  tab_background_->SetRect(MRect(1, 100, 76, h - 1));
  tabs_->SetRect(MRect(1, 110, 79, h - 10));
  tabs_->RefreshItems();
  // Every panel, shown or not, gets the same area to the right of the strip and below the caption,
  // and its page lays itself out in that area.
  const MRect page_area(80, 100, w - 1, h - 1);
  for (Slot& slot : slots_) {
    slot.panel->SetRect(page_area);
    if (slot.page) slot.page->Layout(page_area);
  }
  version_->SetRect(MRect(10, h - 40, 170, h - 5));
  copyright_->SetRect(MRect(w / 2 - 350, h - 40, w / 2 + 350, h - 5));
}

// ---- Routing
// -------------------------------------------------------------------------------------

void KeyboardDlg::BuildRoutes() {
  // Each route answers whether it handled the click. The website route answers false without a URL
  // or an open_url service, and the stop-simulation route answers false without its service.
  routes_.Add(frame_id::kClose, FSN_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
    OnCloseButton();
    return true;
  });
  routes_.Add(frame_id::kMinimise, FSN_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
    OnMinimize();
    return true;
  });
  routes_.Add(frame_id::kWebsite, FSN_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
    const std::wstring url = services_.website_url ? services_.website_url() : L"";
    if (url.empty() || !services_.open_url) return false;
    services_.open_url(url);
    return true;
  });
  routes_.Add(frame_id::kStopSimulation, FSN_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
    if (!services_.stop_simulation) return false;
    services_.stop_simulation();
    return true;
  });
  // The strip passes the chosen item's index in WPARAM.
  routes_.Add(frame_id::kTabStrip, FSN_CLICK, [this](unsigned, unsigned, WPARAM index, LPARAM) {
    OnTabSelected(static_cast<int>(index));
    return true;
  });
  for (Slot& slot : slots_) {
    if (!slot.page) continue;
    // AddPage answers how many of the page's routes could not be added because their ids were
    // taken already. The count is only logged.
    if (const size_t refused = routes_.AddPage(*slot.page); refused != 0)
      std::fprintf(stderr, "vantor: %zu notification routes of page %d are taken already\n",
                   refused, slot.item_id);
  }
}

// The routing table's answer is the message's result.
LRESULT KeyboardDlg::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  return routes_.Dispatch(id, code, wParam, lParam);
}

// Each row pairs a handler with then_base. When then_base is true, MDialog also handles the
// message after the handler. When it is false, the handler's answer is final (see
// OnWindowMessage).
void KeyboardDlg::BuildMessageTable() {
  // Tray commands carry their id in WPARAM. This row also passes every WM_COMMAND on to MDialog.
  messages_.Add(WM_COMMAND, {[this](WPARAM w, LPARAM) -> LRESULT {
                               if (w == static_cast<WPARAM>(kTrayCommandExit)) ExitNow();
                               if (w == static_cast<WPARAM>(kTrayCommandCloseBehaviour))
                                 OnCloseBehaviourCommand();
                               return 0;
                             },
                             true});
  // Both a left press and a double click on the icon restore the window.
  messages_.Add(kMsgTrayCallback, {[this](WPARAM, LPARAM l) -> LRESULT {
                                     if (l == WM_LBUTTONDOWN || l == WM_LBUTTONDBLCLK) Restore();
                                     return 0;
                                   },
                                   false});
  messages_.Add(kMsgTrayMenuAt, {[this](WPARAM x, LPARAM y) -> LRESULT {
                                   OpenTrayMenu(static_cast<int>(x), static_cast<int>(y));
                                   return 0;
                                 },
                                 false});
  // A choice from the tray menu is posted again as WM_COMMAND, so it takes the same path as the
  // tray's own commands.
  messages_.Add(kMsgTrayMenuChoice, {[this](WPARAM, LPARAM command) -> LRESULT {
                                       PostMessageW(WM_COMMAND, static_cast<WPARAM>(command), 0);
                                       return 0;
                                     },
                                     false});
  messages_.Add(kMsgTrayAvailable, {[this](WPARAM shown, LPARAM) -> LRESULT {
                                      // Hidden in a tray that is gone: nothing could bring the
                                      // window back, so it waits minimised instead.
                                      if (!shown && !exiting_ && !IsWindowVisible()) {
                                        // exiting_ keeps an exit in progress from bringing the
                                        // window back.
                                        ShowWindow(SW_SHOWMINIMIZED);
                                      }
                                      return 0;
                                    },
                                    false});
  // Only a request that carries kExitRequestCode exits and answers 1; any other request answers 0.
  messages_.Add(kMsgExitRequest, {[this](WPARAM, LPARAM l) -> LRESULT {
                                    if (l != kExitRequestCode) return 0;
                                    ExitNow();
                                    return 1;
                                  },
                                  false});
  messages_.Add(kMsgApplyLanguage, {[this](WPARAM, LPARAM) -> LRESULT {
                                      ApplyLanguage();
                                      return 0;
                                    },
                                    true});
  // Device changes answer 0 when no device_change service is set.
  messages_.Add(WM_DEVICECHANGE, {[this](WPARAM w, LPARAM l) -> LRESULT {
                                    return services_.device_change ? services_.device_change(w, l)
                                                                   : 0;
                                  },
                                  false});
  // The message is captured and the hook is looked up at each call, so a hook set after this table
  // is built still takes effect. Without a hook the answer is 0.
  for (UINT message : {kMsgMacroKeyEvent, kMsgKeyMenuChoice, kMsgMacroMenuChoice}) {
    messages_.Add(message, {[this, message](WPARAM w, LPARAM l) -> LRESULT {
                              auto hook = page_message_hooks_.find(message);
                              return hook != page_message_hooks_.end() ? hook->second(w, l) : 0;
                            },
                            false});
  }
  // The desktop's close request (Alt+F4, the window menu) is the close button's click.
  messages_.Add(WM_CLOSE, {[this](WPARAM, LPARAM) -> LRESULT {
                             OnCloseButton();
                             return 0;
                           },
                           false});
}

// Key messages sent to this window itself go to key_capture_ first. When it answers true, the
// message is consumed (1) and the base never sees it. Key messages for any other window skip the
// capture.
int KeyboardDlg::PreTranslateMessage(const MSG* msg) {
  const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP ||
                   msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP ||
                   msg->message == WM_CHAR;
  if (key && msg->hwnd == hwnd_ && key_capture_ && key_capture_(*msg)) return 1;
  return MDialog::PreTranslateMessage(msg);
}

LRESULT KeyboardDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The loss of focus is reported before any table row runs, whatever the rest of the handling
  // does.
  if (message == WM_ACTIVATE && LowWord(wParam) == WA_INACTIVE && focus_lost_) focus_lost_();
  // While the window closes itself its own WM_CLOSE takes the toolkit's way.
  if (!(message == WM_CLOSE && closing_)) {
    // This lookup is skipped for WM_CLOSE once CloseMainWindow has set closing_, so the posted
    // close reaches MDialog instead of running OnCloseButton again. The row is copied, so its
    // handler stays alive through its own call.
    if (const WindowMessageRow* row = messages_.Find(message)) {
      const WindowMessageRow call = *row;
      const LRESULT result = call.handler(wParam, lParam);
      if (!call.then_base) return result;
    }
  }
  const LRESULT result = MDialog::OnWindowMessage(message, wParam, lParam);
  // After the base has handled the resize or show, the timer gate learns whether the window can
  // now be seen.
  if (message == WM_SIZE || message == WM_SHOWWINDOW) VisibilityChanged();
  return result;
}

// ---- Tabs
// ----------------------------------------------------------------------------------------

int KeyboardDlg::IndexOfItem(int itemId) const {
  // Answers -1 before InitUI has made the strip, or for an id no item carries.
  if (tabs_ == nullptr) return -1;
  for (int i = 0; i < tabs_->GetItemCount(); ++i)
    if (tabs_->GetItemID(i) == itemId) return i;
  return -1;
}

MTabLayout* KeyboardDlg::PanelOfItem(int itemId) const {
  for (const Slot& slot : slots_)
    if (slot.item_id == itemId) return slot.panel;
  return nullptr;
}

Page* KeyboardDlg::PageOfItem(int itemId) const {
  for (const Slot& slot : slots_)
    if (slot.item_id == itemId) return slot.page.get();
  return nullptr;
}

// An item id with no tab is ignored.
void KeyboardDlg::SelectTab(int itemId) {
  const int index = IndexOfItem(itemId);
  if (index < 0) return;
  if (tabs_->GetSelectItem() == index) {
    OnTabSelected(index);  // the strip notifies changes only
  } else {
    tabs_->SetSelectItem(index);  // notifies: OnTabSelected through the routing table
  }
}

// Runs for every selection, including a repeat of the current item through SelectTab. The previous
// page is told it is hidden only when the item changes. The new page is told it is shown every
// time. The lighting hook and answers_changed run after that.
void KeyboardDlg::OnTabSelected(int index) {
  const int item = tabs_ != nullptr ? tabs_->GetItemID(index) : -1;
  if (item < 0) return;
  const int previous = current_tab_;
  current_index_ = index;
  current_tab_ = item;
  const Slot* slot = nullptr;
  for (const Slot& s : slots_)
    if (s.item_id == item) slot = &s;
  // The home tab hides the strip and clears the title and icon. The strip stays hidden until
  // OnDeviceChosen shows it again.
  if (item == kTabHome) {
    SetTabBarVisible(false);
    page_title_->SetTitle(L"");
    page_icon_->SetVisible(0);
  } else if (slot != nullptr) {
    page_title_->SetTitle(LoadText(kDialogTexts, slot->title_text));
    page_icon_->SetImage(slot->page_icon, 1);
    page_icon_->SetVisible(1);
  }
  ShowTabPages(item);
  if (previous != item) {
    if (Page* old_page = PageOfItem(previous)) old_page->OnShown(false);
  }
  if (Page* page = PageOfItem(item)) page->OnShown(true);
  if (item == kTabLighting && lighting_tab_hook_) lighting_tab_hook_();
  if (services_.answers_changed) services_.answers_changed();
}

void KeyboardDlg::ShowTabPages(int itemId) {
  for (Slot& slot : slots_) {
    // Only the selected slot's panel is shown, and a panel other than home only while
    // pages_visible_ is set. Example: selecting the keys tab with pages_visible_ false leaves the
    // page area empty.
    const bool shown = slot.item_id == itemId && (itemId == kTabHome || pages_visible_);
    slot.panel->SetVisible(shown ? 1 : 0);
  }
}

// ---- Close and exit
// ------------------------------------------------------------------------------

bool KeyboardDlg::TrayShown() const { return services_.tray != nullptr && services_.tray->Shown(); }

// The exit-mode setting and whether the tray is shown pick the action. exiting_ makes clicks
// during an exit do nothing.
void KeyboardDlg::OnCloseButton() {
  if (exiting_) return;
  CloseAction action = CloseActionFor(ReadRegSetting(kExitModeSetting), TrayShown());
  // The prompt (if there is one) may change the setting, so the setting is read again and the
  // choice just made applies at once. An action still kAsk after that exits, as the switch shows.
  if (action == CloseAction::kAsk) {
    if (services_.close_prompt) services_.close_prompt->Ask(*this);
    action = CloseActionAfterPrompt(ReadRegSetting(kExitModeSetting), TrayShown());
    ApplyCloseTooltip();
  }
  switch (action) {
    case CloseAction::kHide: ShowWindow(SW_HIDE); return;
    case CloseAction::kMinimise: ShowWindow(SW_MINIMIZE); return;
    case CloseAction::kAsk:
    case CloseAction::kExit: ExitNow(); return;
  }
}

// Open popups are asked to close before the prompt. The tooltip then follows whatever mode the
// prompt left in the setting.
void KeyboardDlg::OnCloseBehaviourCommand() {
  CloseAllPopups();
  if (services_.close_prompt) services_.close_prompt->Ask(*this);
  ApplyCloseTooltip();
}

// exiting_ stops a second run, since the close button, the tray's exit, the exit request and the
// prompt can all lead here.
void KeyboardDlg::ExitNow() {
  if (exiting_) return;
  exiting_ = true;
  // The timer and the tray go first. The devices and the database close only after the worker has
  // stopped. If the worker times out, end_process_now ends the process without closing them.
  fast_timer_.Stop();
  if (services_.tray) services_.tray->Remove();
  // A task in progress (a key upload after its reset) finishes first; only a worker that does
  // not end within the limit is cut off, with the process.
  if (services_.worker && !StopWithin(*services_.worker, services_.worker_stop_limit_ms)) {
    std::fprintf(stderr, "vantor: the worker did not stop within %d ms; ending now\n",
                 services_.worker_stop_limit_ms);
    services_.end_process_now();
    return;
  }
  if (services_.hid) services_.hid->CloseAll();
  if (services_.close_database) services_.close_database();
  CloseMainWindow();
}

void KeyboardDlg::CloseMainWindow() {
  // closing_ lets the WM_CLOSE posted below pass to MDialog. If the post fails, the window is
  // destroyed at once.
  closing_ = true;
  fast_timer_.Stop();
  // Through the message queue: a modal loop waiting for its next message sees the window go
  // (a window destroyed from inside a posted task would leave it waiting).
  if (hwnd_ != nullptr && !PostMessageW(WM_CLOSE, 0, 0)) DestroyWindow();
}

// Popups are found by window class and caption, and a popup that is not open is skipped. Most are
// sent WM_CLOSE with WPARAM 0, and the message box with 2. The keyboard tip and combo windows are
// only hidden.
void KeyboardDlg::CloseAllPopups() {
  auto& ws = WindowSystem::Get();
  struct Popup {
    const wchar_t* caption;
    WPARAM code;
  };
  for (const Popup& p : {Popup{L"CloseWindowTipDlg", 0}, Popup{L"CustomKeyDlg", 0},
                         Popup{L"MessageBox", 2}, Popup{L"WaitDlg", 0}, Popup{L"Menu Window", 0}}) {
    if (HWND h = ws.FindWindowW(L"TesselClient", p.caption))
      ws.PostMessageW(h, WM_CLOSE, p.code, 0);
  }
  for (const wchar_t* caption : {L"KeyboardTip Window", L"ComboWnd"}) {
    if (HWND h = ws.FindWindowW(L"TesselClient", caption)) ws.ShowWindow(h, SW_HIDE);
  }
}

// Every show command through the dialog rechecks visibility for the timer gate and calls
// answers_changed.
void KeyboardDlg::ShowWindow(int command) {
  MDialog::ShowWindow(command);
  VisibilityChanged();
}

// A minimised window is restored and a hidden one is shown normally; the window is then raised and
// activated. Nothing happens before the window exists.
void KeyboardDlg::Restore() {
  if (hwnd_ == nullptr) return;
  ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOWNORMAL);
  BringToTop();
  WindowSystem::Get().SetActiveWindow(hwnd_);
}

// MainWindowVisible counts a minimised window as not shown, so minimising stops the fast timer.
void KeyboardDlg::VisibilityChanged() {
  fast_timer_.SetWindowShown(MainWindowVisible());
  if (services_.answers_changed) services_.answers_changed();
}

void KeyboardDlg::SetAnimating(const void* source, bool animating) {
  fast_timer_.SetAnimating(source, animating);
}

// ---- Language
// ------------------------------------------------------------------------------------

void KeyboardDlg::ApplyTrayTexts() {
  // Sets the tray's device name and the texts of its two menu items in the current language.
  if (services_.tray)
    services_.tray->SetTexts(Manager::GetDeviceName(), LoadText(kDialogTexts, kTextCloseBehaviour),
                             LoadText(kDialogTexts, kTextExit));
}

// A new menu replaces any earlier one held in tray_menu_. A choice comes back as
// kMsgTrayMenuChoice. If creation fails, the menu is left empty and never shown.
void KeyboardDlg::OpenTrayMenu(int x, int y) {
  tray_menu_ = std::make_unique<MenuWnd>(this);
  if (tray_menu_->Create(hwnd_, MPoint(x, y), kMsgTrayMenuChoice) == nullptr) return;
  tray_menu_->AddMenu(LoadText(kDialogTexts, kTextCloseBehaviour), kTrayCommandCloseBehaviour);
  tray_menu_->AddMenu(LoadText(kDialogTexts, kTextExit), kTrayCommandExit);
  tray_menu_->SetMenuPoint(MPoint(x, y));
  tray_menu_->ShowWindow(SW_SHOW);
}

// The close button's tooltip depends on the current exit-mode setting.
void KeyboardDlg::ApplyCloseTooltip() {
  if (close_)
    close_->SetTooltip(
        LoadText(kDialogTexts, CloseButtonTooltipText(ReadRegSetting(kExitModeSetting))));
}

// The language is set first, then every text that depends on it: tab texts, the current page's
// title (empty on home), tooltips, tray texts, caption and simulation texts, and each page's own
// texts. It runs from InitUI and from kMsgApplyLanguage. Before InitUI has made the strip, it
// stops once the language is set.
void KeyboardDlg::ApplyLanguage() {
  SetTesselTextLanguage(CurrentLanguage);
  if (tabs_ == nullptr) return;
  for (const Slot& slot : slots_) {
    const int index = IndexOfItem(slot.item_id);
    if (index >= 0)
      tabs_->SetItemText(index, slot.title_text ? LoadText(kDialogTexts, slot.title_text) : L"");
    if (slot.item_id == current_tab_)
      page_title_->SetTitle(slot.title_text && current_tab_ != kTabHome
                                ? LoadText(kDialogTexts, slot.title_text)
                                : L"");
  }
  ApplyCloseTooltip();
  ApplyTrayTexts();
  minimise_->SetTooltip(LoadText(kDialogTexts, kTextMinimise));
  website_->SetTooltip(LoadText(kDialogTexts, kTextWebsite));
  caption_->SetTitle(Manager::GetDeviceName());
  simulated_mark_->SetTitle(LoadText(kDialogTexts, kTextSimulated));
  stop_simulation_->SetTitle(LoadText(kDialogTexts, kTextStopSimulation));
  ShowSoftwareVersion(software_version_);
  ShowCopyright(copyright_text_);
  for (const Slot& slot : slots_)
    if (slot.page) slot.page->ApplyLanguage();
  paint_manager.Invalidate();
}

// ---- ConnectionDisplay
// ---------------------------------------------------------------------------

void KeyboardDlg::ShowConnectionIcon(const std::wstring& image) {
  // An empty image hides the icon and keeps its old picture. Any other name is looked up through
  // SkinFileName, loaded and shown.
  if (connection_icon_ == nullptr) return;
  if (!image.empty()) connection_icon_->SetImage(SkinFileName(image), 1);
  connection_icon_->SetVisible(image.empty() ? 0 : 1);
}

void KeyboardDlg::ShowDeniedInterfaces(const std::vector<std::string>& paths) {
  if (home_) home_->ShowDeniedInterfaces(paths);
}

void KeyboardDlg::ShowTitleText(int textId) {
  if (home_) home_->ShowTitleText(textId);
}

void KeyboardDlg::ShowStatusText(int textId) {
  if (home_) home_->ShowStatusText(textId);
}

void KeyboardDlg::ShowDevicePicture(const std::wstring& image) {
  if (home_) home_->ShowPicture(image);
}

// tab_bar_visible_ is kept even when the controls do not exist yet.
void KeyboardDlg::SetTabBarVisible(bool visible) {
  tab_bar_visible_ = visible;
  if (tabs_) tabs_->SetVisible(visible ? 1 : 0);
  if (tab_background_) tab_background_->SetVisible(visible ? 1 : 0);
}

// The battery shows and hides with the pages. The panels are then chosen again for the current
// tab.
void KeyboardDlg::SetPagesVisible(bool visible) {
  pages_visible_ = visible;
  if (battery_) battery_->SetVisible(visible ? 1 : 0);
  if (tabs_) ShowTabPages(current_tab_);
}

// The type is stored for OnDeviceChosen's comparison, and everything is laid out again in the
// current client area.
void KeyboardDlg::LayOutPagesFor(int deviceType) {
  device_type_ = deviceType;
  UISize(GetClientRect());
}

void KeyboardDlg::ClearDeviceStates() {
  if (home_) home_->ClearDeviceStates();
}

void KeyboardDlg::SetDeviceState(int deviceType, int state) {
  if (home_) home_->SetDeviceState(deviceType, state);
}

void KeyboardDlg::SetBatteryLevel(int level) {
  if (battery_) battery_->SetBatteryInfo(level, 0);
}

void KeyboardDlg::EnableMainWindow(bool enable) { EnableWindow(enable); }

bool KeyboardDlg::MainWindowVisible() const {
  return hwnd_ != nullptr && IsWindowVisible() && !IsIconic();
}

// Example: choosing type 3 while device_type_ is 3 shows the keys tab but asks for no switch.
// Choosing 4 also calls request_switch(4). Answers true whenever the type is not 0.
bool KeyboardDlg::OnDeviceChosen(int deviceType) {
  // The type first: a click beside every row (type 0) changes nothing.
  if (deviceType == 0) return false;
  SetTabBarVisible(true);
  SetPagesVisible(true);
  SelectTab(kTabKeys);
  if (deviceType != device_type_) services_.request_switch(deviceType);
  return true;
}

// ---- ModelLoadObserver
// ---------------------------------------------------------------------------

void KeyboardDlg::AddDevice(const std::wstring& name, int device_type) {
  if (home_) home_->AddDevice(name, device_type);
}

void KeyboardDlg::AddInterfaceFilter(const DeviceModeEntry& entry) {
  if (services_.add_identity) services_.add_identity(entry);
}

// The version is stored for ApplyLanguage. An empty version clears the text; any other value shows
// as "Ver: " followed by the version.
void KeyboardDlg::ShowSoftwareVersion(const std::wstring& version) {
  software_version_ = version;
  if (version_) version_->SetTitle(version.empty() ? L"" : L"Ver: " + version);
}

void KeyboardDlg::ShowCopyright(const std::wstring& info) {
  copyright_text_ = info;
  if (copyright_) copyright_->SetTitle(info);
}

void KeyboardDlg::RegisterDeviceNotifications() {
  if (services_.register_notifications) services_.register_notifications();
}

// simulated_ is stored even before the controls exist. After InitUI, the mark and the stop button
// follow the flag together.
void KeyboardDlg::ShowSimulated(bool simulated) {
  simulated_ = simulated;
  if (simulated_mark_ == nullptr) return;
  simulated_mark_->SetVisible(simulated ? 1 : 0);
  stop_simulation_->SetVisible(simulated ? 1 : 0);
  // The offer on the no-device page follows (it is not made while one runs).
  if (home_) home_->RefreshOffer();
  paint_manager.Invalidate();
}

void KeyboardDlg::OpenModelDatabase(const std::wstring& modelName) {
  if (services_.open_database) services_.open_database(modelName);
}

// An unknown tab is ignored. RefreshItems lays the strip out again after the visibility change.
void KeyboardDlg::SetTabVisible(int tab, bool visible) {
  const int index = IndexOfItem(tab);
  if (index < 0) return;
  tabs_->SetItemVisible(index, visible ? 1 : 0);
  tabs_->RefreshItems();
}
