#pragma once
// An UpdateView that records what the update rules show, for the update and app tests.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "update/update_rules.h"

// What the update rules showed, in order: "badge software", "ask 193/194 two", "end";
// progress values apart.
class RecordingUpdateView : public UpdateView {
 public:
  void ShowUpdateAvailable(UpdateButton button) override {
    Log(button == UpdateButton::kSoftware ? "badge software" : "badge firmware");
  }
  bool AskUser(int message, int title, bool two) override {
    Log("ask " + std::to_string(message) + "/" + std::to_string(title) + (two ? " two" : " one"));
    return answer;
  }
  void ShowDownloadProgress(int percent) override {
    std::lock_guard guard(lock_);
    progress.push_back(percent);
    if (on_progress) on_progress(percent);
  }
  void HideDownloadProgress() override { Log("progress hidden"); }
  void EndProgram() override { Log("end"); }
  std::vector<std::string> Shown() {
    std::lock_guard guard(lock_);
    return shown_;
  }

  bool answer = true;
  std::vector<int> progress;
  std::function<void(int)> on_progress;

 private:
  void Log(const std::string& line) {
    std::lock_guard guard(lock_);
    shown_.push_back(line);
  }
  std::mutex lock_;
  std::vector<std::string> shown_;
};
