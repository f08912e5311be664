// Dialogs that go away inside a notification of one of their own controls: a heap dialog
// deleted by its button's click handler, and a stack dialog whose modal loop ends inside the
// click notification of its owner's button. The controls removed during the routing are
// destroyed once it unwinds, after their paint manager is gone; run under AddressSanitizer
// these show any use of the freed dialog.
#include <gtest/gtest.h>

#include <functional>

#include "support/headless_window_test.h"
#include "tessel/controls/mbutton.h"
#include "tessel/core/mdialog.h"
#include "tessel/core/mpanel.h"

namespace {

constexpr unsigned kPanelId = 7;
constexpr unsigned kButtonId = 8;
const MRect kButtonRect(20, 20, 120, 50);

// Where the button that closes the dialog lives.
enum class Home { kTopLevel, kInPanel };

// What a control still knew of its window when it was finally destroyed.
struct LastSeen {
  bool destroyed = false;
  const ControlHost* manager = nullptr;
  const MObject* parent = nullptr;
};

class WitnessControl : public MControl {
 public:
  WitnessControl(MObject* parent, LastSeen* seen)
      : MControl(parent, 9, MRect(200, 20, 260, 50)), seen_(seen) {}
  ~WitnessControl() override { *seen_ = {true, GetManager(), GetParantObject()}; }
  void DrawControl(cairo_t*, const MRect&) override {}

 private:
  LastSeen* seen_;
};

// A dialog whose button click ends it: deleted outright, or closed with IDOK.
class ClosingDialog : public MDialog {
 public:
  enum class OnClick { kDeleteSelf, kEndModal };
  ClosingDialog(OnClick action, int* clicks) : action_(action), clicks_(clicks) {}

  HWND Open(HWND owner, Home home, LastSeen* seen) {
    const HWND h = Create(owner, L"Closing", WS_POPUP, 0, MRect(40, 40, 340, 240));
    if (h == nullptr) return nullptr;
    paint_manager.AddControl(new WitnessControl(this, seen));
    if (home == Home::kInPanel) {
      auto* panel = new MPanel(this, kPanelId, MRect(0, 0, 300, 200));
      paint_manager.AddControl(panel);
      panel->AddControl(new MButton(panel, kButtonId, kButtonRect, L"OK"));
    } else if (CreateControl(L"MButton", kButtonId, kButtonRect, L"OK") == nullptr) {
      return nullptr;
    }
    ShowWindow(SW_SHOW);
    return h;
  }

  LRESULT OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) override {
    if (id != kButtonId || code != FSN_CLICK) return 0;
    ++*clicks_;
    if (action_ == OnClick::kDeleteSelf) delete this;
    else DoOK();
    return 0;
  }

 private:
  OnClick action_;
  int* clicks_;
};

// The owner of the stack dialog: its own button opens the dialog modally.
class OwnerDialog : public MDialog {
 public:
  std::function<void()> on_click;
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) override {
    if (id == kButtonId && code == FSN_CLICK && on_click) on_click();
    return 0;
  }
};

class DialogLifetimeTest : public test_support::ProgramFolderWindowTest,
                           public ::testing::WithParamInterface<Home> {
 protected:
  // A click on the button as the pointer gives it, dispatched at once.
  void ClickButton(HWND hwnd) {
    backend->Click(hwnd, kButtonRect.left + 10, kButtonRect.top + 10);
    Pump();
  }
  // The dialog's window is gone and so is every control it had: the last of them, destroyed
  // only after the dialog, no longer pointed at it or at its paint manager.
  static void ExpectGone(HWND hwnd, const MObject* window, const LastSeen& seen) {
    EXPECT_FALSE(WindowSystem::Get().IsWindow(hwnd));
    EXPECT_EQ(ControlDispatchScope::PendingCount(), 0u);
    EXPECT_TRUE(seen.destroyed);
    EXPECT_EQ(seen.manager, nullptr);
    EXPECT_NE(seen.parent, window);
  }
};

TEST_P(DialogLifetimeTest, HeapDialogDeletedByItsOwnButtonsClickLeavesNothingBehind) {
  int clicks = 0;
  auto* dlg = new ClosingDialog(ClosingDialog::OnClick::kDeleteSelf, &clicks);
  LastSeen seen;
  const MObject* const window = dlg;
  const HWND hwnd = dlg->Open(nullptr, GetParam(), &seen);
  ASSERT_NE(hwnd, nullptr);
  Pump();

  ClickButton(hwnd);

  EXPECT_EQ(clicks, 1);
  ExpectGone(hwnd, window, seen);
  // Input still on its way to the gone window reaches nothing.
  ClickButton(hwnd);
  EXPECT_EQ(clicks, 1);
}

TEST_P(DialogLifetimeTest, StackDialogEndedInsideItsOwnersClickIsGoneWhenTheClickUnwinds) {
  OwnerDialog owner;
  const HWND owner_hwnd = owner.Create(nullptr, L"Owner", WS_POPUP, 0, MRect(0, 0, 600, 400));
  ASSERT_NE(owner_hwnd, nullptr);
  ASSERT_NE(owner.CreateControl(L"MButton", kButtonId, kButtonRect, L"Open"), nullptr);
  owner.ShowWindow(SW_SHOW);
  Pump();

  int inner_clicks = 0, owner_clicks = 0, result = -100;
  HWND inner_hwnd = nullptr;
  LastSeen seen;
  const MObject* window = nullptr;
  owner.on_click = [&] {
    ++owner_clicks;
    if (owner_clicks > 1) return;
    ClosingDialog inner(ClosingDialog::OnClick::kEndModal, &inner_clicks);
    window = &inner;
    inner_hwnd = inner.Open(owner_hwnd, GetParam(), &seen);
    ASSERT_NE(inner_hwnd, nullptr);
    bool clicked = false;
    backend->SetIdleHook([&] {
      if (clicked) return;
      clicked = true;
      backend->Click(inner_hwnd, kButtonRect.left + 10, kButtonRect.top + 10);
    });
    result = inner.ShowModal();
    backend->SetIdleHook(nullptr);
  };

  ClickButton(owner_hwnd);

  EXPECT_EQ(owner_clicks, 1);
  EXPECT_EQ(inner_clicks, 1);
  EXPECT_EQ(result, IDOK);
  ExpectGone(inner_hwnd, window, seen);
  // The owner goes on working.
  ClickButton(owner_hwnd);
  EXPECT_EQ(owner_clicks, 2);
  owner.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Homes, DialogLifetimeTest,
                         ::testing::Values(Home::kTopLevel, Home::kInPanel), [](const auto& info) {
                           return info.param == Home::kTopLevel ? "TopLevel" : "InPanel";
                         });

}  // namespace
