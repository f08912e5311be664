#pragma once
// MPopupWnd: a transient skinned popup (menus, drop-down lists). Unlike a dialog it is a
// tool window, cannot be dragged by its background, and closes as soon as it loses
// activation. Its notifications can be passed to a parent object.
//
// Keyboard use: Escape closes any popup without a pick. A popup that offers choices (a menu,
// a drop-down list) overrides MoveChoice and PickChoice; Up and Down then move its
// highlighted choice and Enter picks it. These keys are taken before the paint manager
// routes them to the popup's controls.
#include "tessel/core/export.h"
#include "tessel/core/mwindow_skin.h"

class TESSEL_API MPopupWnd : public MSkinWindow {
 public:
  MPopupWnd();
  ~MPopupWnd() override;

  int OnInitDialog() override;
  int PreTranslateMessage(const MSG* msg) override { return 0; }
  void OnDestroyMessage(HWND hwnd) override;
  int OnCreate(void* create_data) override;
  int OnNcActivate(int active) override;
  int OnWindowPosChanged() override;
  int OnSize(WPARAM type, int width, int height) override;
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual MObject* GetParent() const { return parent_object_; }
  void SetParent(MObject* parent) { parent_object_ = parent; }
  // Posts WM_CLOSE.
  virtual void CloseWindow();
  // The parent object's OnBaseMessage with id 0; 0 without a parent.
  LRESULT SendMessageToParent(unsigned code, WPARAM wParam, LPARAM lParam);

  // ---- Keyboard use of an open popup ----------------------------------------------------------
  // Escape, Up, Down and Enter as described above; answers 1 when the key was taken.
  int OnPopupKey(int key, int modifiers);
  // Moves the highlighted choice by step (-1 up, +1 down); 1 when the popup has choices.
  virtual int MoveChoice(int step) { return 0; }
  // Picks the highlighted choice as a click would; 1 when there was one.
  virtual int PickChoice() { return 0; }
  // Escape: closes without a pick.
  virtual void CancelPopup() { CloseWindow(); }

 protected:
  MObject* parent_object_ = nullptr;
};
