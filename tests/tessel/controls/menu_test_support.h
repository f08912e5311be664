#pragma once
// The owner window of the menu tests: records the notify messages a menu posts to it.
#include <vector>

#include "../window_test_support.h"
#include "tessel/controls/menu_wnd.h"

namespace menu_test {

inline constexpr UINT kMenuMessage = WM_USER + 200;

struct Post {
  WPARAM wparam;
  LPARAM lparam;
};

class MenuOwner : public window_test::RecordingDialog {
 public:
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMenuMessage) posts.push_back({wParam, lParam});
    return RecordingDialog::OnWindowMessage(message, wParam, lParam);
  }
  std::vector<Post> posts;
};

// The menu of the menu tests: a plain item, a check item (checked), a separator, a disabled
// item and a last item.
inline void FillMenu(MenuWnd& menu) {
  menu.AddMenu(L"Copy", 1);
  menu.AddMenu(L"Show lights", 2, L"", 1, 1);
  menu.AddSeparator();
  menu.AddMenu(L"Delete", 3);
  menu.AddMenu(L"Rename", 4);
  menu.SetItemEnable(L"Delete", 0);
}

// Centre of an item in the menu's client coordinates.
inline MPoint ItemCentre(const MenuWnd& menu, int index) {
  const MRect r = menu.GetItems()[index]->GetRect();
  return MPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace menu_test
