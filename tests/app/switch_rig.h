#pragma once
// The model switch over the worker rig: the shipped description files (or a copy to spoil),
// a real database per model in a temporary data folder, a window stand-in that opens the
// model's database as the window does and records what the switch asks of it, and the page
// loading recorded with the database it read.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/model_switch.h"
#include "base/text_utf.h"
#include "store/data_store.h"
#include "support/temp_env.h"
#include "support/worker_rig.h"

// The window's model side: opens each model's database in the test's data folder.
class DatabaseOpeningObserver : public ModelLoadObserver {
 public:
  DatabaseOpeningObserver(DataStore& store, std::wstring dataFolder)
      : store_(store), data_folder_(std::move(dataFolder)) {}
  void OpenModelDatabase(const std::wstring& modelName) override {
    store_.OpenForModel(data_folder_, modelName);
  }

 private:
  DataStore& store_;
  std::wstring data_folder_;
};

// What the switch asks of the window, in order.
class RecordingSwitchView : public ModelSwitchView {
 public:
  void StopLivePreview() override { Log("stop preview"); }
  void ShowLayoutRefused(const std::wstring& layoutPath) override {
    Log("refused");
    std::lock_guard guard(lock);
    refused.push_back(layoutPath);
  }
  void ResetPageState(int profile, int layer) override {
    Log("pages " + std::to_string(profile) + "/" + std::to_string(layer));
  }
  void LayOutPagesFor(int deviceType) override { Log("layout " + std::to_string(deviceType)); }

  std::vector<std::string> Log() const {
    std::lock_guard guard(lock);
    return log;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard guard(lock);
    return threads;
  }

  mutable std::mutex lock;
  std::vector<std::string> log;
  std::vector<std::thread::id> threads;  // of each log entry
  std::vector<std::wstring> refused;

 private:
  void Log(const std::string& entry) {
    std::lock_guard guard(lock);
    log.push_back(entry);
    threads.push_back(std::this_thread::get_id());
  }
};

struct SwitchRig : WorkerRig {
  TempFolder data;
  std::wstring dataFolder = WideFromUtf8(data.path()) + L"/";
  DataStore store;
  DatabaseOpeningObserver observer{store, dataFolder};
  KeyboardModel model;
  DescriptionLoader loader;
  RecordingSwitchView switchView;
  // Without a window thread the UI thread's part runs on the caller's thread; a test may
  // hand it to a UI thread (UiThreadViews::RunAndWait) instead.
  ModelSwitch::UiCall uiCall = [](const std::function<void()>& call) {
    call();
    return true;
  };
  ModelSwitch modelSwitch{queue, monitor, loader, switchView,
                          [this](const std::function<void()>& call) { return uiCall(call); }};
  std::mutex loadsLock;
  std::vector<std::string> pageLoads;  // the database each page loading read

  // programFolder: where config.xml and layouts/ lie (the shipped ones by default);
  // requested: the model asked for at start (VANTOR_EMULATE).
  explicit SwitchRig(const std::string& programFolder = VANTOR_SOURCE_DIR "/data",
                     std::optional<int> requested = std::nullopt)
      : loader(model, WideFromUtf8(programFolder), &observer) {
    std::filesystem::create_directories(data.path() + "/db");
    modelSwitch.RegisterTask(tasks);
    for (int code : {TASK_CHECK_FIRMWARE, TASK_CHECK_DONGLE}) tasks.Register(code, [] {});
    tasks.Register(TASK_LOAD_PAGES, [this] {
      std::lock_guard guard(loadsLock);
      pageLoads.push_back(store.Path());
    });
    loader.LoadDeviceList(requested);
    monitor.SetDeviceType(model.device_type);
  }

  void Queue(MonitorFollowUp followUp) override {
    if (!modelSwitch.OnFollowUp(followUp)) WorkerRig::Queue(followUp);
  }

  // The database file a model's data live in.
  std::string DatabaseOf(const std::wstring& modelName) const {
    return Utf8FromWide(DataStore::DatabasePath(dataFolder, modelName));
  }
  std::string LastPageLoad() {
    std::lock_guard guard(loadsLock);
    return pageLoads.empty() ? std::string() : pageLoads.back();
  }
};
