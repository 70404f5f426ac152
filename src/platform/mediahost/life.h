#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "channel.h"

// The host's signs of life and its end, kept by a thread of their own: the backend's calls can
// block the main thread for seconds (a sound server that stalls holds every call that waits
// for it), and a host that is merely waiting must not read as hung.
//
// - Every kBeatMs the thread writes a beat, for as long as the main thread's loop has turned
//   within kStuckMs: a host stopped, dead or stuck in its backend beats no more, and the
//   program ends it.
// - SIGTERM (the program's end, or the program asking) and the end of the channel end the
//   host: the main thread takes its backend down, and the thread ends the process kEndMs later
//   should that teardown hang.
namespace platform::mediahost {

class Life {
 public:
  // How long the main loop may stand still in one backend call before the host counts as
  // stuck: longer than any stall of a sound server the host should ride out.
  static constexpr std::int64_t kStuckMs = 20000;
  // How long the backend's teardown may take when the host ends.
  static constexpr std::int64_t kEndMs = 400;

  // Blocks SIGTERM for every thread started after this (the life thread takes it); call
  // before anything starts a thread.
  explicit Life(Channel& channel);
  ~Life();
  Life(const Life&) = delete;
  Life& operator=(const Life&) = delete;

  // Starts the beats: the host is ready. Returns the descriptor that becomes readable when
  // the host is asked to end (for the main loop to watch).
  int Start();
  // The main loop has turned (the main thread calls it from a timer of its loop).
  void Turned();
  // The host ends: the teardown has kEndMs from now.
  void Ending();

 private:
  void Run();
  // Ending, and the main loop told so.
  void RequestEnd();

  Channel& channel_;
  int endRequested_ = -1;  // an eventfd: the main loop learns of a SIGTERM
  std::atomic<std::int64_t> turnedUs_;
  std::atomic<std::int64_t> endBy_{0};  // 0: not ending
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace platform::mediahost
