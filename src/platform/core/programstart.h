#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts another program detached, with normal focus; nothing is waited for.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Host paths: the layer has already translated what crosses to the other program.
  // Returns false when the program could not be started.
  virtual bool Start(const std::string& hostProgram, const std::vector<std::string>& args,
                     const std::string& hostWorkingDir) = 0;
};

// The host's own way: the program and its arguments go to it byte for byte (a file name need
// not be UTF-8), in `hostWorkingDir`, in a session of its own that outlives this process.
// Nothing is waited for. The program's process id, or -1 when it could not be started. The
// process is a child of this one, which reaps it once it has ended (ReapIfEnded): one never
// reaped stays a zombie as long as this process runs.
pid_t StartHostProgram(const std::string& hostProgram, const std::vector<std::string>& args,
                       const std::string& hostWorkingDir);
// Reaps the started program `pid` if it has ended; true when it is gone.
bool ReapIfEnded(pid_t pid);

// StartHostProgram for a caller without an event loop: the programs started before that have
// ended are reaped at each start.
class HostProgramStarter : public ProgramStarter {
 public:
  bool Start(const std::string& hostProgram, const std::vector<std::string>& args,
             const std::string& hostWorkingDir) override;

 private:
  std::vector<pid_t> running_;
};

ProgramStarter& ProgramStarters();
void SetProgramStarter(ProgramStarter* starter);

}  // namespace platform
