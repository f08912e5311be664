#pragma once
// Helpers of the combo and list tests: a dialog that records every notification with its
// parameters, a headless fixture that opens it with the generated skins, and a picture of
// several windows as they lie on the screen (a dialog with its open popup).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "artefacts.h"
#include "base/text_utf.h"
#include "tessel/core/image.h"
#include "tessel/core/mdialog.h"

namespace lists_test {

struct Notice {
  unsigned id;
  unsigned code;
  WPARAM wparam;
  LPARAM lparam;
};

class NoticeDialog : public MDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    notices.push_back({id, code, wParam, lParam});
    return 0;
  }
  // The notifications of one control, optionally of one code.
  std::vector<Notice> Of(unsigned id, int code = -1) const {
    std::vector<Notice> out;
    for (const Notice& n : notices)
      if (n.id == id && (code < 0 || n.code == static_cast<unsigned>(code))) out.push_back(n);
    return out;
  }
  std::vector<Notice> notices;
};

class ListsWindowTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }
  HWND OpenDialog(const MRect& screen) {
    hwnd = dlg.Create(nullptr, L"Lists", WS_POPUP, 0, screen);
    dlg.ShowWindow(SW_SHOW);
    Pump();
    return hwnd;
  }
  void ClickAt(HWND h, MPoint p) {
    backend->MouseMove(h, p.x, p.y);
    backend->Click(h, p.x, p.y);
    Pump();
  }
  void Key(HWND h, int vk) {
    backend->KeyDown(h, vk);
    backend->KeyUp(h, vk);
    Pump();
  }
  // The windows' frames composed at their screen places, saved as a PNG artefact.
  bool SaveScreen(const std::vector<HWND>& windows, const std::string& name) {
    MRect all;
    std::vector<HeadlessBackend::WindowState> states;
    for (HWND h : windows) {
      HeadlessBackend::WindowState st;
      if (!backend->GetWindowState(h, &st)) return false;
      all = states.empty() ? st.rect : all.Union(st.rect);
      states.push_back(st);
    }
    cairo_surface_t* canvas =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, all.Width(), all.Height());
    cairo_t* cr = cairo_create(canvas);
    for (const auto& st : states) {
      cairo_set_source_surface(cr, st.frame, st.rect.left - all.left, st.rect.top - all.top);
      cairo_paint(cr);
      cairo_surface_destroy(st.frame);
    }
    cairo_destroy(cr);
    const bool saved = control_artefacts::SavePng(canvas, name);
    cairo_surface_destroy(canvas);
    return saved;
  }

  NoticeDialog dlg;
  HWND hwnd = nullptr;
};

}  // namespace lists_test
