// The media host: a child process that holds the media backend (GStreamer's playbin) for one
// file of a player of the program. The backend is a system library we cannot vet whole; a file
// that crashes or hangs it ends or stalls this process only, and the program takes that as a
// file it cannot play. Commands come and reports go on the descriptor kChannelFd
// (protocol.h); the end of that channel, or the death of the program, ends the host, which
// takes its stream down before it goes.
#include <fcntl.h>
#include <gst/gst.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "channel.h"
#include "host.h"
#include "life.h"
#include "platform/mediahost/protocol.h"

namespace {

// Sinks a host may not use. A host can be killed at any moment, even while it starts; JACK's
// client library (reached directly or through OpenAL) keeps locks in shared memory that a
// killed client leaves held, and every later JACK client on the machine, the next host among
// them, then waits forever. An environment that names these features itself has the last word.
void KeepAwayFromJack() {
  std::string ranks = "jackdeviceprovider:NONE,jackaudiosink:NONE,openalsink:NONE";
  if (const char* given = std::getenv("GST_PLUGIN_FEATURE_RANK"); given && *given) ranks += std::string(",") + given;
  ::setenv("GST_PLUGIN_FEATURE_RANK", ranks.c_str(), 1);
}

// Sound that must not break while every core is busy: the host's threads, and every thread the
// backend starts (they inherit it), run at a low real-time priority where the user's limits
// allow it (a desktop grants it to audio clients), below the sound server's own. A thread of a
// broken file that spins is ended by the real-time time limit rather than taking a core. Where
// the limits refuse it, the host plays at the normal priority.
void AskForRealTime() {
  constexpr int kPriority = 3;
  rlimit allowed{};
  if (::getrlimit(RLIMIT_RTPRIO, &allowed) == 0 && allowed.rlim_cur != RLIM_INFINITY &&
      allowed.rlim_cur < static_cast<rlim_t>(kPriority) && ::geteuid() != 0) {
    return;
  }
  rlimit cpu{};
  ::getrlimit(RLIMIT_RTTIME, &cpu);
  constexpr rlim_t kSpinUs = 1000000;  // a second of CPU without once waiting
  const rlim_t hard = cpu.rlim_max == RLIM_INFINITY ? kSpinUs : std::min(cpu.rlim_max, kSpinUs);
  rlimit limit{hard / 2, hard};
  if (::setrlimit(RLIMIT_RTTIME, &limit) != 0) return;
  sched_param param{};
  param.sched_priority = kPriority;
  ::sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::mediahost;
  // The host never outlives the program, whatever ends it; asked by SIGTERM, it takes its
  // stream down first.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) return 0;
  if (::fcntl(kChannelFd, F_GETFD) < 0) return 2;  // started by hand: no program to serve
  ::signal(SIGPIPE, SIG_IGN);
  KeepAwayFromJack();
  AskForRealTime();
  Channel channel;
  Life life(channel);  // before any thread starts
  // The backend's start (its plugin registry, built anew on a first use) counts against the
  // host's start: the program waits for it as long as a start may take.
  gst_init(&argc, &argv);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Host host(channel, life);
  g_main_loop_run(loop);
  return 0;
}
