#pragma once
// CRadioButton: a check box that a click only checks, unchecking the other radio buttons of
// its group (same group name, same control list).
#include <string>

#include "tessel/controls/ccheck_button.h"

class TESSEL_API CRadioButton : public CCheckButton {
 public:
  CRadioButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
               int visible = 1, int enabled = 1);
  ~CRadioButton() override;

  // "RadioButton".
  const wchar_t* GetClassNameW() const override;

  void SetGroupName(const std::wstring& name) { group_name_ = name; }
  const std::wstring& GetGroupName() const { return group_name_; }
  // Unchecks the other radio buttons of the group, without notifying them.
  void ResetGroupCheck();

 protected:
  int CheckByUser() const override { return 1; }
  void OnCheckChanged() override;

  std::wstring group_name_;
};
