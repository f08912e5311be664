#pragma once
// Opening the maker's web page from config.xml in the user's browser. Only http and https
// addresses are handed on: config.xml lies beside the program, and a "file:" or other
// address there must not make the desktop open or run something local.
#include <functional>
#include <string>

// Opens an address with the desktop's default handler; answers whether it was started.
using UrlOpener = std::function<bool(const std::string& url)>;

// Whether the address is an absolute http:// or https:// address with a host and nothing
// that could be read as a second argument (no blanks or control characters).
bool IsWebAddress(const std::wstring& url);

// Hands a web address to the opener; anything else is refused. Answers whether it was
// handed on and started.
bool OpenWebsite(const std::wstring& url, const UrlOpener& opener);

// The desktop's opener: xdg-open started without a shell, not waited for.
bool XdgOpen(const std::string& url);
