/*
 * Registers MEditEx with the control factory as a rich edit with text padding 8, 4, 8, 4;
 * initialising under a host loads the four-picture frame skin unless an image is already set.
 */
#include "tessel/controls/medit_ex.h"

#include "tessel/controls/control_creator.h"

namespace {

const ControlRegistrar kRegistrar(L"MEditEx", &CreateTitled<MEditEx>);

}  // namespace

MEditEx::MEditEx(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                 int visible, int enabled)
    : MRichEdit(parent, id, rect, text, visible, enabled) {
  SetTextPadding(8, 4, 8, 4);
}

MEditEx::~MEditEx() = default;

void MEditEx::InitControl(ControlHost* manager) {
  MRichEdit::InitControl(manager);
  if (manager != nullptr && image_ == nullptr) SetImage(L"img_edit.png", 4);
}
