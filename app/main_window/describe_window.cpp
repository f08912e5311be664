/*
 * Writes a text snapshot of a dialog, one record per line: the window with its state flags, the
 * focused control, then every visible control tree walked depth first. Controls that hold items
 * add lines for their rows, events, keys, cells, tabs or devices. Fields are separated by spaces
 * and each text is flattened to one line of UTF-8.
 */
#include "app/main_window/describe_window.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "base/text_utf.h"
#include "tessel/controls/mtab_ctrl.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/mcontrol_font.h"
#include "tessel/core/mdialog.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/device/cdevice_ctrl.h"
#include "tessel/device/key_func_control.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/device/record_list.h"

namespace {

std::string OneLine(const std::wstring& text) {
  std::string utf8 = Utf8FromWide(text);
  // Tabs and line breaks become spaces so a text cannot start a new record line.
  for (char& c : utf8)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return utf8;
}

// The control's own class (several share the toolkit's class name).
std::string ClassOf(const MControl& control) {
  const char* mangled = typeid(control).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc and returns null with a non-zero status on
  // failure; the mangled name is then used, and free(nullptr) does nothing.
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain != nullptr ? plain : mangled;
  std::free(plain);
  return name;
}

std::string Rect(const MRect& r) {
  // Written as left top right bottom, e.g. "10 20 110 40".
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

// The rows of a list ("row index ... text", the selected one "* text"), the keys of a keyboard picture ("key code ...
// label", marked keys with their tip: "mark code title: text") and the cells of the key
// function picker ("cell code ..."), in client coordinates.
void DescribeItems(MControl* control, const MRect& rect, std::string& out) {
  if (auto* list = dynamic_cast<DListBox*>(control)) {
    for (int i = 0; i < list->GetItemCount(); ++i) {
      const MRect r = list->GetItemRect(i);
      // Rows with an empty rect or outside the control's rect, such as rows scrolled away, are
      // left out.
      if (r.IsEmpty() || !rect.Intersects(r)) continue;
      // The row being renamed shows the editor's text after "> ".
      const bool editing = list->IsEditing() && list->GetEditIndex() == i;
      out += "row " + std::to_string(i) + " " + Rect(r) + " " +
             (i == list->GetCurSel() ? "* " : "") + (editing ? "> " : "") +
             OneLine(editing ? list->Editor().GetText() : list->GetItemText(i)) + "\n";
    }
  }
  // The steps of a macro record list: "event index ... type delay text" (all of them, where
  // they would stand below the list's top when scrolled out).
  if (auto* events = dynamic_cast<CRecordList*>(control)) {
    const std::vector<RecordItem*> items = events->GetRecordItems();
    for (size_t i = 0; i < items.size(); ++i) {
      // Rects come from the index, not from the list: with rect.top 100 and item height 20, event
      // 3 spans 160 to 180.
      const int top = rect.top + static_cast<int>(i) * events->GetItemHeight();
      out += "event " + std::to_string(i) + " " +
             Rect(MRect(rect.left, top, rect.right, top + events->GetItemHeight())) + " " +
             std::to_string(items[i]->type) + " " + std::to_string(items[i]->delay) + " " +
             (static_cast<int>(i) == events->GetCurSel() ? "* " : "") + OneLine(items[i]->text) +
             "\n";
    }
  }
  if (auto* keyboard = dynamic_cast<KeyboardCtrl*>(control)) {
    // The key list is taken once through LockKeyItems and walked while that object lives; each key
    // rect is mapped by GetRealRect and then shifted by the control's origin.
    const KeyboardCtrl::LockedKeys keys = keyboard->LockKeyItems();
    for (const KEY_INFO* key : keys) {
      const MRect r = keyboard->GetRealRect(key->rect).Offset(rect.left, rect.top);
      out += "key " + std::to_string(key->key_value) + " " + Rect(r) + " " + OneLine(key->label) +
             "\n";
      if (key->marked)
        out += "mark " + std::to_string(key->key_value) + " " + Rect(r) + " " +
               OneLine(key->tip_title) + ": " + OneLine(key->tip_text) + "\n";
    }
  }
  if (auto* picker = dynamic_cast<KeyFuncControl*>(control)) {
    for (size_t i = 0; i < picker->GetItemCount(); ++i) {
      const MRect r = picker->GetItemRect(static_cast<int>(i)).Offset(rect.left, rect.top);
      // The checked cell gets a trailing " *" rather than the list's leading one.
      out += "cell " + std::to_string(picker->GetItemCode(static_cast<int>(i))) + " " + Rect(r) +
             (static_cast<int>(i) == picker->GetCheckIndex() ? " *" : "") + "\n";
    }
  }
}

void DescribeControl(MControl* control, std::string& out) {
  // An invisible control hides its whole subtree, because the return comes before the children are
  // walked.
  if (control == nullptr || !control->IsVisible()) return;
  const MRect rect = control->GetRect();
  // An empty rect skips the control's own lines, but its children are still walked.
  if (!rect.IsEmpty()) {
    std::wstring text;
    // Only controls with a font carry a title; the others print an empty text field.
    if (auto* font = dynamic_cast<MControlFont*>(control)) text = font->GetControlTitle();
    out += "control " + std::to_string(control->GetControlID()) + " " + ClassOf(*control) + " " +
           Rect(rect) + " " + OneLine(text) + "\n";
    if (auto* tabs = dynamic_cast<MTabCtrl*>(control)) {
      for (int i = 0; i < tabs->GetItemCount(); ++i) {
        const TabItemInfo* tab = tabs->GetItemInfo(i);
        // Missing or hidden tabs, and tabs with an empty rect, are skipped.
        if (tab == nullptr || !tab->visible || tab->rect.IsEmpty()) continue;
        out += "tab " + std::to_string(tab->id) + " " + Rect(tab->rect) + " " + OneLine(tab->text) +
               "\n";
      }
    }
    DescribeItems(control, rect, out);
    if (auto* devices = dynamic_cast<CDeviceCtrl*>(control)) {
      for (size_t i = 0; i < devices->GetRowCount(); ++i) {
        const DeviceRow row = devices->GetRow(static_cast<int>(i));
        // Rows that were not drawn are skipped; drawn rows are in control coordinates and shifted
        // to client ones.
        if (!row.drawn) continue;
        const MRect r = row.rect.Offset(rect.left, rect.top);
        out +=
            "device " + std::to_string(row.type) + " " + Rect(r) + " " + OneLine(row.name) + "\n";
      }
    }
  }
  // Areas come before controls, the same order as at the dialog's top level.
  for (MControl* child : control->GetAreas()) DescribeControl(child, out);
  for (MControl* child : control->GetControls()) DescribeControl(child, out);
}

}  // namespace

std::string DescribeWindow(MDialog& dialog) {
  auto flag = [](bool on) { return on ? " 1" : " 0"; };
  // After the rect the flags follow in order: visible, minimised, enabled, and painted, which is 1
  // when GetUpdateRect reports no region waiting to be repainted.
  std::string out = "window " + Rect(dialog.GetWindowRect()) + flag(dialog.IsWindowVisible()) +
                    flag(dialog.IsIconic()) + flag(dialog.IsWindowEnabled()) +
                    flag(!WindowSystem::Get().GetUpdateRect(dialog.GetSafeHwnd(), nullptr)) + "\n";
  // The focus line appears only when some control holds the focus.
  if (MControl* focus = dialog.paint_manager.GetFocusControl())
    out += "focus " + std::to_string(focus->GetControlID()) + " " + Rect(focus->GetRect()) + "\n";
  for (MControl* c : dialog.paint_manager.GetAreas()) DescribeControl(c, out);
  for (MControl* c : dialog.paint_manager.GetControls()) DescribeControl(c, out);
  return out;
}
