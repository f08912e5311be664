#pragma once
// Constructors of control classes in the factory's shape (ControlCreator), for registering a
// class by name: `const ControlRegistrar reg(L"MButton", &CreateTitled<MButton>);`.
#include <string>

#include "tessel/core/control_factory.h"
#include "tessel/core/geometry.h"

class MControl;
class MObject;

// Classes built with (parent, id, rectangle, title, visible, enabled).
template <class Control>
MControl* CreateTitled(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                       int visible, int enabled) {
  return new Control(parent, id, rect, text, visible, enabled);
}

// Classes built with (parent, id, rectangle, visible, enabled); the text is not used.
template <class Control>
MControl* CreateUntitled(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                         int visible, int enabled) {
  return new Control(parent, id, rect, visible, enabled);
}
