/*
 * Registers MTabLayout with the control factory under its class name. Each one is built as a panel
 * whose run timer is switched on as soon as it is constructed.
 */
#include "tessel/controls/mtab_layout.h"

#include "tessel/core/control_factory.h"

namespace {
MControl* CreateTabLayout(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                          int visible, int) {
  return new MTabLayout(parent, id, rect, visible);
}
const ControlRegistrar kRegistrar(L"MTabLayout", &CreateTabLayout);
}  // namespace

MTabLayout::MTabLayout(MObject* parent, unsigned id, const MRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  SetRunTimer(1);
}

MTabLayout::~MTabLayout() = default;
