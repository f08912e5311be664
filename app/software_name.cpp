#include "app/software_name.h"

#include "platform/folders.h"
#include "xml/xml_document.h"

std::optional<std::wstring> ReadSoftwareName() {
  XmlDocument document;
  if (!document.Load(GetProgramFolderNoSlash() + L"/config.xml") || !document.IsWellFormed()) {
    return std::nullopt;
  }
  if (!document.FindElement(L"config") || !document.IntoElement() ||
      !document.FindElement(L"software")) {
    return std::nullopt;
  }
  // An empty name would leave the settings, data and socket names without a stem.
  std::wstring name = document.GetAttribute(L"name");
  if (name.empty()) return std::nullopt;
  return name;
}
