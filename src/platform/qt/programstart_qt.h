#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/programstart.h"

namespace platform {

// Starts programs the host's way (StartHostProgram) and watches each: it is reaped as it ends,
// and where it ends with the keyboard held by no window (its own window had it, and without a
// window manager nobody gives it back), the window that started it gets the keyboard again.
class QtProgramStarter : public ProgramStarter {
 public:
  QtProgramStarter();
  ~QtProgramStarter() override;
  QtProgramStarter(const QtProgramStarter&) = delete;
  QtProgramStarter& operator=(const QtProgramStarter&) = delete;

  bool Start(const std::string& hostProgram, const std::vector<std::string>& args,
             const std::string& hostWorkingDir) override;

  // How many started programs run still (are not yet reaped).
  int Running() const { return static_cast<int>(watches_.size()); }

 private:
  class Watch;
  void Ended(Watch* watch);

  std::vector<std::unique_ptr<Watch>> watches_;
  // Those seen to end, kept until the next start (while they give the keyboard back).
  std::vector<std::unique_ptr<Watch>> ended_;
};

}  // namespace platform
