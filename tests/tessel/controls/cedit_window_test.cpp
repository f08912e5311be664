// CEditWindow owned by a small list-like control in a headless window: it opens with the
// owner's title selected, copies each change to the owner's title with a 26 from the owner,
// keeps its limits, and Enter makes the owner give up the focus, which closes it.
#include "tessel/controls/cedit_window.h"

#include <gtest/gtest.h>

#include "edit_test_support.h"

using namespace edit_test;

namespace {

// The owner as the lists use it: draws the editor, closes it when the focus goes.
class Owner : public MControlFont {
 public:
  Owner(MObject* parent, unsigned id, const MRect& rect)
      : MControlFont(parent, id, rect, L"Item 1"), editor(this) {
    tab_stop_ = 1;
  }
  void DrawControl(cairo_t* cr, const MRect& paint) override { DrawThroughCache(cr, paint); }
  void BuildCache(cairo_t* cache, cairo_t*) override {
    if (editor.IsOpen()) editor.Draw(cache, rect_.TopLeft());
  }
  void SetControlFocus(int focus) override {
    MControlFont::SetControlFocus(focus);
    if (!focus && editor.IsOpen()) {
      editor.Close();
      ++closes;
    }
  }
  CEditWindow editor;
  int closes = 0;
};

class EditWindowTest : public EditDialogTest {
 protected:
  void SetUp() override {
    EditDialogTest::SetUp();
    owner = new Owner(&dlg, 60, MRect(20, 70, 220, 102));
    dlg.paint_manager.AddControl(owner);
    Pump();
  }
  std::vector<unsigned> OwnerCodes() const {
    std::vector<unsigned> out;
    for (const auto& n : dlg.notes)
      if (n.id == 60) out.push_back(n.code);
    return out;
  }
  Owner* owner = nullptr;
};

TEST_F(EditWindowTest, EditsTheOwnersTitleUntilEnterGivesUpTheFocus) {
  ASSERT_TRUE(owner->editor.Open());
  EXPECT_EQ(dlg.paint_manager.GetFocusControl(), owner);
  const MRect r = owner->editor.GetRect();
  EXPECT_EQ(r.left, 26);
  EXPECT_EQ(r.right, 214);
  EXPECT_NEAR(r.top + r.Height() / 2, 86, 1);  // vertically centred on the owner
  EXPECT_EQ(owner->editor.Field().Engine().SelectedText(), L"Item 1");
  Type(L"Renamed item!");  // 13 characters: the limit of 10 stops it
  EXPECT_EQ(owner->GetTitle(), L"Renamed it");
  EXPECT_EQ(OwnerCodes(), std::vector<unsigned>(10, FSN_TEXTCHANGE));
  Key(VK_RETURN);
  EXPECT_FALSE(owner->editor.IsOpen());
  EXPECT_EQ(owner->closes, 1);
  EXPECT_EQ(dlg.paint_manager.GetFocusControl(), nullptr);
  EXPECT_EQ(owner->editor.GetText(), L"Renamed it");
}

TEST_F(EditWindowTest, DigitsOnlyWithLimitFiveAndTheOwnersLargerFont) {
  owner->SetTitle(L"");
  owner->editor.SetNumberOnly(true);
  owner->editor.SetLimitText(5);
  ASSERT_TRUE(owner->editor.Open(MRect(30, 72, 150, 100)));
  Type(L"12a345678");
  EXPECT_EQ(owner->GetTitle(), L"12345");
  // A line of size + 6 pixels.
  const MFont font = owner->editor.EditFont();
  EXPECT_EQ(font.face, owner->GetTextFont());
  EXPECT_NEAR(MRender::GetTextExtent(L"", font).cy, owner->GetFontWidth() + 6, 2);
  // A disabled owner opens no editor.
  owner->editor.Close();
  owner->SetEnabled(0);
  EXPECT_FALSE(owner->editor.Open());
}

}  // namespace
