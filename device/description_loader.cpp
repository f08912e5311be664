/*
 * Fills a KeyboardModel from the program folder's XML files and reports each step to a
 * ModelLoadObserver. LoadDeviceList reads config.xml into the keyboard list, their interface modes
 * and the software details, then picks the startup type and loads its layout. LoadLayout parses
 * the whole layouts/<deviceInfo>.xml before touching the selection, then selects the model and
 * reads the menu, function, firmware, light and key sections. Each keyboard picture is cleared,
 * set and given keys only on the pages that PictureEnabled allows.
 */
#include "device/description_loader.h"

#include <climits>
#include <cstdint>

#include "device/description_loader_values.h"
#include "protocol/family_table.h"
#include "xml/xml_document.h"

namespace {

// These are the pages that can carry the keyboard picture; each loop over them skips pages that
// PictureEnabled rejects.
constexpr int kPicturePages[] = {kPageKeys, kPageLighting, kPageSettings};

int Dec(const XmlDocument& doc, const wchar_t* name) {
  return ParseDecimalValue(doc.GetAttribute(name));
}
int Hex(const XmlDocument& doc, const wchar_t* name) {
  return ParseHexValue(doc.GetAttribute(name));
}
bool IsOne(const XmlDocument& doc, const wchar_t* name) { return Dec(doc, name) == 1; }

// A layout name names a file inside layouts/; anything that could leave it is refused.
bool IsPlainFileName(const std::wstring& name) {
  // For example, "../x" and "a\\b" both fail the separator test, while ".." on its own fails the
  // equality test.
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"/\\") == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

int SaturatedSum(int a, int b) {
  // Widening to 64 bits keeps the sum exact before clamping: x = 2,000,000,000 with width
  // 500,000,000 gives INT_MAX instead of wrapping to a negative value.
  int64_t v = int64_t{a} + b;
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

bool LoadWellFormedXml(XmlDocument& doc, const std::wstring& path) {
  if (!doc.Load(path)) return false;
  // Load only reports whether the file could be read; parsing the same text again
  // answers whether it is well-formed.
  const std::wstring text = doc.GetDocument();
  return doc.SetDocument(text.c_str());
}

// observer_ is never null, because a null observer is replaced by fallback_. Every later callback
// therefore goes through without a check.
DescriptionLoader::DescriptionLoader(KeyboardModel& model, std::wstring programFolder,
                                     ModelLoadObserver* observer)
    : model_(model),
      folder_(std::move(programFolder)),
      observer_(observer ? observer : &fallback_) {
  // Trailing separators are stripped so that ConfigPath and LayoutPath add exactly one, and
  // "prog//" becomes "prog". The size > 1 test keeps a lone "/" intact.
  while (folder_.size() > 1 && (folder_.back() == L'/' || folder_.back() == L'\\'))
    folder_.pop_back();
}

std::wstring DescriptionLoader::ConfigPath() const { return folder_ + L"/config.xml"; }

std::wstring DescriptionLoader::LayoutPath(const std::wstring& layoutName) const {
  return folder_ + L"/layouts/" + layoutName + L".xml";
}

// Tries the requested type if it is listed, then the preferred type if it is listed, then the
// first keyboard's type. An empty list gives 0. Example: requested 7, no preferred entry and
// keyboards [3, 5] give 3.
int StartupDeviceType(const std::vector<DeviceModeEntry>& keyboards, std::optional<int> requested) {
  if (requested && FindKeyboard(keyboards, *requested)) return *requested;
  if (FindKeyboard(keyboards, kPreferredStartupDeviceType)) return kPreferredStartupDeviceType;
  return keyboards.empty() ? 0 : keyboards.front().device_type;
}

// Returns the first match. The pointer points into the vector, so any later change to the list
// invalidates it.
const DeviceModeEntry* FindKeyboard(const std::vector<DeviceModeEntry>& keyboards,
                                    int device_type) {
  for (const DeviceModeEntry& kb : keyboards) {
    if (kb.device_type == device_type) return &kb;
  }
  return nullptr;
}

void DescriptionLoader::LoadDeviceList(std::optional<int> requested) {
  // Both lists start empty on every call. If config.xml is missing or malformed they stay empty,
  // the startup type becomes 0 and no layout loads.
  model_.keyboards.clear();
  model_.deviceModes.clear();

  XmlDocument doc;
  if (LoadWellFormedXml(doc, ConfigPath()) && doc.FindElement(L"config")) {
    doc.IntoElement();
    if (doc.FindElement(L"device.info")) {
      doc.IntoElement();
      while (doc.FindElement(L"keyboard")) ReadKeyboard(doc);
      doc.OutOfElement();
    }
    if (doc.FindElement(L"software")) ReadSoftware(doc);
  }

  const int startupType = StartupDeviceType(model_.keyboards, requested);
  // If the layout cannot be read but the keyboard is listed, it is still selected (name, type,
  // database and macro limit) with its firmware links cleared; no picture or keys are read for it.
  if (!LoadLayout(startupType)) {
    if (const DeviceModeEntry* keyboard = FindKeyboard(model_.keyboards, startupType)) {
      const DeviceModeEntry selected = *keyboard;  // SelectModel may not change the list
      model_.firmwareUrl.clear();
      model_.dongleUrl.clear();
      SelectModel(selected);
    }
  }
  // This runs whatever the outcome of the reads above, including when config.xml could not be
  // loaded.
  observer_->RegisterDeviceNotifications();
}

void DescriptionLoader::ReadKeyboard(XmlDocument& doc) {
  // The keyboard record keeps the name attribute as productName. Each mode then overwrites
  // productName with product_name, so the entries in deviceModes carry the mode's name.
  DeviceModeEntry entry;
  entry.productName = doc.GetAttribute(L"name");
  entry.device_type = Dec(doc, L"device_type");
  entry.deviceInfo = doc.GetAttribute(L"device_info");
  model_.keyboards.push_back(entry);
  observer_->AddDevice(entry.productName, entry.device_type);

  // Each identity starts from the keyboard's entry; later modes overwrite the
  // mode fields of the same record.
  doc.IntoElement();
  while (doc.FindElement(L"mode")) {
    entry.mode = Dec(doc, L"value");
    entry.desc = doc.GetAttribute(L"desc");
    entry.vid = Hex(doc, L"vid");
    entry.pid = Hex(doc, L"pid");
    entry.rev = Hex(doc, L"rev");
    entry.productName = doc.GetAttribute(L"product_name");
    entry.hidInterface = doc.GetAttribute(L"hid_interface");
    model_.deviceModes.push_back(entry);
    observer_->AddInterfaceFilter(entry);
  }
  doc.OutOfElement();
}

void DescriptionLoader::ReadSoftware(XmlDocument& doc) {
  model_.softwareName = doc.GetAttribute(L"name");
  model_.softwareVersion = doc.GetAttribute(L"version");
  observer_->ShowSoftwareVersion(model_.softwareVersion);
  doc.IntoElement();
  if (doc.FindElement(L"website")) model_.websiteUrl = doc.GetAttribute(L"url");
  if (doc.FindElement(L"store")) model_.storeUrl = doc.GetAttribute(L"url");
  if (doc.FindElement(L"upgrade")) model_.upgradeUrl = doc.GetAttribute(L"url");
  if (doc.FindElement(L"copyright")) {
    model_.copyrightInfo = doc.GetAttribute(L"info");
    observer_->ShowCopyright(model_.copyrightInfo);
  }
  doc.OutOfElement();
}

bool DescriptionLoader::LoadLayout(int device_type) {
  // Cleared on every call, so it only ever names this call's failed file and stays empty when the
  // type is not listed.
  failed_layout_path_.clear();
  const DeviceModeEntry* found = FindKeyboard(model_.keyboards, device_type);
  if (found == nullptr) return false;
  // A copy stays valid even if model_.keyboards changes during the observer calls below.
  const DeviceModeEntry keyboard = *found;

  // The whole file is read before the selection changes: a layout that cannot be read
  // must not leave the old model's keys under the new type and database.
  XmlDocument doc;
  if (!IsPlainFileName(keyboard.deviceInfo) ||
      !LoadWellFormedXml(doc, LayoutPath(keyboard.deviceInfo)) ||
      !doc.FindElement(L"device.info")) {
    // For a refused name this still holds the path that the name would have formed.
    failed_layout_path_ = LayoutPath(keyboard.deviceInfo);
    return false;
  }

  // ReadFirmware sets these links only when a firmware element exists, so without this clear a
  // layout with no firmware would inherit the previous model's links.
  model_.firmwareUrl.clear();
  model_.dongleUrl.clear();
  SelectModel(keyboard);
  ReadLayout(doc);
  return true;
}

void DescriptionLoader::SelectModel(const DeviceModeEntry& keyboard) {
  model_.layoutName = keyboard.deviceInfo;
  model_.modelName = keyboard.productName;
  model_.device_type = keyboard.device_type;
  observer_->OpenModelDatabase(model_.modelName);
  // The macro limit comes from the command family of the device type, not from the layout file.
  model_.maxMacroEvents = FamilyOf(keyboard.device_type).max_macro_events;
}

void DescriptionLoader::ReadLayout(XmlDocument& doc) {
  doc.IntoElement();
  // Every section is optional. A missing menu, function, firmware or light element keeps the
  // model's previous page flags, sleep flag, firmware data or light modes.
  if (doc.FindElement(L"menu")) ReadMenu(doc);
  if (doc.FindElement(L"function")) model_.sleepTimeAvailable = IsOne(doc, L"sleep_time");
  if (doc.FindElement(L"firmware")) ReadFirmware(doc);
  if (doc.FindElement(L"light")) ReadLight(doc);

  // Runs whether or not a Keyboard element follows, so a layout without one leaves no keys and an
  // empty matrix.
  ClearKeys();
  if (doc.FindElement(L"Keyboard")) {
    ReadPicture(doc);
    doc.IntoElement();
    if (doc.FindElement(L"KeyItems")) {
      doc.IntoElement();
      while (doc.FindElement(L"key")) ReadKey(doc);
      doc.OutOfElement();
    }
    doc.OutOfElement();
  }
}

void DescriptionLoader::ReadMenu(XmlDocument& doc) {
  // Keys and Settings are always offered. For example, macro="1" with light_mode="0" yields Keys |
  // Settings | Macros.
  int flags = kPageKeys | kPageSettings;
  if (IsOne(doc, L"macro")) flags |= kPageMacros;
  if (IsOne(doc, L"light_mode")) flags |= kPageLighting;
  model_.pageFlags = flags;
  observer_->ModelPagesAvailable(flags);
}

void DescriptionLoader::ReadFirmware(XmlDocument& doc) {
  model_.firmwareVersion = doc.GetAttribute(L"version");
  model_.firmwareFile = doc.GetAttribute(L"file");
  model_.firmwareUrl = doc.GetAttribute(L"url");
  model_.dongleUrl = doc.GetAttribute(L"dongle_url");
  observer_->FirmwareAvailable(!model_.firmwareVersion.empty() && !model_.firmwareFile.empty());
}

void DescriptionLoader::ReadLight(XmlDocument& doc) {
  model_.rgbKeyboard = IsOne(doc, L"rgb_keyboard");
  model_.defaultLightMode = Dec(doc, L"default_mode");
  model_.defaultBrightness = Dec(doc, L"default_brightness");
  model_.defaultSpeed = Dec(doc, L"default_speed");
  model_.brightnessMax = Dec(doc, L"brightness_max");
  model_.speedMax = Dec(doc, L"speed_max");
  observer_->LightRanges(model_.brightnessMax, model_.speedMax);

  // The two vectors are rebuilt in step, one entry per info element at the same index. Each record
  // takes the default brightness and speed read just above.
  model_.lightModes.clear();
  model_.lightRecords.clear();
  doc.IntoElement();
  while (doc.FindElement(L"info")) {
    LightModeDescriptor mode;
    mode.name = doc.GetAttribute(L"name");
    mode.mode = Dec(doc, L"mode");
    mode.attribute = Dec(doc, L"attribute");

    LightModeRecord record;
    // The profile is whichever one the observer reports as current at load time.
    record.profile = observer_->CurrentProfile();
    record.name = mode.name;
    record.mode = mode.mode;
    record.brightness = model_.defaultBrightness;
    record.speed = model_.defaultSpeed;
    record.config_func = mode.attribute;

    model_.lightModes.push_back(mode);
    model_.lightRecords.push_back(record);
    observer_->LightModeAdded(mode, record);
  }
  doc.OutOfElement();
}

void DescriptionLoader::ClearKeys() {
  model_.keyIndexByCode.clear();
  model_.lightIndexByCode.clear();
  model_.fnLayerDisabled.clear();
  model_.keys.clear();
  model_.rowCount = 0;
  model_.colCount = 0;
  model_.keyMatrix = KeyboardModel::EmptyMatrix();
  for (int page : kPicturePages)
    if (PictureEnabled(page)) observer_->ClearKeyboardPicture(page);
}

void DescriptionLoader::ReadPicture(XmlDocument& doc) {
  const int x = Dec(doc, L"xpos");
  const int y = Dec(doc, L"ypos");
  model_.pictureWidth = Dec(doc, L"width");
  model_.pictureHeight = Dec(doc, L"height");
  // Right and bottom are x + width and y + height. For example, x = 100 with width 600 gives right
  // = 700.
  model_.pictureRect = {x, y, SaturatedSum(x, model_.pictureWidth),
                        SaturatedSum(y, model_.pictureHeight)};
  model_.pictureImage = doc.GetAttribute(L"image");
  model_.rowCount = Dec(doc, L"row_count");
  model_.colCount = Dec(doc, L"col_count");
  for (int page : kPicturePages)
    if (PictureEnabled(page))
      observer_->SetKeyboardPicture(page, model_.pictureRect, model_.pictureImage,
                                    model_.pictureWidth, model_.pictureHeight);
}

void DescriptionLoader::ReadKey(XmlDocument& doc) {
  LayoutKey key;
  key.code = Hex(doc, L"code");
  key.name = doc.GetAttribute(L"name");
  key.desc = doc.GetAttribute(L"desc");
  key.keyIndex = Dec(doc, L"key_index");
  key.lightIndex = Dec(doc, L"light_index");
  key.icon = doc.GetAttribute(L"icon");
  key.fnLayerDisabled = IsOne(doc, L"fnlayer_disable");
  key.rect = ParseKeyRect(doc.GetAttribute(L"rect"));

  // A later key with the same code overwrites both map entries, while keys keeps both records.
  model_.keyIndexByCode[key.code] = key.keyIndex;
  model_.lightIndexByCode[key.code] = key.lightIndex;
  // Only flagged keys get an entry; an unflagged key never inserts a 0.
  if (key.fnLayerDisabled) model_.fnLayerDisabled[key.code] = 1;

  // Only cells inside the fixed matrix are written; a key placed outside it keeps
  // its maps and picture rectangle but has no matrix cell.
  int row = -1, col = -1;
  if (ParseRowCol(doc.GetAttribute(L"row_col"), &row, &col) && row < kKeyMatrixRows &&
      col < kKeyMatrixCols) {
    key.row = row;
    key.col = col;
    // Only the low byte of the code is stored: code 0x1A4 leaves 0xA4 in the cell.
    model_.keyMatrix[row][col] = static_cast<uint8_t>(key.code & 0xFF);
  }

  model_.keys.push_back(key);
  // The observer sees each key after its maps and matrix cell are already written.
  for (int page : kPicturePages)
    if (PictureEnabled(page)) observer_->AddPictureKey(page, key);
}
