/*
 * Lets the user pick a value for one key and hands it to KeysRules. The constructor fixes the list
 * of choices for the request's kind. InitUI shows the key's name, a kind combo holding that one
 * kind, and a value combo filled from the same list in the same order, so a combo index is also an
 * index into choices_. Apply passes the chosen entry to the rules and ends the dialog only when
 * they accept it; RunCustomKeyDlg reports whether that happened.
 */
#include "app/dialogs/custom_key_dlg.h"

#include <memory>

#include "app/dialogs/dialog_support.h"
#include "protocol/command_codes.h"
#include "protocol/key_names.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/controls/mtext.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr int kTextKind = 204;
constexpr int kTextApply = 22;

MText* AddText(MDialog& dialog, unsigned id, const MRect& rect, const std::wstring& text) {
  auto* label = new MText(&dialog, id, rect, text);
  label->SetVAlignment(4);
  label->SetTextColor(kWhite);
  dialog.paint_manager.AddControl(label);
  return label;
}

MComboBox* AddCombo(MDialog& dialog, unsigned id, const MRect& rect) {
  auto* combo = new MComboBox(&dialog, id, rect);
  dialog.paint_manager.AddControl(combo);
  combo->SetImage(L"img_combobox.png", 4);
  combo->SetTextColor(kWhite);
  return combo;
}

}  // namespace

CustomKeyDlg::CustomKeyDlg(KeysRules& rules, const CustomKeyRequest& request)
    : rules_(rules), request_(request), choices_(rules.CustomKeyChoices(request.kind)) {}

int CustomKeyDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  ShowWindow(SW_SHOW);
  return 1;
}

void CustomKeyDlg::InitUI(const MRect& client) {
  const int w = client.Width();
  const int h = client.Height();
  MText* heading =
      AddText(*this, kHeadingId, MRect(20, 20, w - 20, 60), HidUsageName(request_.keyCode));
  heading->SetAlignment(1);
  AddText(*this, kLabelId, MRect(60, 110, 200, 140), DialogText(kTextKind));

  MComboBox* kind = AddCombo(*this, kKindComboId, MRect(220, 110, w - 60, 140));
  const int kindTitle =
      request_.kind == ASSIGN_MACRO ? keytext::kTitleMacro : keytext::kTitleShortcut;
  kind->AddItem(DialogText(kindTitle), request_.kind);
  kind->SetCurSel(0);

  value_ = AddCombo(*this, kValueComboId, MRect(220, 170, w - 60, 200));
  for (const CustomKeyChoice& choice : choices_) value_->AddItem(choice.text, choice.value);
  // With no choices, nothing is selected and Apply refuses.
  if (!choices_.empty()) value_->SetCurSel(0);

  auto* apply =
      new MButton(this, kApplyId, MRect(w - 160, h - 60, w - 40, h - 25), DialogText(kTextApply));
  paint_manager.AddControl(apply);
  apply->SetImage(L"btn_apply.png", 4);
  apply->SetTextColor(kWhite);
}

bool CustomKeyDlg::Apply() {
  // A missing combo or no selection gives -1, which the range check rejects.
  const int index = value_ ? value_->GetCurSel() : -1;
  if (index < 0 || index >= static_cast<int>(choices_.size())) return false;
  // A refusal from the rules leaves the dialog open and saved_ false, so the user can pick again.
  if (!rules_.ApplyCustomKey(request_, choices_[index])) return false;
  saved_ = true;
  DoOK();
  return true;
}

LRESULT CustomKeyDlg::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) {
  if (code != FSN_CLICK || id != kApplyId) return 0;
  Apply();
  return 1;
}

int CustomKeyDlg::OnKeyDown(int key, int, int) {
  if (key != VK_ESCAPE) return 0;
  DoCancel();
  return 1;
}

bool RunCustomKeyDlg(HWND owner, KeysRules& rules, const CustomKeyRequest& request) {
  auto dialog = std::make_unique<CustomKeyDlg>(rules, request);
  dialog->LoadBKImage(L"bk_prompt.png");
  dialog->SetBackMode(BACK_MODE_FRAME, 30);
  bool saved = false;
  if (dialog->Create(owner, L"CustomKeyDlg", kDialogWindowStyle, 0,
                     MRect(0, 0, CustomKeyDlg::kWidth, CustomKeyDlg::kHeight)) != nullptr) {
    dialog->CenterWindow();
    dialog->ShowModal(SW_SHOW);
    // Read before the dialog is retired, since RetireDialog may delete it at once.
    saved = dialog->Saved();
  }
  RetireDialog(std::move(dialog));
  return saved;
}
