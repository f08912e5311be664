#pragma once
// CComboBoxWnd: the popup ("ComboWnd") of an open combo box, holding its CComboBoxList. It
// opens below the combo or, when that would pass the bottom of the work area, above it
// (never past the work area's top). A pick closes it at once; Escape or a loss of activation
// closes it without one. Up, Down and Enter pick with the keyboard.
#include <string>
#include <vector>

#include "tessel/controls/ccombo_box_list.h"
#include "tessel/core/export.h"
#include "tessel/core/mpopup_wnd.h"

class MComboBox;

class TESSEL_API CComboBoxWnd : public MPopupWnd {
 public:
  static constexpr int kMaxRows = 5;
  // Space above and below the rows.
  static constexpr int kMargin = 6;

  // What the popup looks like; the combo fills it in.
  struct Look {
    ARGB text_colour = 0xFFFFFFFF;
    std::wstring back_file;
    int back_resource = 0;
    int scroll_v_id = 102;
    int scroll_h_id = 101;
  };

  explicit CComboBoxWnd(MComboBox* combo);
  ~CComboBoxWnd() override;

  // The popup's screen rectangle for a combo at combo_screen showing `rows` rows.
  static MRect PopupRect(const MRect& combo_screen, int rows, const MRect& work_area);

  // Creates the popup (hidden) at a screen rectangle with the rows.
  HWND Create(HWND owner, const MRect& screen, std::vector<ComboItem> items, int selected,
              const Look& look);
  CComboBoxList* GetList() const { return list_; }
  // Hides the popup now and closes it; the owner window gets the keyboard back.
  void CloseAfterPick();
  // The combo is going away: no more calls to it.
  void Detach() { combo_ = nullptr; }
  bool ClosedByDeactivation() const { return deactivated_; }

  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int MoveChoice(int step) override;
  int PickChoice() override;
  void CancelPopup() override;
  int OnNcActivate(int active) override;
  int PostNcDestroy() override;

 private:
  void GiveBackKeyboard();

  MComboBox* combo_;
  HWND owner_ = nullptr;
  CComboBoxList* list_ = nullptr;  // owned by the popup's paint manager
  bool deactivated_ = false;
  bool closing_ = false;
};
