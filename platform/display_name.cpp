#include "platform/display_name.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "base/text_utf.h"

namespace {

// Room for " Files" and for the longest file name placed under it within NAME_MAX.
constexpr size_t kMaxFolderNameBytes = 128;
constexpr size_t kMaxStemBytes = 48;

std::mutex& NameLock() {
  static std::mutex lock;
  return lock;
}

std::wstring& StoredName() {
  static std::wstring name = L"Vantor";
  return name;
}

bool IsPlainFolderName(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > kMaxFolderNameBytes || utf8.front() == '.') return false;
  for (unsigned char c : utf8) {
    if (c == '/' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

void SetDisplayName(const std::wstring& name) {
  if (name.empty()) return;  // every path and socket needs a stem
  std::lock_guard guard(NameLock());
  StoredName() = name;
}

std::wstring DisplayName() {
  std::lock_guard guard(NameLock());
  return StoredName();
}

std::string FileNameStem(const std::wstring& name) {
  const std::string utf8 = Utf8FromWide(name);
  std::string stem;
  for (char c : utf8) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || (c == '.' && !stem.empty());
    stem.push_back(keep ? c : '_');
  }
  if (stem.size() > kMaxStemBytes) stem.resize(kMaxStemBytes);
  if (stem != utf8) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : utf8) hash = (hash ^ c) * 16777619u;
    char suffix[10];
    std::snprintf(suffix, sizeof(suffix), "-%08x", hash);
    stem += suffix;
  }
  return stem;
}

std::string DisplayNameFolder() {
  const std::wstring name = DisplayName();
  const std::string utf8 = Utf8FromWide(name);
  // A name that does not survive the round trip (a lone surrogate) is not plain either.
  if (IsPlainFolderName(utf8) && WideFromUtf8(utf8) == name) return utf8;
  return FileNameStem(name);
}
