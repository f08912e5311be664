#include "tessel/controls/mlist_box.h"

#include "tessel/controls/control_creator.h"

namespace {
const ControlRegistrar kRegistrar(L"MListBox", &CreateUntitled<MListBox>);
}  // namespace

MListBox::MListBox(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled)
    : DListBox(parent, id, rect, visible, enabled) {
  double_click_ = 1;
}

MListBox::~MListBox() = default;

// The second press of a double click selects like the first, then the double click is told.
int MListBox::OnControlLButtonDblClk(unsigned flags, MPoint point) {
  if (IsEditing() && Editor().GetRect().Contains(point))
    return DListBox::OnControlLButtonDblClk(flags, point);
  if (!DListBox::OnControlLButtonDblClk(flags, point) || GetCurSel() < 0) return 0;
  SendMessageW(FSN_DBLCLK, static_cast<WPARAM>(GetCurSel()), 0);
  return 1;
}
