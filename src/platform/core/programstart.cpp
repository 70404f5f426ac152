#include "platform/core/programstart.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

pid_t StartHostProgram(const std::string& hostProgram, const std::vector<std::string>& args,
                       const std::string& hostWorkingDir) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(hostProgram.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child tells through this pipe why it could not start the program; the pipe closes by
  // itself when the program runs.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here. A session of its own: the program outlives this
    // one, and neither its terminal nor its process group's signals reach it.
    ::setsid();
    int error = 0;
    if (!hostWorkingDir.empty() && ::chdir(hostWorkingDir.c_str()) != 0) error = errno;
    if (error == 0) {
      ::execv(hostProgram.c_str(), argv.data());
      error = errno;
    }
    [[maybe_unused]] ssize_t written = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got != 0) {
    // It ends at once: reaped here.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return child;
}

bool ReapIfEnded(pid_t pid) {
  pid_t r;
  while ((r = ::waitpid(pid, nullptr, WNOHANG)) < 0 && errno == EINTR) {
  }
  // Not a child (any more): reaped already.
  return r == pid || (r < 0 && errno == ECHILD);
}

bool HostProgramStarter::Start(const std::string& hostProgram, const std::vector<std::string>& args,
                               const std::string& hostWorkingDir) {
  std::erase_if(running_, ReapIfEnded);
  const pid_t pid = StartHostProgram(hostProgram, args, hostWorkingDir);
  if (pid < 0) return false;
  running_.push_back(pid);
  return true;
}

}  // namespace platform
