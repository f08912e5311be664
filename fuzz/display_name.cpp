// The toolkit keeps the program's display name (Manager::SetDeviceName at start-up); the
// settings code only reads it to name its folder. The settings target links this reader
// instead of the whole toolkit, answering the name the program starts with.
#include "tessel/core/manager.h"

std::wstring Manager::GetDeviceName() { return L"Vantor"; }
