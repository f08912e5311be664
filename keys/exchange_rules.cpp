#include "keys/exchange_rules.h"

#include "keys/keys_rules.h"
#include "keys/macro_rules.h"
#include "store/data_store.h"

// ---------------------------------------------------------------------------------------
// The buttons

void ExchangeRules::ExportProfile() {
  const int index = deps_.keys.SelectedIndex();
  const std::vector<ProfileItem> profiles = deps_.keys.Profiles();
  if (index < 0 || index >= static_cast<int>(profiles.size())) {
    deps_.show_message(exchangetext::kNoProfile, exchangetext::kNoProfileTitle);
    return;
  }
  const ProfileItem& profile = profiles[index];
  FileRequest request;
  request.save = true;
  request.titleText = exchangetext::kNoProfileTitle;
  request.filterName = L"Profile (*.xml)";
  request.proposedName = profile.text + L".xml";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  // A save that failed is said: the user would otherwise look for a file that is not there.
  if (!ExportProfileFile(deps_.store, profile.id, profile.text, *path))
    deps_.show_message(exchangetext::kSaveFailed, exchangetext::kSaveFailedTitle);
}

void ExchangeRules::ImportProfile() {
  FileRequest request;
  request.titleText = exchangetext::kImportProfileTitle;
  request.filterName = L"Custom Key (*.xml)";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  const ProfileImport imported = ImportProfileFile(deps_.store, *path);
  for (const ImportedMacro& macro : imported.macros)
    deps_.macros.AppendMacro(macro.id, macro.name, true);
  if (imported.profile <= 0) return;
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
  FileRequest request;
  request.save = true;
  request.titleText = exchangetext::kNoMacroTitle;
  request.filterName = L"Macro (*.xml)";
  request.proposedName = deps_.macros.Items()[deps_.macros.SelectedIndex()].text + L".xml";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  if (!ExportMacroFile(deps_.store, id, *path))
    deps_.show_message(exchangetext::kSaveFailed, exchangetext::kSaveFailedTitle);
}

void ExchangeRules::ImportMacro() {
  FileRequest request;
  request.titleText = exchangetext::kImportMacroTitle;
  request.filterName = L"Macros (*.xml)";
  const std::optional<std::wstring> path = deps_.choose_file(request);
  if (!path) return;
  const ImportedMacro macro = ImportMacroFile(deps_.store, *path);
  if (macro.id > 0) deps_.macros.AppendMacro(macro.id, macro.name, false);
}
