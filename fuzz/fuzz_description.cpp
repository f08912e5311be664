// Fuzz target for the description files: config.xml and the selected model's layout
// file, read by DescriptionLoader from a program folder in a private temporary folder.
//
// Input: the bytes of config.xml, then optionally the line "--layout--" and the bytes of
// the layout file. The layout bytes are written under every layout name the config lists
// (names the loader would refuse are skipped) and each listed model is loaded in turn, so
// a later model's load also runs over what an earlier one left.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "base/text_utf.h"
#include "device/description_loader.h"
#include "fuzz/temp_folder.h"

namespace {

constexpr std::string_view kLayoutMarker = "\n--layout--\n";
constexpr size_t kMaxLoadsPerInput = 4;
constexpr size_t kMaxNameChars = 100;
constexpr size_t kMaxFileNameBytes = 255;  // NAME_MAX: the layout's file name in UTF-8

// Counts what the loader reports; the observer's calls must match the model it builds.
class CountingObserver final : public ModelLoadObserver {
 public:
  void AddDevice(const std::wstring&, int) override { ++devices; }
  void AddInterfaceFilter(const DeviceModeEntry&) override { ++filters; }
  void LightModeAdded(const LightModeDescriptor&, const LightModeRecord&) override { ++modes; }
  size_t devices = 0;
  size_t filters = 0;
  size_t modes = 0;
};

bool WritableName(const std::wstring& name) {
  return !name.empty() && name.size() <= kMaxNameChars && name != L"." && name != L".." &&
         name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The key maps and the matrix only hold what the keys of the layout put there.
void CheckLayout(const KeyboardModel& model) {
  Check(model.lightRecords.size() == model.lightModes.size());
  Check(model.keyIndexByCode.size() <= model.keys.size());
  for (const LayoutKey& key : model.keys) {
    if (key.row < 0) continue;
    Check(key.row < kKeyMatrixRows && key.col >= 0 && key.col < kKeyMatrixCols);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempFolder folder("vantor-fuzz-description");
  static const std::string layouts = folder.Path() + "/layouts";
  static const bool made = MakeFolder(layouts);
  if (!made) std::abort();

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t marker = input.find(kLayoutMarker);
  const std::string_view config = input.substr(0, marker);
  const std::string_view layout = marker == std::string_view::npos
                                      ? std::string_view()
                                      : input.substr(marker + kLayoutMarker.size());
  WriteFileOrDie(folder.Path() + "/config.xml", config);

  KeyboardModel model;
  CountingObserver observer;
  DescriptionLoader loader(model, WideFromUtf8(folder.Path()), &observer);
  loader.LoadDeviceList();
  Check(observer.devices == model.keyboards.size());
  Check(observer.filters == model.deviceModes.size());
  CheckLayout(model);

  std::set<std::string> written;
  std::set<int> loaded;
  const std::vector<DeviceModeEntry> keyboards = model.keyboards;
  for (const DeviceModeEntry& keyboard : keyboards) {
    if (loaded.size() >= kMaxLoadsPerInput) break;
    if (!loaded.insert(keyboard.device_type).second) continue;
    if (marker != std::string_view::npos && WritableName(keyboard.deviceInfo)) {
      const std::string path = Utf8FromWide(loader.LayoutPath(keyboard.deviceInfo));
      const bool fits = path.size() - path.rfind('/') - 1 <= kMaxFileNameBytes;
      if (fits && written.insert(path).second) WriteFileOrDie(path, layout);
    }
    loader.LoadLayout(keyboard.device_type);
    CheckLayout(model);
  }
  // A model nobody listed: no layout, the previous layout data stay.
  constexpr int kUnlisted = -12345;
  if (!loaded.count(kUnlisted)) {
    bool listed = false;
    for (const DeviceModeEntry& keyboard : keyboards) listed |= keyboard.device_type == kUnlisted;
    const size_t keys = model.keys.size();
    if (!listed) Check(!loader.LoadLayout(kUnlisted) && model.keys.size() == keys);
  }

  for (const std::string& path : written) unlink(path.c_str());
  return 0;
}
