#pragma once
// The program's display name from config.xml in the program folder:
// <config><software name="..."/></config>.
#include <optional>
#include <string>

// The name when the file, both elements and a non-empty name attribute are found;
// nullopt otherwise (the program keeps its default name, "Vantor").
std::optional<std::wstring> ReadSoftwareName();
