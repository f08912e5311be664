// Creation by class name, class names and placement of parts.
#include <gtest/gtest.h>

#include <memory>

#include "control_test_support.h"
#include "tessel/core/carea.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/mcontrol_font.h"
#include "tessel/core/mpanel.h"

using namespace control_test;

namespace {

// Stands in for a control class of a later library part.
class FakePicker : public MControlFont {
 public:
  FakePicker(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
             int visible, int enabled)
      : MControlFont(parent, id, rect, title, visible, enabled, 1) {}
  void DrawControl(cairo_t*, const MRect&) override {}
  // Counts every initialisation before handing on to the base class. The panel test checks the
  // count to prove that creation inside a panel runs initialisation.
  void InitControl(ControlHost* manager) override {
    ++init_calls;
    MControlFont::InitControl(manager);
  }
  int init_calls = 0;
};

// Has the creator signature that ControlFactory::Register takes. The tests register it under table
// names that have no class of their own, so the factory can build them.
MControl* CreateFakePicker(MObject* parent, unsigned id, const MRect& rect,
                           const std::wstring& text, int visible, int enabled) {
  return new FakePicker(parent, id, rect, text, visible, enabled);
}

class FakeRadio : public Probe {
 public:
  using Probe::Probe;
  // IsClass is expected to compare against this overridden name, as the ClassNames test shows for
  // a second instance.
  const wchar_t* GetClassNameW() const override { return L"RadioButton"; }
};

}  // namespace

TEST(ControlFactory, RefusesEmptyAndUnknownNames) {
  RecordingParent parent;
  RecordingHost host;
  MPanel panel(&parent, 1, MRect(0, 0, 100, 100));
  panel.SetManager(&host);
  // The list size is taken first, so the test can show that no refused creation leaves a control
  // behind.
  const size_t before = panel.GetControls().size();
  EXPECT_EQ(panel.CreateControl(L"", 5, MRect()), nullptr);
  EXPECT_EQ(panel.CreateControl(L"NoSuchControl", 5, MRect()), nullptr);
  EXPECT_EQ(panel.CreateControl(L"carea", 5, MRect()), nullptr);   // names are case-sensitive
  EXPECT_EQ(panel.CreateControl(L"MPanel", 5, MRect()), nullptr);  // not in the class table
  EXPECT_EQ(panel.CreateArea(L"", 5, MRect()), nullptr);
  EXPECT_EQ(panel.GetControls().size(), before);
  EXPECT_TRUE(panel.GetAreas().empty());
  EXPECT_EQ(ControlFactory::Create(ControlFactory::kTopLevel, L"", &parent, 1, MRect(), L"", 1, 1),
            nullptr);
  // Register refuses a name outside the class table. It also refuses "CArea", which the factory
  // already creates.
  EXPECT_FALSE(ControlFactory::Register(L"NoSuchControl", &CreateFakePicker));
  EXPECT_FALSE(ControlFactory::Register(L"CArea", &CreateFakePicker));
}

TEST(ControlFactory, TableNamesNotYetRegisteredCreateNothing) {
  RecordingParent parent;
  MPanel panel(&parent, 1, MRect(0, 0, 100, 100));
  int checked = 0;
  // Registered names are skipped. Each remaining table name must create nothing, both through a
  // panel and at top level.
  for (const std::wstring& name : ControlFactory::TableNames()) {
    if (ControlFactory::IsRegistered(name)) continue;
    ++checked;
    EXPECT_EQ(panel.CreateControl(name, 5, MRect()), nullptr);
    EXPECT_EQ(
        ControlFactory::Create(ControlFactory::kTopLevel, name, &parent, 5, MRect(), L"", 1, 1),
        nullptr);
  }
  // The class table is fixed at 42 names, whether or not they are registered.
  EXPECT_EQ(ControlFactory::TableNames().size(), 42u);
  SUCCEED() << checked << " classes not registered yet";
}

TEST(ControlFactory, CAreaWorksInEitherList) {
  RecordingParent parent;
  RecordingHost host;
  MPanel panel(&parent, 1, MRect(0, 0, 100, 100));
  panel.SetManager(&host);
  // CreateArea files the new control in the panel's area list. CreateControl, below, files it in
  // the control list. The 0 passed as visible makes c start hidden.
  MControl* a = panel.CreateArea(L"CArea", 10, MRect(0, 0, 50, 50), L"ignored", 1, 1);
  ASSERT_NE(a, nullptr);
  MControl* c = panel.CreateControl(L"CArea", 11, MRect(0, 0, 50, 50), L"", 0, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(panel.GetAreas(), std::vector<MControl*>{a});
  EXPECT_EQ(panel.GetControls().back(), c);
  EXPECT_EQ(a->GetManager(), &host);
  EXPECT_EQ(a->GetParantObject(), &panel);
  EXPECT_FALSE(c->IsVisible());
  // An area reports the generic class name, not "CArea".
  EXPECT_STREQ(a->GetClassNameW(), L"FSControl");
  auto* area = dynamic_cast<CArea*>(a);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetOrientation(), 1);
  EXPECT_EQ(area->GetStartAlpha(), 80);
  EXPECT_EQ(area->GetEndAlpha(), 80);
  EXPECT_EQ(area->GetFillColor(), 0xFFFFFFu);
  EXPECT_EQ(area->GetFrame(), 0);
  EXPECT_EQ(area->GetFrameColor(), 0xFF050505u);
  // Top level knows "CArea" too.
  std::unique_ptr<MControl> top(
      ControlFactory::Create(ControlFactory::kTopLevel, L"CArea", &parent, 3, MRect(), L"", 1, 1));
  EXPECT_NE(top, nullptr);
}

TEST(ControlFactory, PanelOnlyClassesAreRefusedAtTopLevel) {
  // The fake is registered only if no real class holds the name. It is removed again at the end,
  // so other tests in the process see the registry unchanged.
  const bool was_registered = ControlFactory::IsRegistered(L"KeyFuncControl");
  if (!was_registered) {
    ASSERT_TRUE(ControlFactory::Register(L"KeyFuncControl", &CreateFakePicker));
  }
  RecordingParent parent;
  RecordingHost host;

  EXPECT_EQ(ControlFactory::AllowedScopes(L"KeyFuncControl"), unsigned{ControlFactory::kPanel});
  // The name is allowed only inside a panel, so top-level creation returns null.
  EXPECT_EQ(ControlFactory::Create(ControlFactory::kTopLevel, L"KeyFuncControl", &parent, 5,
                                   MRect(), L"", 1, 1),
            nullptr);

  MPanel layout(&parent, 1, MRect(0, 0, 300, 200));
  layout.SetManager(&host);
  MControl* picker = layout.CreateControl(L"KeyFuncControl", 5, MRect(10, 10, 100, 100), L"t");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetManager(), &host);
  EXPECT_EQ(layout.GetControl(5), picker);
  EXPECT_EQ(layout.GetControls().back(), picker);
  // The cast is checked because a class registered earlier may be a real one rather than
  // FakePicker.
  if (auto* fake = dynamic_cast<FakePicker*>(picker)) {
    EXPECT_GE(fake->init_calls, 1);
    EXPECT_EQ(fake->GetTitle(), L"t");
  }
  // The eight-argument form with another kind creates an unlisted, unowned control.
  MControl* loose = layout.CreateControl(7, &parent, L"KeyFuncControl", 6, MRect(), L"", 1, 1);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(layout.GetControl(6), nullptr);
  EXPECT_EQ(loose->GetParantObject(), &parent);
  delete loose;

  // Top-level-only names are refused inside a panel.
  EXPECT_EQ(ControlFactory::AllowedScopes(L"BatteryCtrl"), unsigned{ControlFactory::kTopLevel});
  // "BatteryCtrl" is allowed only at top level, so a panel refuses it.
  EXPECT_EQ(layout.CreateControl(L"BatteryCtrl", 8, MRect()), nullptr);
  EXPECT_EQ(ControlFactory::AllowedScopes(L"MButton"),
            unsigned{ControlFactory::kTopLevel | ControlFactory::kPanel});

  if (!was_registered) {
    EXPECT_TRUE(ControlFactory::Unregister(L"KeyFuncControl"));
  }
}

TEST(ControlFactory, ClassNames) {
  RecordingParent parent;
  MObject plain;
  // A bare MObject has no class name. Every query and handler on it answers null or 0.
  EXPECT_EQ(plain.GetClassNameW(), nullptr);
  EXPECT_EQ(plain.IsClass(L"FSControl"), 0);
  EXPECT_EQ(plain.GetObjectClass(), nullptr);
  EXPECT_EQ(plain.BaseObjectClassName(), nullptr);
  EXPECT_EQ(plain.OnBaseMessage(1, 2, 3, 4), 0);
  EXPECT_EQ(plain.OnControlUpdate(MRect(), 1, nullptr), 0);

  Probe button(&parent, 1, MRect());
  EXPECT_STREQ(button.GetClassNameW(), L"FSControl");
  EXPECT_EQ(button.IsClass(L"FSControl"), 1);
  // IsClass needs an exact, case-sensitive match. A different case, an extra character, a prefix
  // or null all give 0.
  EXPECT_EQ(button.IsClass(L"fscontrol"), 0);
  EXPECT_EQ(button.IsClass(L"FSControl2"), 0);
  EXPECT_EQ(button.IsClass(L"FSContro"), 0);
  EXPECT_EQ(button.IsClass(nullptr), 0);
  FakeRadio r1(&parent, 2, MRect()), r2(&parent, 3, MRect());
  EXPECT_STREQ(r1.GetClassNameW(), L"RadioButton");
  EXPECT_EQ(r2.IsClass(L"RadioButton"), 1);
  MPanel panel(&parent, 4, MRect());
  EXPECT_STREQ(panel.GetClassNameW(), L"FSControl");
}

TEST(ControlFactory, MControlDefaults) {
  RecordingParent parent;
  Probe c(&parent, 9, MRect(10, 20, 30, 40));
  EXPECT_EQ(c.GetControlID(), 9u);
  EXPECT_EQ(c.GetParantObject(), &parent);
  EXPECT_EQ(c.GetManager(), nullptr);
  EXPECT_EQ(c.GetDblClk(), 0);
  EXPECT_EQ(c.IsTabStop(), 0);
  EXPECT_EQ(c.IsDragDrop(), 0);
  EXPECT_EQ(c.GetRresponse(), 1);
  EXPECT_EQ(c.IsPointerOutside(), 1);
  EXPECT_EQ(c.GetUpdate(), 0);
  // The rectangle is half-open: (10, 20) is inside, while (30, 40) lies on the excluded right and
  // bottom edges.
  EXPECT_EQ(c.PtInRect(MPoint(10, 20)), 1);
  EXPECT_EQ(c.PtInRect(MPoint(30, 40)), 0);
  c.SetControlVisible(0);
  // Once the control is hidden, hit testing fails even at a point inside its rectangle.
  EXPECT_EQ(c.PtInRect(MPoint(10, 20)), 0);
  EXPECT_EQ(c.OnCheckMouseResponse(0, MPoint()), 1);
  EXPECT_EQ(c.IsDraw(MPoint()), 0);
  EXPECT_EQ(c.GetDropBitmap(), nullptr);
  EXPECT_EQ(c.OnControlSetCursor(0, MPoint(15, 25)), 0);  // no cursor set
  // Operations that need a window do nothing without one.
  c.SetTooltip(L"tip", MRect());
  c.ClearTooltip();
  c.AddMTimer();
  c.InvalidateRect(MRect(), 1);
  EXPECT_EQ(c.IsFocusControl(), 0);
  EXPECT_EQ(c.SendMessageW(2, 0, 0), 0);

  RecordingHost host;  // outlives the panel, which reports its destruction to it
  MPanel panel(&parent, 4, MRect());
  EXPECT_EQ(panel.GetEnableScroll(), 1);
  EXPECT_EQ(panel.GetVirtualHeight(), 0);
  // A new panel's vertical bar has a range of 1000 and moves in steps of 10.
  EXPECT_EQ(panel.GetScrollVertical()->GetScrollMaxRange(), 1000);
  EXPECT_EQ(panel.GetScrollVertical()->GetScrollStep(), 10);
  EXPECT_EQ(panel.IsInitialised(), 0);
  // Attaching the manager marks the panel initialised and passes the host on to both scroll bars.
  panel.SetManager(&host);
  EXPECT_EQ(panel.IsInitialised(), 1);
  EXPECT_EQ(panel.GetScrollVertical()->GetManager(), &host);
  EXPECT_EQ(panel.GetScrollHorizontal()->GetManager(), &host);
}

TEST(ControlFactory, MControlFontDefaults) {
  RecordingParent parent;
  FakePicker f(&parent, 1, MRect(0, 0, 10, 10), L"title", 1, 1);
  EXPECT_EQ(f.GetTitle(), L"title");
  EXPECT_EQ(f.GetControlTitle(), L"title");
  // A font control starts with white, fully opaque text, default alignments, four image frames and
  // a size-14 font.
  EXPECT_EQ(f.GetTextColor(), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetAlignment(), 0);
  EXPECT_EQ(f.GetVAlignment(), 4);
  EXPECT_EQ(f.GetFontStyle(), 0);
  EXPECT_EQ(f.GetTextRenderingHint(), 5);
  EXPECT_EQ(f.GetImageCount(), 4);
  EXPECT_EQ(f.GetFontWidth(), 14);
  EXPECT_EQ(f.GetTextFont(), L"SourceHanSansCN-Regular");
  f.SetTitle(L"new");
  // A new title makes exactly one redraw request to the parent, with redraw set.
  ASSERT_EQ(parent.updates.size(), 1u);
  EXPECT_EQ(parent.updates[0].redraw, 1);
  // With no window the image does not load and 0 is returned, yet the path and frame count are
  // kept.
  EXPECT_EQ(f.SetImage(L"missing.png", 3), 0);  // no window: nothing loads
  EXPECT_EQ(f.GetImagePath(), L"missing.png");
  EXPECT_EQ(f.GetImageCount(), 3);
  EXPECT_EQ(f.GetImage(), nullptr);
  // SetFont stores the face, size and style as given; the GDI font reads them back.
  f.SetFont(L"Open Sans Semibold", 12, 1);
  EXPECT_EQ(f.GetGDIFont().face, L"Open Sans Semibold");
  EXPECT_EQ(f.GetGDIFont().size, 12);
  EXPECT_EQ(f.GetGDIFont().style, 1);
}

TEST(ControlFactory, PositionItem) {
  // The span runs from 10 to 110, centre 60. Kind 0 counts 5 from the start (15) or, with the
  // second field 1, back from the end (105).
  EXPECT_EQ(PositionItem2Value({0, 0, 5.0f}, 10, 110), 15);
  EXPECT_EQ(PositionItem2Value({0, 1, 5.0f}, 10, 110), 105);
  // Kind 1 counts from the centre: forward gives 65, back gives 55.
  EXPECT_EQ(PositionItem2Value({1, 0, 5.0f}, 10, 110), 65);
  EXPECT_EQ(PositionItem2Value({1, 1, 5.0f}, 10, 110), 55);
  // Kind 2 offsets 25 from the start, giving 35. An offset of 150 would reach 160, but the result
  // is held at the end, 110.
  EXPECT_EQ(PositionItem2Value({2, 0, 25.0f}, 10, 110), 35);
  EXPECT_EQ(PositionItem2Value({2, 0, 150.0f}, 10, 110), 110);  // not past b
  // Any other kind, including 3 and -1, yields 0.
  EXPECT_EQ(PositionItem2Value({3, 0, 5.0f}, 10, 110), 0);
  EXPECT_EQ(PositionItem2Value({-1, 0, 5.0f}, 10, 110), 0);
}
