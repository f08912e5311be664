#pragma once
// CIconButton: a push button with an icon, its title in a text rectangle (the icon then
// stands centred left of it) and up to three tip lines. With SetShowTips(1) and a heading,
// hovering the button shows the tips in the tip window (TipBalloon) above GetTipsPoint;
// leaving, disabling or hiding the button hides them. Icon buttons given a group name
// act like radio buttons: a click checks the button and unchecks the others of its group; a
// checked button, or one held down with SetDownState, shows its pressed picture.
#include <memory>
#include <string>

#include "tessel/controls/mbutton.h"
#include "tessel/controls/tip_balloon.h"

class TESSEL_API CIconButton : public MButton {
 public:
  CIconButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~CIconButton() override;

  // "IconButton".
  const wchar_t* GetClassNameW() const override;

  void SetTips(const std::wstring& heading, const std::wstring& line1, const std::wstring& line2);
  const std::wstring& GetTipHeading() const { return tips_[0]; }
  const std::wstring& GetTipLine1() const { return tips_[1]; }
  const std::wstring& GetTipLine2() const { return tips_[2]; }
  // Whether hovering shows the tips; turning it off hides shown tips.
  void SetShowTips(int on);
  int GetShowTips() const { return show_tips_; }
  // Client point of the tips: the button's horizontal centre, 10 pixels below its top.
  MPoint GetTipsPoint() const;
  // Holds the button in its pressed picture (1) or lets it go (0).
  void SetDownState(int down);
  int GetDownState() const { return down_; }

  void SetGroupName(const std::wstring& name) { group_name_ = name; }
  const std::wstring& GetGroupName() const { return group_name_; }
  void SetControlCheck(int check) { StoreCheck(check); }
  int GetCheck() const { return check_; }
  void ResetGroupCheck();

  int ShownSlot() const override;
  void SetControlVisible(int visible) override;

  // The window showing the tips; null until they were first shown.
  TipBalloon* GetTipBalloon() const { return tip_window_.get(); }

 protected:
  void OnClick() override;
  // With a title in a text rectangle, the icon is centred in the part left of it.
  MRect IconArea() const override;
  void OnHoverChange(bool inside) override;

  std::wstring tips_[3];
  int show_tips_ = 0;
  std::atomic<int> down_{0};
  std::wstring group_name_;
  std::unique_ptr<TipBalloon> tip_window_;
};
