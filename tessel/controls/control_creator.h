#pragma once
// The factory's constructor call for a control class taking (parent, id, rectangle, title,
// visible, enabled): `const ControlRegistrar kRegistrar(L"MSlider", &CreateTitled<MSlider>);`
#include <string>

#include "tessel/core/control_factory.h"
#include "tessel/core/geometry.h"

class MControl;
class MObject;

template <class Control>
MControl* CreateTitled(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                       int visible, int enabled) {
  return new Control(parent, id, rect, text, visible, enabled);
}
