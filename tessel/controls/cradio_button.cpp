/*
 * Registers the radio button and adds group behaviour to the check box: each check change that
 * leaves it checked unchecks the rest of its group.
 */
#include "tessel/controls/cradio_button.h"

#include "tessel/controls/button_group.h"
#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"

namespace {
const ControlRegistrar kRegistrar(L"CRadioButton", &CreateTitled<CRadioButton>);
}  // namespace

CRadioButton::CRadioButton(MObject* parent, unsigned id, const MRect& rect,
                           const std::wstring& title, int visible, int enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

CRadioButton::~CRadioButton() = default;

const wchar_t* CRadioButton::GetClassNameW() const { return L"RadioButton"; }

void CRadioButton::ResetGroupCheck() { UncheckGroup(this, false); }

void CRadioButton::OnCheckChanged() {
  // Only a change to checked touches the group; unchecking leaves the other buttons as they are.
  if (check_) ResetGroupCheck();
}
