#pragma once
// A shown headless dialog at screen (100, 80) that notes every notification with its
// parameters, holding a panel (id 60) with one record list (id 61) created by class name as
// the macro page creates it, with the generated skins of the build tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_window_test.h"
#include "tessel/controls/button_test_support.h"
#include "tessel/controls/cedit_window.h"
#include "tessel/core/image.h"
#include "tessel/core/mpanel.h"
#include "tessel/device/record_list.h"

namespace record_test {

inline constexpr unsigned kPanelId = 60;
inline constexpr unsigned kListId = 61;
// 200 pixels high: scrolled to the end, the offset is not a whole number of rows.
inline constexpr MRect kListRect{20, 20, 460, 220};

class RecordListTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    hwnd = dlg.Create(nullptr, L"Records", WS_POPUP, 0, MRect::FromXYWH(100, 80, 520, 260));
    ASSERT_NE(hwnd, nullptr);
    panel = new MPanel(&dlg, kPanelId, MRect(10, 10, 510, 250));
    dlg.paint_manager.AddControl(panel);
    list = dynamic_cast<CRecordList*>(panel->CreateControl(L"CRecordList", kListId, kListRect));
    ASSERT_NE(list, nullptr);
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }

  // Rows "Step 0", "Step 1", ... alternately down and up, delays 100, 101, ...
  void AddRows(int count) {
    for (int i = 0; i < count; ++i)
      list->AddString(L"Step " + std::to_wstring(i), i % 2 ? RECORD_KEY_UP : RECORD_KEY_DOWN, 0x41,
                      100 + i);
    Pump();
  }
  void Move(int x, int y) {
    backend->MouseMove(hwnd, x, y);
    Pump();
  }
  void Click(int x, int y) {
    Move(x, y);
    backend->LButtonDown(hwnd, x, y);
    backend->LButtonUp(hwnd, x, y);
    Pump();
  }
  void Key(int vk) {
    backend->KeyDown(hwnd, vk);
    backend->KeyUp(hwnd, vk);
    Pump();
  }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) backend->Char(hwnd, c);
    Pump();
  }
  void Wheel(int notches) {
    const MPoint at(kListRect.left + 50, kListRect.top + 50);
    Move(at.x, at.y);
    backend->Wheel(hwnd, at.x, at.y, -notches * WHEEL_DELTA);
    Pump();
  }
  // A point inside the delay column (or the name column) of a row as it is drawn now.
  MPoint DelayPoint(int row) const {
    const MRect r = list->GetItemScreenRect(row);
    return MPoint(r.left + CRecordList::kDelayLeft + 60, r.top + r.Height() / 2);
  }
  MPoint NamePoint(int row) const {
    const MRect r = list->GetItemScreenRect(row);
    return MPoint(r.left + 40, r.top + r.Height() / 2);
  }
  // The list's notifications as (code, wParam, lParam).
  struct Seen {
    unsigned code;
    intptr_t wparam;
    intptr_t lparam;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> Notes(bool with_typing = false) const {
    std::vector<Seen> out;
    for (const auto& n : dlg.all)
      if (n.id == kListId && (with_typing || n.code != FSN_TEXTCHANGE))
        out.push_back({n.code, static_cast<intptr_t>(n.wparam), static_cast<intptr_t>(n.lparam)});
    return out;
  }
  int Delay(int row) const { return list->GetRecordItems()[row]->delay; }
  uint32_t PixelAt(int x, int y) const { return backend->PixelAt(hwnd, x, y); }

  button_test::NotingDialog dlg;
  HWND hwnd = nullptr;
  MPanel* panel = nullptr;
  CRecordList* list = nullptr;
};

}  // namespace record_test
