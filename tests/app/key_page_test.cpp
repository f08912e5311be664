// The key page built in a dialog on the headless back end over the key rules, a fresh database
// and a simulated framed keyboard run by the worker: clicks and picks on its controls reach the
// rules, the keyboard picture shows their marks and tips, and the keyboard follows.
#include "app/pages/key_page.h"

#include <gtest/gtest.h>

#include "app/keys_tasks.h"
#include "keys/keys_rules.h"
#include "lighting/default_key_lights.h"
#include "platform/language_text.h"
#include "support/artefact_dir.h"
#include "support/device_checker.h"
#include "support/headless_window_test.h"
#include "support/page_host.h"
#include "device/description_loader.h"
#include "support/settings_home.h"
#include "support/worker_rig.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/key_func_control.h"
#include "tessel/device/key_layer_button.h"
#include "tessel/device/keyboard_ctrl.h"

namespace {

// ClickKey dereferences Key(code) unchecked, so kKeyA must be a key of the 301 layout; kVolumeUp
// must be an item code of the picker or the picker test clicks nothing.
constexpr int kKeyA = 4;
constexpr int kVolumeUp = 234;

// Clearing passes through for any picture index, while setting the image and adding keys pass
// through only for kPageKeys.
struct PictureForwarder : ModelLoadObserver {
  explicit PictureForwarder(KeyPage& p) : page(p) {}
  void ClearKeyboardPicture(int) override { page.ClearPicture(); }
  void SetKeyboardPicture(int which, const KeyRect& rect, const std::wstring& image, int width,
                          int height) override {
    if (which == kPageKeys) page.SetPicture(rect, image, width, height);
  }
  void AddPictureKey(int which, const LayoutKey& key) override {
    if (which == kPageKeys) page.AddPictureKey(key);
  }
  KeyPage& page;
};

class KeyPageTest : public test_support::ProgramFolderWindowTest, protected SettingsHome {
 protected:
  void SetUp() override {
    ProgramFolderWindowTest::SetUp();
    // The simulated keyboard is connected before the tasks are registered and the page opens, so
    // the page's first loads find a cable keyboard.
    cable_ = rig_.ConnectCable();
    // The last argument always answers true, so the page-loading task always runs the key page's
    // part for this fixture.
    RegisterKeysTasks(rules_, rig_.tasks, [] { return true; });
    page_.SetRules(&rules_);
    ASSERT_TRUE(host_.Open(page_));
    // The shipped description of the 301 model, its picture handed to the page as the main
    // window hands it.
    PictureForwarder forwarder{page_};
    // The narrow literal from the macro joins the L"" prefix into one wide string literal.
    DescriptionLoader(model_, L"" VANTOR_PROGRAM_DIR, &forwarder).LoadDeviceList(301);
    ASSERT_EQ(model_.device_type, 301);
    // The worker runs what the page queued while its wait dialog is shown.
    backend->SetIdleHook([this] {
      if (WindowSystem::Get().FindWindowW(L"TesselClient", L"WaitDlg")) rig_.Drain();
    });
    // The profile list is loaded only after the model, the page and the hook are in place, and
    // Pump lets the list control show it.
    rules_.LoadProfileList();
    Pump();
  }
  void TearDown() override {
    // The hook holds this, so it is removed before the window and the fixture's members are torn
    // down.
    backend->SetIdleHook(nullptr);
    host_.DestroyWindow();
    ProgramFolderWindowTest::TearDown();
  }

  void ClickAt(const MRect& r) {
    // Clicks go to the rectangle's centre in host coordinates, e.g. a rect of left 10, top 20,
    // right 50, bottom 40 is clicked at (30, 30).
    backend->Click(host_.GetSafeHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  void ClickOn(unsigned id) { ClickAt(host_.GetControl(id)->GetRect()); }
  KeyboardCtrl& Keyboard() { return *host_.Control<KeyboardCtrl>(kKeysKeyboard); }
  // Linear search over the control's keys by key_value; nullptr when the code is not on the
  // picture.
  KEY_INFO* Key(int code) {
    for (KEY_INFO* key : Keyboard().GetKeyItems())
      if (key->key_value == static_cast<uint32_t>(code)) return key;
    return nullptr;
  }
  void ClickKey(int code) {
    // GetRealRect maps the key's layout rect into the control, and the offset by the control's
    // top-left turns it into host coordinates.
    ClickAt(Keyboard().GetRealRect(Key(code)->rect).Offset(Keyboard().GetRect().left,
                                                            Keyboard().GetRect().top));
  }
  std::vector<std::string> Differences() {
    // An empty result means the simulated keyboard matches the stored current profile and layer;
    // each string is one mismatch.
    return DeviceDifferences(*cable_->Keyboard(), store, rules_.CurrentProfile(),
                             rules_.CurrentLayer(), model_, rules_.Lookup());
  }
  std::wstring Text(int id) { return LoadText(kDialogTexts, id); }

  WorkerRig rig_;
  std::shared_ptr<SimulatedDevice> cable_;
  KeyboardModel model_;
  // Declaration order matters: rules_ takes page_ and model_ and is built after them, and its
  // lambdas read model_ through this at call time, after SetUp has loaded it.
  KeyPage page_{rig_.queue};
  KeysRules rules_{KeysDeps{store, rig_.hid, page_, [this]() -> const KeyboardModel& { return model_; },
                            [this] { return model_.device_type; },
                            [this](int id) { return Text(id); }, [] { return 1033; },
                            [](int) {}, [this](int profile) { InitDefaultKeyLights(store, profile); }}};
  PageHost host_{51};
};

TEST_F(KeyPageTest, ShowsTheFreshProfilesTheLayersThePickerAndLooksRight) {
  for (unsigned id : {59u, 60u, 61u, 62u, 63u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 71u, 73u})
    EXPECT_NE(host_.GetControl(id), nullptr) << id;
  auto* list = host_.Control<DListBox>(kKeysProfileList);
  // A fresh database yields three profiles with the first selected.
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(0), L"Profile 1");
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(host_.Control<MControlFont>(kKeysLayer0)->GetTitle(), Text(296));
  EXPECT_EQ(host_.Control<MControlFont>(kKeysFnSwitch1)->GetTitle(), Text(299));
  EXPECT_EQ(host_.Control<KeyLayerButton>(kKeysFnSwitch0)->GetCheck(), 1);
  EXPECT_EQ(Keyboard().GetKeyboardCtrlMode(), KBMODE_CUSTOM);
  EXPECT_EQ(Keyboard().GetKeyItems().size(), model_.keys.size());
  // The picture fits between the layer buttons and the picker.
  const MRect keyboard = Keyboard().GetRect();
  EXPECT_LE(keyboard.bottom, host_.Control<KeyFuncControl>(kKeysPicker)->GetRect().top);
  EXPECT_LE(Keyboard().GetPictureSize().cx, keyboard.Width());
  // Import and export are the page's too: they go to the exchange files.
  int fileRoutes = 0;
  for (const PageRoute& route : page_.Routes())
    if (route.id == kKeysImportProfile || route.id == kKeysExportProfile) ++fileRoutes;
  EXPECT_EQ(fileRoutes, 2);
  // The frame is repainted and pumped before saving so the artefact shows the current state.
  host_.InvalidateRect();
  Pump();
  EXPECT_TRUE(backend->SaveFrame(host_.GetSafeHwnd(), test_support::ArtefactPath("key_page.png")));
}

TEST_F(KeyPageTest, APickerFunctionAndTheKeyMenuMarkTheKeyAndReachTheKeyboard) {
  ClickKey(kKeyA);
  ASSERT_EQ(Keyboard().GetCurrentKeyValue(), static_cast<uint32_t>(kKeyA));
  auto* picker = host_.Control<KeyFuncControl>(kKeysPicker);
  // When no item carries kVolumeUp nothing is clicked, and the mark and keyboard expectations
  // below fail instead.
  for (size_t i = 0; i < picker->GetItemCount(); ++i) {
    if (picker->GetItemCode(static_cast<int>(i)) != kVolumeUp) continue;
    ClickAt(picker->GetItemRect(static_cast<int>(i))
                .Offset(picker->GetRect().left, picker->GetRect().top));
    break;
  }
  ASSERT_NE(Key(kKeyA), nullptr);
  EXPECT_EQ(Key(kKeyA)->marked, 1);
  EXPECT_EQ(Key(kKeyA)->tip_title, Text(205));
  EXPECT_EQ(Key(kKeyA)->tip_text, Text(234));
  // The key is stored under layer 0; at throws if the keyboard holds no value for that key.
  EXPECT_EQ(cable_->Keyboard()->State().keyValues.at({0, kKeyA}), kVolumeUp);
  EXPECT_EQ(Differences(), std::vector<std::string>());

  // The key menu's choice carries the key it was opened for.
  EXPECT_TRUE(page_.OnNotify(kKeysKeyboard, FSN_RCLICK, 0, kKeyA));
  EXPECT_EQ(page_.MenuKey(), kKeyA);
  // A handled choice returns 1 and clears MenuKey to 0; a choice with no menu open returns 0.
  EXPECT_EQ(page_.OnKeyMenuChoice(0, kMenuDisable), 1);
  Pump();
  EXPECT_EQ(page_.MenuKey(), 0);
  EXPECT_EQ(Key(kKeyA)->tip_title, Text(202));
  EXPECT_EQ(Differences(), std::vector<std::string>());
  EXPECT_EQ(page_.OnKeyMenuChoice(0, kMenuRestoreDefault), 0) << "no menu is open";

  // The menu must be opened again, since the previous choice closed it.
  EXPECT_TRUE(page_.OnNotify(kKeysKeyboard, FSN_RCLICK, 0, kKeyA));
  page_.OnKeyMenuChoice(0, kMenuRestoreDefault);
  Pump();
  EXPECT_EQ(Key(kKeyA)->marked, 0);
  EXPECT_TRUE(Key(kKeyA)->tip_title.empty());
  EXPECT_EQ(cable_->Keyboard()->State().keyValues.at({0, kKeyA}), 0) << "the default again";
  EXPECT_EQ(Differences(), std::vector<std::string>());
}

TEST_F(KeyPageTest, LayerButtonsSwitchTheMarksAndTheFnSwitchIsSentAtOnce) {
  // The row goes straight into the store, bypassing the page; only ShowProfileAssignments turns it
  // into a mark.
  KeyMacroData row;
  row.profile = rules_.CurrentProfile();
  row.key_code = kKeyA;
  row.macro_type = 1;
  row.macro_value = 1;
  store.SaveKeyAssignment(row);
  rules_.ShowProfileAssignments();
  EXPECT_EQ(Key(kKeyA)->marked, 1);

  ClickOn(kKeysLayer1);
  EXPECT_EQ(rules_.CurrentLayer(), 1);
  EXPECT_EQ(Key(kKeyA)->marked, 0);
  // The chosen layer is also kept in the settings as fn_layer.
  EXPECT_EQ(Config(L"fn_layer"), L"1");
  ClickOn(kKeysLayer0);
  EXPECT_EQ(Key(kKeyA)->marked, 1);

  ClickOn(kKeysFnSwitch1);
  // The switch reaches the keyboard during the click itself, with no separate drain by the test.
  EXPECT_EQ(cable_->Keyboard()->State().fnSwitch, 1);
  EXPECT_EQ(host_.Control<KeyLayerButton>(kKeysFnSwitch1)->GetCheck(), 1);
  EXPECT_EQ(host_.Control<KeyLayerButton>(kKeysFnSwitch0)->GetCheck(), 0);
  EXPECT_EQ(Config(L"fn_switch"), L"1");
}

TEST_F(KeyPageTest, AddAndRenameGoThroughTheList) {
  auto* list = host_.Control<DListBox>(kKeysProfileList);
  ClickOn(kKeysAddProfile);
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(list->GetItemText(3), L"Profile 4");
  EXPECT_EQ(list->GetCurSel(), 3);
  // Adding a profile resets the keyboard's keys at least once.
  EXPECT_GE(cable_->Keyboard()->State().keyResets, 1);

  // An in-place edit that ends empty is refused: the stored name comes back.
  bool told = false;
  // This hook replaces the draining one from SetUp: it presses the message box's button at (190,
  // 175) and records that the box appeared.
  backend->SetIdleHook([&] {
    if (HWND box = WindowSystem::Get().FindWindowW(L"TesselClient", L"MessageBox")) {
      told = true;
      backend->Click(box, 190, 175);
    }
  });
  // The text is set as the in-place edit would leave it, then FSN_EDITCLOSE with the item index
  // runs the rename.
  list->ModifyItemString(3, L"");
  page_.OnNotify(kKeysProfileList, FSN_EDITCLOSE, 0, 3);
  EXPECT_TRUE(told);
  EXPECT_EQ(list->GetItemText(3), L"Profile 4");
  list->ModifyItemString(3, L"Games");
  page_.OnNotify(kKeysProfileList, FSN_EDITCLOSE, 0, 3);
  std::wstring stored;
  // The item data holds the stored profile id, which is what GetProfileName takes, not the list
  // index.
  EXPECT_TRUE(store.GetProfileName(static_cast<int>(list->GetItemData(3)), stored));
  EXPECT_EQ(stored, L"Games");
}

}  // namespace
