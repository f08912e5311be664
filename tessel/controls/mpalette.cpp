/*
 * Registers the picker under its three class-table names and implements picking. A press while
 * enabled replaces the held colour with the one PaintedColourAt answers for the point, redraws
 * when visible, and sends FSN_COLORPICK with the colour in lParam. Drawing shows image_ whenever
 * one is set, else fills the rectangle with the held colour.
 */
#include "tessel/controls/mpalette.h"

#include "tessel/controls/control_creator.h"
#include "tessel/controls/painted_colour.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kPalette(L"MPalette", &CreateTitled<MPalette>);
const ControlRegistrar kColorPalette(L"CColorPalette", &CreateTitled<CColorPalette>);
const ControlRegistrar kColorSelect(L"CColorSelect", &CreateTitled<CColorSelect>);

}  // namespace

MPalette::MPalette(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                   int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

MPalette::~MPalette() = default;

void MPalette::SetSelectColor(COLORREF colour) {
  colour_ = colour;
  if (visible_) UpdateControl(1);
}

int MPalette::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // The current colour is passed along as the third argument of the lookup.
  colour_ = PaintedColourAt(manager_, point, colour_);
  if (visible_) UpdateControl(1);
  SendMessageW(FSN_COLORPICK, 0, static_cast<LPARAM>(colour_));
  return 1;
}

void MPalette::DrawControl(cairo_t* cr, const MRect&) {
  // image_ takes precedence, so the swatch of the held colour appears only without a picture.
  if (image_ != nullptr) MRender::DrawImage(cr, image_, rect_);
  else MRender::FillSolidRect(cr, rect_, colour_);
}
