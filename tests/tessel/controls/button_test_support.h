#pragma once
// The button tests' fixture: a shown headless dialog that records its notifications, with the
// generated skins of the build's program folder, and pointer and key helpers that go through
// the window system like real input.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../window_test_support.h"
#include "tessel/core/image.h"
#include "tessel/core/paint_manager.h"

namespace button_test {

struct Note {
  unsigned id;
  unsigned code;
  WPARAM wparam;
  LPARAM lparam;
  std::thread::id thread;
};

class NotingDialog : public window_test::RecordingDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    all.push_back({id, code, wParam, lParam, std::this_thread::get_id()});
    return window_test::RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  // The codes one control reported, in order.
  std::vector<unsigned> Codes(unsigned id) const {
    std::vector<unsigned> codes;
    for (const Note& n : all)
      if (n.id == id) codes.push_back(n.code);
    return codes;
  }
  std::vector<Note> all;
};

class ButtonTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    hwnd = dlg.Create(nullptr, L"Buttons", WS_POPUP, 0, MRect(0, 0, 400, 300));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }

  // A top-level control created by class name, as the program creates it.
  template <class T>
  T* Make(const wchar_t* class_name, unsigned id, const MRect& rect,
          const std::wstring& title = L"") {
    auto* c = dynamic_cast<T*>(dlg.CreateControl(class_name, id, rect, title));
    EXPECT_NE(c, nullptr) << "class " << class_name;
    Pump();
    return c;
  }
  void Move(int x, int y) {
    backend->MouseMove(hwnd, x, y);
    Pump();
  }
  void Down(int x, int y) {
    backend->LButtonDown(hwnd, x, y);
    Pump();
  }
  void Up(int x, int y) {
    backend->LButtonUp(hwnd, x, y);
    Pump();
  }
  void Click(int x, int y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
  }
  void ClickOn(const MControl* c) { Click(c->GetRect().left + 3, c->GetRect().top + 3); }
  void Key(int vk) {
    backend->KeyDown(hwnd, vk);
    backend->KeyUp(hwnd, vk);
    Pump();
  }
  uint32_t PixelAt(int x, int y) { return backend->PixelAt(hwnd, x, y); }

  NotingDialog dlg;
  HWND hwnd = nullptr;
};

}  // namespace button_test
