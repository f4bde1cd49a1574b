// What an uninstall run could not do, collected for the closing message and exit code.
#pragma once
#include <string>
#include <vector>

namespace lumora {

class UninstallReport {
 public:
  void CouldNotRemove(const std::string& item) { left_.push_back(item); }
  void RemovesAtRestart(const std::string& path) { at_restart_.push_back(path); }
  void KeptFolder(const std::string& folder) { kept_folders_.push_back(folder); }
  void CouldNotStopProgram() { program_still_running_ = true; }

  // Removed now or at the next restart, the folders holding other things aside.
  bool complete() const { return left_.empty() && !program_still_running_; }
  bool program_still_running() const { return program_still_running_; }
  bool IsRemovedAtRestart(const std::string& path) const;
  const std::vector<std::string>& left() const { return left_; }
  const std::vector<std::string>& at_restart() const { return at_restart_; }
  const std::vector<std::string>& kept_folders() const { return kept_folders_; }

 private:
  std::vector<std::string> left_;
  std::vector<std::string> at_restart_;
  std::vector<std::string> kept_folders_;
  bool program_still_running_ = false;
};

}  // namespace lumora
