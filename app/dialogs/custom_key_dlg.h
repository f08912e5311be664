#pragma once
// Assigns a macro or a Windows shortcut to one key of one profile and layer. The heading
// names the key; the kind combo holds the one kind the dialog was opened for and the value
// combo its choices (the macros by their displayed names, or the fifteen shortcuts). Apply
// saves through the key rules, which refuse a macro without key events; the dialog then
// stays open. Escape closes it without saving.
#include <vector>

#include "keys/keys_rules.h"
#include "tessel/core/mdialog.h"

class MComboBox;

class CustomKeyDlg : public MDialog {
 public:
  static constexpr int kWidth = 660;
  static constexpr int kHeight = 360;
  static constexpr unsigned kHeadingId = 40;
  static constexpr unsigned kLabelId = 41;
  static constexpr unsigned kKindComboId = 42;
  static constexpr unsigned kValueComboId = 43;
  static constexpr unsigned kApplyId = 44;

  CustomKeyDlg(KeysRules& rules, const CustomKeyRequest& request);

  int OnInitDialog() override;
  void InitUI(const MRect& client) override;
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int OnKeyDown(int key, int repeat, int flags) override;

  // Apply: saves the chosen value; true (and the dialog ends with 1) when it was saved.
  bool Apply();
  bool Saved() const { return saved_; }

 private:
  KeysRules& rules_;
  const CustomKeyRequest request_;
  std::vector<CustomKeyChoice> choices_;
  MComboBox* value_ = nullptr;
  bool saved_ = false;
};

// Shows the dialog modally, centred over `owner`; true when an assignment was saved.
bool RunCustomKeyDlg(HWND owner, KeysRules& rules, const CustomKeyRequest& request);
