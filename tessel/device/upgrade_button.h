#pragma once
// UpgradeButton: a push button that carries a red "1" badge at its top-right corner while an
// update is available (any non-zero upgrade status). States and codes are the push button's:
// code 1 on the press, code 2 on the release that completes a click.
//
// The settings page gives it no skin: the title then stands alone, kept clear of the badge,
// and the pointer shows in the title's colour.
#include <atomic>
#include <string>

#include "tessel/controls/mbutton.h"
#include "tessel/core/export.h"

class TESSEL_API UpgradeButton : public MButton {
 public:
  static constexpr ARGB kBadgeColour = 0xFFFF0000;
  static constexpr int kBadgeSide = 16;

  UpgradeButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
                int visible = 1, int enabled = 1);
  ~UpgradeButton() override;

  // Any thread: stores the status and redraws when it changed.
  void SetUpgradeStatus(int status);
  int GetUpgradeStatus() const { return upgrade_status_; }
  // Where the badge disc sits in a picture of the button's size.
  MRect BadgeRect() const;

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  // The title box of a slot, and its colour; kept clear of the badge when it would meet it.
  MRect TitleArea(int slot, bool badge);
  ARGB TitleColour(int slot) const;
  void DrawBadge(cairo_t* cr);

  std::atomic<int> upgrade_status_{0};
};
