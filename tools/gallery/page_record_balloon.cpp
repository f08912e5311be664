// Gallery page of the record list and the balloon: recorded steps scrolled to the end with a
// selected and a hovered row, a step of another kind (no type label), and the balloon in the
// modes the program uses, drawn as its window paints it.
#include <memory>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/mpanel.h"
#include "tessel/device/air_bladder.h"
#include "tessel/device/record_list.h"
#include "tools/gallery/gallery.h"

namespace {

// Shows what a hidden balloon window paints, at the control's top-left corner.
class BalloonPicture : public MControl {
 public:
  BalloonPicture(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                 int type, int mode)
      : MControl(parent, id, rect) {
    balloon_.CreateBalloon(nullptr);
    // The point at the picture's corner the mode puts the balloon beside.
    balloon_.SetAirBladderMsg(text, MPoint(1000, 1000), type, mode);
  }
  void DrawControl(cairo_t* cr, const MRect&) override {
    CairoSaved saved(cr);
    cairo_translate(cr, rect_.left, rect_.top);
    balloon_.DrawPicture(cr);
  }

 private:
  MAirBladder balloon_;
};

}  // namespace

void AddRecordBalloonPage(GalleryRegion& page) {
  auto* panel = page.Add(new MPanel(&page.Dialog(), page.NextId(), page.At(0, 0, 440, 300)));
  auto* list = dynamic_cast<CRecordList*>(
      panel->CreateControl(L"CRecordList", page.NextId(), page.At(0, 0, 440, 205)));
  if (list == nullptr) return;
  const wchar_t* keys[] = {L"Ctrl", L"C", L"Shift", L"A"};
  for (int i = 0; i < 8; ++i)
    list->AddString(keys[i / 2 % 4], i % 2 ? RECORD_KEY_UP : RECORD_KEY_DOWN, 0, 20 + 15 * i);
  list->AddString(L"Mouse left", 9, 0, 120);
  list->SetCurSel(7);
  auto* short_list = dynamic_cast<CRecordList*>(
      panel->CreateControl(L"CRecordList", page.NextId(), page.At(0, 215, 440, 82)));
  if (short_list != nullptr) {
    short_list->AddString(L"F", RECORD_KEY_DOWN, 0, 10);
    short_list->AddString(L"F", RECORD_KEY_UP, 0, 99999);
  }

  page.Add(new BalloonPicture(&page.Dialog(), page.NextId(), page.At(455, 0, 160, 40), L"Help text",
                              AIRBLADDER_BUTTON, AIRBLADDER_LEFT));
  page.Add(new BalloonPicture(&page.Dialog(), page.NextId(), page.At(455, 60, 160, 70),
                              L"Saved to the\nkeyboard", AIRBLADDER_INFO, AIRBLADDER_BELOW));
  page.Add(new BalloonPicture(&page.Dialog(), page.NextId(), page.At(455, 150, 160, 70),
                              L"Stays until\nclosed", AIRBLADDER_STAY, AIRBLADDER_ABOVE));
}
