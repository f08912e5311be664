#pragma once
// Stands for the main window in page tests: one page panel, and notifications routed to the
// page by its routes as the main window's routing table routes them.
#include "app/pages/page.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/core/mdialog.h"

class PageHost : public MDialog {
 public:
  explicit PageHost(unsigned panelId) : panel_id_(panelId) {}

  // Creates the window (1280 x 720, shown) and builds and places the page on its panel.
  bool Open(Page& shown) {
    if (Create(nullptr, L"Vantor", WS_POPUP | WS_VISIBLE, 0, MRect(0, 0, 1280, 720)) == nullptr)
      return false;
    page = &shown;
    shown.Build(*this, *layout);
    shown.Layout(layout->GetRect());
    return true;
  }
  template <typename T>
  T* Control(unsigned id) {
    return dynamic_cast<T*>(GetControl(id));
  }

  void InitUI(const MRect& client) override {
    layout = new MTabLayout(this, panel_id_, MRect(80, 100, client.right - 1, client.bottom - 1));
    paint_manager.AddControl(layout);
  }
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    if (page == nullptr) return 0;
    for (const PageRoute& route : page->Routes()) {
      if (route.id == id && (route.event == kAnyEvent || route.event == code))
        return page->OnNotify(id, code, wParam, lParam) ? 1 : 0;
    }
    return 0;
  }

  MTabLayout* layout = nullptr;
  Page* page = nullptr;

 private:
  unsigned panel_id_;
};
