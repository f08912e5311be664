/*
 * Handles the export and import buttons for profiles and macros. Each asks deps_.choose_file for a
 * path, returns quietly on cancel, and passes the path to the store-level file functions. Exports
 * go through SaveTo, which proposes the item's name plus .xml and reports a failed write. A
 * profile import also lists its macros on the macro page, makes the profile active, reloads the
 * list and queues a full key upload.
 */
#include "keys/exchange_rules.h"

#include "keys/keys_rules.h"
#include "keys/macro_rules.h"
#include "store/data_store.h"

// ---------------------------------------------------------------------------------------
// The buttons

void ExchangeRules::ExportProfile() {
  const int index = deps_.keys.SelectedIndex();
  const std::vector<ProfileItem> profiles = deps_.keys.Profiles();
  // A selection of -1 or one past the list's end gets a message and no dialog.
  if (index < 0 || index >= static_cast<int>(profiles.size())) {
    deps_.show_message(exchangetext::kNoProfile, exchangetext::kNoProfileTitle);
    return;
  }
  const ProfileItem& profile = profiles[index];
  SaveTo(exchangetext::kNoProfileTitle, L"Profile (*.xml)", profile.text,
         [&](const std::wstring& path) {
           // The lambda refers to this call's copy of the profile; SaveTo calls it before this
           // method returns.
           return ExportProfileFile(deps_.store, profile.id, profile.text, path);
         });
}

void ExchangeRules::SaveTo(int title, const std::wstring& filter, const std::wstring& name,
                           const std::function<bool(const std::wstring&)>& write) {
  FileRequest request;
  request.save = true;
  request.titleText = title;
  request.filterName = filter;
  request.proposedName = name + L".xml";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  // A save that failed is said: the user would otherwise look for a file that is not there.
  if (!write(*path)) deps_.show_message(exchangetext::kSaveFailed, exchangetext::kSaveFailedTitle);
}

void ExchangeRules::ImportProfile() {
  FileRequest request;
  request.titleText = exchangetext::kImportProfileTitle;
  request.filterName = L"Custom Key (*.xml)";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  const ProfileImport imported = ImportProfileFile(deps_.store, *path);
  // The imported macros are listed before the profile is checked, so they appear even when no
  // profile was imported.
  for (const ImportedMacro& macro : imported.macros)
    deps_.macros.AppendMacro(macro.id, macro.name, true);
  if (imported.profile <= 0) return;
  // The active profile is stored before the list reloads, so LoadProfileList selects it;
  // ResendAllKeys then queues the upload of the whole profile.
  deps_.store.SetActiveProfile(imported.profile);
  deps_.keys.LoadProfileList();
  deps_.keys.ResendAllKeys();
}

void ExchangeRules::ExportMacro() {
  const int id = deps_.macros.SelectedMacro();
  if (id <= 0) {
    deps_.show_message(exchangetext::kNoMacro, exchangetext::kNoMacroTitle);
    return;
  }
  SaveTo(exchangetext::kNoMacroTitle, L"Macro (*.xml)",
         deps_.macros.Items()[deps_.macros.SelectedIndex()].text,
         [&](const std::wstring& path) { return ExportMacroFile(deps_.store, id, path); });
}

void ExchangeRules::ImportMacro() {
  FileRequest request;
  request.titleText = exchangetext::kImportMacroTitle;
  request.filterName = L"Macros (*.xml)";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  const ImportedMacro macro = ImportMacroFile(deps_.store, *path);
  // An id of 0 or less means nothing was imported; no message follows.
  if (macro.id > 0) deps_.macros.AppendMacro(macro.id, macro.name, false);
}
