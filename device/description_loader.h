#pragma once
// Reads config.xml (the models and their USB identities, the software section) and
// the selected model's layout file (pages, firmware, lighting, picture, keys) into
// a KeyboardModel, telling a ModelLoadObserver what it found on the way.
#include <optional>
#include <string>
#include <vector>

#include "device/keyboard_model.h"
#include "device/model_load_observer.h"

class XmlDocument;

class DescriptionLoader {
 public:
  // programFolder: the folder holding config.xml and layouts/ (with or without a
  // trailing slash). observer may be null.
  DescriptionLoader(KeyboardModel& model, std::wstring programFolder, ModelLoadObserver* observer);
  DescriptionLoader(const DescriptionLoader&) = delete;  // observer_ may point at fallback_
  DescriptionLoader& operator=(const DescriptionLoader&) = delete;

  // Reads config.xml into the keyboard and identity lists, then selects the start-up model
  // (StartupDeviceType: `requested` when listed, else the preferred model, else the first
  // keyboard) and registers for device notifications. A missing or malformed config.xml
  // leaves both lists empty and selects nothing. Should the start-up model's layout not
  // load, the model is still selected (its database opened) without layout data - there is
  // no earlier model to keep - and FailedLayoutPath names the file.
  void LoadDeviceList(std::optional<int> requested = std::nullopt);
  // Selects the first listed keyboard of this device_type and reads its layout file.
  // The file is read before anything changes: when the type is not listed, or its layout
  // file is missing or malformed, the answer is false and the selected model, its database
  // and its layout data all stay as they were (FailedLayoutPath names the file).
  bool LoadLayout(int device_type);
  // The layout file the last refused LoadLayout could not read (empty after a success, and
  // when the type is not listed at all).
  const std::wstring& FailedLayoutPath() const { return failed_layout_path_; }

  std::wstring ConfigPath() const;
  std::wstring LayoutPath(const std::wstring& layoutName) const;

 private:
  // Makes the keyboard the selected model: names, device_type, its database.
  void SelectModel(const DeviceModeEntry& keyboard);
  void ReadLayout(XmlDocument& doc);
  void ReadKeyboard(XmlDocument& doc);
  void ReadSoftware(XmlDocument& doc);
  void ReadMenu(XmlDocument& doc);
  void ReadFirmware(XmlDocument& doc);
  void ReadLight(XmlDocument& doc);
  void ClearKeys();
  void ReadPicture(XmlDocument& doc);
  void ReadKey(XmlDocument& doc);
  bool PictureEnabled(int page) const { return (model_.pageFlags & page) != 0; }

  KeyboardModel& model_;
  std::wstring folder_;  // without a trailing slash
  ModelLoadObserver fallback_;
  ModelLoadObserver* observer_;
  std::wstring failed_layout_path_;
};

// The model whose keyboard is selected first when a keyboard of it is listed.
inline constexpr int kPreferredStartupDeviceType = 301;

// The device_type the program starts with: `requested` (e.g. the simulated keyboard asked
// for on the command line) when a keyboard of it is listed, else the preferred model when
// listed, else the first keyboard of config.xml; 0 when none is listed.
int StartupDeviceType(const std::vector<DeviceModeEntry>& keyboards,
                      std::optional<int> requested = std::nullopt);
// The keyboard entry of config.xml of this device_type (the first one); null when none.
const DeviceModeEntry* FindKeyboard(const std::vector<DeviceModeEntry>& keyboards, int device_type);

// Loads an XML file and answers whether it read and parsed well-formed.
bool LoadWellFormedXml(XmlDocument& doc, const std::wstring& path);
