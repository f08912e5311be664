#pragma once
// The program's own file dialog, for desktops without a file chooser portal: the folder shown
// with its sub-folders and the files of the one filter, a name field that also takes a
// folder or a whole path, OK and Cancel. Enter in the name field is OK, Escape cancels; saving
// over an existing file asks first.
#include <optional>
#include <string>
#include <vector>

#include "tessel/core/mdialog.h"

class DListBox;
class MEdit;
class MText;

struct FileDlgRequest {
  bool save = false;
  std::wstring title;
  std::wstring filterName;   // shown under the list: "Profile (*.xml)"
  std::wstring extension;    // the files listed: ".xml"
  std::wstring folder;       // where it opens
  std::wstring proposedName;
};

class FileDlg : public MDialog {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr unsigned kTitleId = 40;
  static constexpr unsigned kFolderId = 41;
  static constexpr unsigned kListId = 42;
  static constexpr unsigned kNameLabelId = 43;
  static constexpr unsigned kNameId = 44;
  static constexpr unsigned kFilterId = 45;
  static constexpr unsigned kOkId = 46;
  static constexpr unsigned kCancelId = 47;

  explicit FileDlg(FileDlgRequest request);

  int OnInitDialog() override;
  void InitUI(const MRect& client) override;
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int OnKeyDown(int key, int repeat, int flags) override;

  // OK with the name field's text: a folder is opened, a file chosen (after the question when
  // it would be replaced); false while the dialog stays open.
  bool Accept();
  const std::optional<std::wstring>& Chosen() const { return chosen_; }
  const std::wstring& Folder() const { return folder_; }

 private:
  void ShowFolder(const std::wstring& folder);
  std::wstring Resolve(const std::wstring& text) const;

  FileDlgRequest request_;
  std::wstring folder_;
  std::vector<std::wstring> entries_;  // folder names end with "/"
  DListBox* list_ = nullptr;
  MEdit* name_ = nullptr;
  MText* folder_text_ = nullptr;
  std::optional<std::wstring> chosen_;
};

// Shows the dialog modally over `owner` (disabled meanwhile); the chosen path, nothing on
// cancel.
std::optional<std::wstring> RunFileDlg(HWND owner, const FileDlgRequest& request);
