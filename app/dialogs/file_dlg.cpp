/*
 * Browses the file system with std::filesystem and returns one chosen path. ShowFolder lists a
 * folder into entries_ and the list box. Resolve turns the name field's text, or a list entry,
 * into a full path against folder_. Accept decides between opening a folder, refusing, asking
 * before a replace, and ending with chosen_ set. The OK button, the Enter key and Enter in the
 * name field all go through Accept; RunFileDlg reads chosen_ once the modal loop ends.
 */
#include "app/dialogs/file_dlg.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/dialogs/dialog_support.h"
#include "app/dialogs/ui_message_box.h"
#include "base/text_utf.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/medit.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/backend/window_system.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kGrey = 0xFFB4B4B4;
constexpr int kTextFileName = 1108;
constexpr int kTextOk = 1109;
constexpr int kTextCancel = 1110;
constexpr int kTextReplace = 1111;
constexpr int kTextReplaceTitle = 1112;

namespace fs = std::filesystem;

// Paths cross between the dialog's wide strings and std::filesystem as UTF-8.
fs::path PathOf(const std::wstring& text) { return fs::path(Utf8FromWide(text)); }
std::wstring TextOf(const fs::path& path) { return WideFromUtf8(path.string()); }

MText* AddText(MDialog& dialog, unsigned id, const MRect& rect, const std::wstring& text,
               ARGB colour) {
  auto* label = new MText(&dialog, id, rect, text);
  dialog.paint_manager.AddControl(label);
  label->SetVAlignment(4);
  label->SetTextColor(colour);
  return label;
}

MButton* AddButton(MDialog& dialog, unsigned id, const MRect& rect, int text) {
  auto* button = new MButton(&dialog, id, rect, DialogText(text));
  dialog.paint_manager.AddControl(button);
  button->SetImage(L"btn_apply.png", 4);
  button->SetTextColor(kWhite);
  return button;
}

}  // namespace

FileDlg::FileDlg(FileDlgRequest request) : request_(std::move(request)) {}

int FileDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  ShowWindow(SW_SHOW);
  if (name_) name_->ShowEdit();
  return 1;
}

void FileDlg::InitUI(const MRect& client) {
  const int w = client.Width();
  const int h = client.Height();
  AddText(*this, kTitleId, MRect(20, 15, w - 20, 45), request_.title, kWhite)->SetFontWidth(16);
  folder_text_ = AddText(*this, kFolderId, MRect(20, 50, w - 20, 75), L"", kGrey);
  list_ = new DListBox(this, kListId, MRect(20, 80, w - 20, h - 130));
  paint_manager.AddControl(list_);
  AddText(*this, kNameLabelId, MRect(20, h - 120, 140, h - 90), DialogText(kTextFileName), kWhite);
  name_ = new MEdit(this, kNameId, MRect(140, h - 120, w - 20, h - 90));
  paint_manager.AddControl(name_);
  name_->SetImage(L"img_edit.png", 4);
  name_->SetTextColor(kWhite);
  name_->SetEditText(request_.proposedName);
  AddText(*this, kFilterId, MRect(20, h - 80, w - 280, h - 50), request_.filterName, kGrey);
  AddButton(*this, kOkId, MRect(w - 260, h - 60, w - 145, h - 22), kTextOk);
  AddButton(*this, kCancelId, MRect(w - 135, h - 60, w - 20, h - 22), kTextCancel);
  std::error_code error;
  std::wstring folder = request_.folder;
  // An empty or unusable starting folder falls back to the process's current directory.
  if (folder.empty() || !fs::is_directory(PathOf(folder), error))
    folder = TextOf(fs::current_path(error));
  ShowFolder(folder);
}

void FileDlg::ShowFolder(const std::wstring& folder) {
  std::error_code error;
  // weakly_canonical folds "..", so "/home/u/.." from the "../" entry becomes "/home". If it
  // fails, the text is kept as given.
  folder_ = TextOf(fs::weakly_canonical(PathOf(folder), error));
  if (folder_.empty()) folder_ = folder;
  entries_.clear();
  std::vector<std::wstring> folders, files;
  for (fs::directory_iterator it(PathOf(folder_), fs::directory_options::skip_permission_denied,
                                 error), end;
       !error && it != end; it.increment(error)) {
    const std::wstring name = TextOf(it->path().filename());
    // Names beginning with a dot are left out, folders as well as files.
    if (name.empty() || name[0] == L'.') continue;
    std::error_code kind;
    if (it->is_directory(kind)) {
      folders.push_back(name + L"/");
    } else if (request_.extension.empty() ||
               (name.size() > request_.extension.size() &&
                name.compare(name.size() - request_.extension.size(), std::wstring::npos,
                             request_.extension) == 0)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  // The root gets no parent entry; every other folder starts with "../".
  if (folder_ != L"/") entries_.push_back(L"../");
  // Folders come first, then files, each group sorted by character code.
  entries_.insert(entries_.end(), folders.begin(), folders.end());
  entries_.insert(entries_.end(), files.begin(), files.end());
  if (folder_text_) folder_text_->SetTitle(folder_);
  if (list_) {
    list_->DeleteAllItems();
    for (const std::wstring& entry : entries_) list_->AddString(entry, -1);
  }
}

std::wstring FileDlg::Resolve(const std::wstring& text) const {
  // A leading "/" marks an absolute path, which is returned as typed.
  if (!text.empty() && text[0] == L'/') return text;
  if (text.rfind(L"~/", 0) == 0) {
    // A leading "~/" is replaced by HOME when that is set. Otherwise the text is joined to folder_
    // like any relative name.
    if (const char* home = std::getenv("HOME")) return WideFromUtf8(home) + text.substr(1);
  }
  // A separator is added only when folder_ lacks one: "/home/u" with "a.xml" gives
  // "/home/u/a.xml", and "/" with "a.xml" gives "/a.xml".
  return folder_ + (folder_.empty() || folder_.back() == L'/' ? L"" : L"/") + text;
}

bool FileDlg::Accept() {
  const std::wstring text = name_ ? name_->GetEditText() : L"";
  if (text.empty()) return false;
  const std::wstring path = Resolve(text);
  std::error_code error;
  // A folder opens in place and clears the field, keeping the dialog open.
  if (fs::is_directory(PathOf(path), error)) {
    ShowFolder(path);
    name_->SetEditText(L"");
    return false;
  }
  const bool exists = fs::exists(PathOf(path), error);
  // When opening, the path must be an existing regular file; anything else is refused without a
  // message.
  if (!request_.save && !fs::is_regular_file(PathOf(path), error)) return false;
  // When saving, a new name passes straight through, while an existing one needs the first button
  // of the replace question.
  if (request_.save && exists &&
      ShowMessageBox(kTextReplace, GetSafeHwnd(), kTextReplaceTitle, kMessageBoxTwoButtons) !=
          kMessageBoxFirstButton)
    return false;
  chosen_ = path;
  DoOK();
  return true;
}

LRESULT FileDlg::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) {
  if (id == kOkId && code == FSN_CLICK) {
    Accept();
    return 1;
  }
  if (id == kCancelId && code == FSN_CLICK) {
    DoCancel();
    return 1;
  }
  // Closing the edit control counts as OK only while Enter is held, so leaving the field any other
  // way does not accept.
  if (id == kNameId && code == FSN_EDITCLOSE && WindowSystem::Get().IsKeyDown(VK_RETURN)) {
    Accept();
    return 1;
  }
  if (id == kListId && code == FSN_CLICK && list_) {
    const int row = list_->GetCurSel();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return 1;
    const std::wstring entry = entries_[row];
    // A click on a folder entry opens it; a click on a file only copies its name into the field
    // and waits for OK.
    if (!entry.empty() && entry.back() == L'/') {
      ShowFolder(Resolve(entry.substr(0, entry.size() - 1)));
    } else {
      name_->SetEditText(entry);
    }
    return 1;
  }
  return 0;
}

int FileDlg::OnKeyDown(int key, int, int) {
  if (key == VK_ESCAPE) {
    DoCancel();
    return 1;
  }
  if (key == VK_RETURN) {
    Accept();
    return 1;
  }
  return 0;
}

std::optional<std::wstring> RunFileDlg(HWND owner, const FileDlgRequest& request) {
  auto dialog = std::make_unique<FileDlg>(request);
  dialog->LoadBKImage(L"bk_prompt.png");
  dialog->SetBackMode(BACK_MODE_FRAME, 30);
  std::optional<std::wstring> chosen;
  if (dialog->Create(owner, L"FileDlg", kDialogWindowStyle, 0,
                     MRect(0, 0, FileDlg::kWidth, FileDlg::kHeight)) != nullptr) {
    dialog->CenterWindow();
    dialog->ShowModal(SW_SHOW);
    // Taken before RetireDialog, which may delete the dialog at once.
    chosen = dialog->Chosen();
  }
  RetireDialog(std::move(dialog));
  return chosen;
}
