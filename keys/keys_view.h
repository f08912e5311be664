#pragma once
// What the profile list and the key page show, as the rules of keys/ ask for it. The main
// window implements it over its controls; calls made from the worker (the profile list
// loaded by the page-loading task) reach it through the UI-thread adaptor of app/.
#include <string>
#include <vector>

// One item of the profile list: the displayed name and the profile id.
struct ProfileItem {
  int id = 0;
  std::wstring text;
  bool operator==(const ProfileItem&) const = default;
};

// The mark and tip of one assigned key. A title of 0 marks the key without a tip.
struct KeyTip {
  int keyCode = 0;
  int titleId = 0;
  std::wstring text;
  bool operator==(const KeyTip&) const = default;
};

// The three values of a key-function picker entry, with its description.
struct PickerEntry {
  int value = 0;
  int value2 = 0;
  int value3 = 0;
  std::wstring desc;
};

// What the custom key dialog is opened for: a macro (kind 3) or a shortcut (kind 7) for
// one key of one profile and layer.
struct CustomKeyRequest {
  int keyCode = 0;
  int profile = 0;
  int layer = 0;
  int kind = 0;
};

// The worker tasks the rules ask for; the app maps them onto its task codes.
enum class KeysTask {
  kSendKeys,           // pending single keys, or the full upload of the current profile
  kClearDeletedMacro,  // the keys of deleted macros reset, their assignments deleted
  kResendAllKeys,      // the full upload after an import
};

class KeysView {
 public:
  virtual ~KeysView() = default;

  // ---- profile list ----
  // The whole list, with item `selected` selected (-1 none).
  virtual void ShowProfileList(const std::vector<ProfileItem>& items, int selected) = 0;
  // One item's text (a refused rename puts the stored name back).
  virtual void SetProfileText(int index, const std::wstring& text) = 0;
  // The keyboard picture takes key selections (a profile is selected) or not.
  virtual void EnableKeyboard(bool enabled) = 0;

  // ---- layers and the Fn switch ----
  virtual void ShowLayer(int layer) = 0;
  virtual void ShowFnSwitch(int value) = 0;

  // ---- key marks ----
  // The layer's picture: picker selection, marks and tips cleared, then every tip of
  // `marks`; on the Fn layer `fnLayerKeys` are flagged as not assignable.
  virtual void ShowAssignments(const std::vector<KeyTip>& marks,
                               const std::vector<int>& fnLayerKeys) = 0;
  // One key marked with its tip.
  virtual void ShowKeyAssignment(const KeyTip& tip) = 0;
  // One key back to its default: its mark and tip, the key selection and the picker's check
  // cleared.
  virtual void ClearKeyAssignment(int keyCode) = 0;
  // The picker entry with these values checked (all 0: none).
  virtual void CheckPickerEntry(int value, int value2, int value3) = 0;

  // ---- dialogs ----
  virtual void ShowMessage(int textId, int titleId) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(int textId, int titleId) = 0;
  // The custom key dialog; true when it saved an assignment.
  virtual bool EditCustomKey(const CustomKeyRequest& request) = 0;

  // Appends the task to the worker's queue (always: the rules ask only when nothing of theirs
  // is pending) and shows the wait dialog that the task's end closes.
  virtual void QueueTask(KeysTask task) = 0;
};

// A view that shows nothing: questions are answered no, dialogs are not opened and tasks are
// not queued. A base for views that take only part of what the rules show.
class SilentKeysView : public KeysView {
 public:
  void ShowProfileList(const std::vector<ProfileItem>&, int) override {}
  void SetProfileText(int, const std::wstring&) override {}
  void EnableKeyboard(bool) override {}
  void ShowLayer(int) override {}
  void ShowFnSwitch(int) override {}
  void ShowAssignments(const std::vector<KeyTip>&, const std::vector<int>&) override {}
  void ShowKeyAssignment(const KeyTip&) override {}
  void ClearKeyAssignment(int) override {}
  void CheckPickerEntry(int, int, int) override {}
  void ShowMessage(int, int) override {}
  bool Confirm(int, int) override { return false; }
  bool EditCustomKey(const CustomKeyRequest&) override { return false; }
  void QueueTask(KeysTask) override {}
};
