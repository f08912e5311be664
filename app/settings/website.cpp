/*
 * Checks that an address is an absolute http or https address before handing it on as UTF-8 to an
 * opener. It also provides an opener that starts xdg-open through posix_spawnp, with the address
 * as its only argument.
 */
#include "app/settings/website.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cwctype>
#include <thread>

#include "base/text_utf.h"

extern char** environ;

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsWebAddress(const std::wstring& url) {
  size_t host = 0;
  if (StartsWithNoCase(url, L"https://")) host = 8;
  else if (StartsWithNoCase(url, L"http://")) host = 7;
  else return false;
  if (host >= url.size() || url[host] == L'/' || url[host] == L'?' || url[host] == L'#')
    return false;
  for (wchar_t c : url)
    if (c <= L' ' || c == 0x7F) return false;
  return true;
}

bool OpenWebsite(const std::wstring& url, const UrlOpener& opener) {
  if (!IsWebAddress(url) || !opener) return false;
  return opener(Utf8FromWide(url));
}

bool XdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and runs xdg-open without a shell, so the address stays a single
  // argv entry.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Reaped in the background so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
