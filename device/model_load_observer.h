#pragma once
// What reading the description files tells the rest of the program: the device
// list, the HID layer's interface filters, the model's database, the pages the model
// offers, its light ranges and the keyboard pictures. The calls say what was found; how
// the window shows it is decided in app/ (app/model_load_presenter.h). Every call has an
// empty default so a user overrides only what it shows.
#include <string>

#include "device/keyboard_model.h"

class ModelLoadObserver {
 public:
  virtual ~ModelLoadObserver() = default;

  // One per `keyboard` element of config.xml, in file order.
  virtual void AddDevice(const std::wstring& name, int device_type) {}
  // One per `mode` element: an identity for the HID layer's filter list.
  virtual void AddInterfaceFilter(const DeviceModeEntry& entry) {}
  // The software section: "Ver: %s" label and the copyright label.
  virtual void ShowSoftwareVersion(const std::wstring& version) {}
  virtual void ShowCopyright(const std::wstring& info) {}
  // After the device list is read: start listening for device arrival/removal.
  virtual void RegisterDeviceNotifications() {}

  // The selected model's database is opened under its model name (empty when no
  // keyboard of the asked device_type is listed).
  virtual void OpenModelDatabase(const std::wstring& modelName) {}
  // The pages the model's menu offers: page bits kPageKeys, kPageMacros, kPageLighting and
  // kPageSettings.
  virtual void ModelPagesAvailable(int pageFlags) {}
  // Whether the layout names a firmware version and file to update the keyboard with.
  virtual void FirmwareAvailable(bool available) {}
  // The largest brightness and speed the model's light modes take.
  virtual void LightRanges(int brightnessMax, int speedMax) {}
  // Profile whose lighting records are made when modes are added.
  virtual int CurrentProfile() const { return 1; }
  // A light mode of the model was read, with the record made for it.
  virtual void LightModeAdded(const LightModeDescriptor& mode, const LightModeRecord& record) {}

  // Keyboard pictures, named by the page bit that enables them: kPageKeys,
  // kPageLighting or kPageSettings.
  virtual void ClearKeyboardPicture(int page) {}
  virtual void SetKeyboardPicture(int page, const KeyRect& controlRect, const std::wstring& image,
                                  int width, int height) {}
  virtual void AddPictureKey(int page, const LayoutKey& key) {}
};
