// The media host: a child process that holds the media backend (GStreamer's playbin) for one
// file of a player of the program. The backend is a system library we cannot vet whole; a file
// that crashes or hangs it ends or stalls this process only, and the program takes that as a
// file it cannot play. Commands come and reports go on the descriptor kChannelFd
// (protocol.h); the end of that channel, or the death of the program, ends the host.
//
// A file is prerolled (paused at its start) before it plays, and moved only while it plays,
// the way the backend's own tools loop a file: the sound server keeps up with that for as long
// as a loop runs (see Apply).
#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <gst/gst.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/fileurl.h"
#include "platform/mediahost/protocol.h"

namespace {

using namespace platform::mediahost;

// How often a file that is told to play is looked at until its position moves: the sound
// server can take a while to start a stream, and until then nothing goes on.
constexpr guint kStartingEveryMs = 20;
// How long a file moved back in a stream that plays may take to move on.
constexpr std::int64_t kSilentRestartMs = 600;
// How long a file given to the backend may take to be ready (a sound font read included)
// before it is opened once more, and then before it counts as failed.
constexpr guint kPrerollMs = 5000;

// playbin's flags: audio only, and the volume applied in the pipeline rather than by the
// sound server, which would remember it for every later stream of this program.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;

class Host {
 public:
  Host() {
    g_unix_set_fd_nonblocking(kChannelFd, TRUE, nullptr);
    g_unix_fd_add(kChannelFd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &Host::OnInput, this);
    Report(true);  // ready: the program may count on this host from now on
  }

 private:
  // The backend is made when the first file comes: a host waiting as a spare holds little
  // more than its code.
  void MakeBackend() {
    if (playbin_) return;
    gst_init(nullptr, nullptr);
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_) ::_exit(2);  // no backend here: every file fails, and the program says so
    g_object_set(playbin_, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, "volume", volume_, nullptr);
    bus_ = gst_element_get_bus(playbin_);
    gst_bus_add_watch(bus_, &Host::OnBusMessage, this);
  }

  static gboolean OnInput(gint, GIOCondition, gpointer self) {
    static_cast<Host*>(self)->ReadCommands();
    return G_SOURCE_CONTINUE;
  }

  static gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    static_cast<Host*>(self)->Handle(message);
    return G_SOURCE_CONTINUE;
  }

  static gboolean OnTick(gpointer self) {
    static_cast<Host*>(self)->Tick();
    return G_SOURCE_CONTINUE;
  }

  void Tick() {
    if (!moving_) {
      if (!PlayingNow()) return;
      ReadPosition();
      if (startMs_ < 0) {
        startMs_ = positionMs_;
        return;
      }
      if (positionMs_ <= startMs_) {
        if (silentSinceUs_ != 0 && NowUs() - silentSinceUs_ > kSilentRestartMs * 1000) Reopen();
        return;
      }
      moving_ = true;
      silentSinceUs_ = 0;
      UpdateTick();
    }
    Report(true);
  }

  // A file moved back in the stream it played in does not move on, or ends at once: the
  // sound server has dropped the stream. It plays again in one opened afresh.
  void Reopen() {
    silentSinceUs_ = 0;
    pendingSeekMs_ = restartedAtMs_;
    SetState(GST_STATE_READY);
    Apply();
  }

  void ReadCommands() {
    char chunk[4096];
    const ssize_t n = ::read(kChannelFd, chunk, sizeof chunk);
    // The program let go of its player. Nothing here is worth keeping, and taking the backend
    // down can hang on a file that broke it: the host just ends.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) ::_exit(0);
    if (n < 0) return;
    input_.Append(chunk, static_cast<std::size_t>(n));
    // What the backend said before these commands is taken in first, so that it cannot be
    // read as their outcome.
    DrainBus();
    while (const std::optional<std::string> line = input_.Next()) {
      if (const std::optional<CommandLine> command = DecodeCommand(*line)) Execute(*command);
      ++done_;
    }
    Report(true);  // says how many commands are done, which also tells the program this host lives
  }

  void Execute(const CommandLine& c) {
    switch (c.command) {
      case Command::Source: Load(c.argument); break;
      case Command::Play:
        if (status_ == Status::EndOfMedia) Restart(0);  // played again from its start
        playback_ = Playback::Playing;
        Apply();
        break;
      case Command::Pause:
        if (Running()) ReadPosition();  // where it pauses
        playback_ = Playback::Paused;
        Apply();
        break;
      case Command::Stop:
        playback_ = Playback::Stopped;
        Restart(0);
        Apply();
        break;
      case Command::Seek: {
        std::int64_t ms = 0;
        std::from_chars(c.argument.data(), c.argument.data() + c.argument.size(), ms);
        Restart(ms < 0 ? 0 : ms);
        Apply();
        break;
      }
      case Command::Volume: {
        double volume = 1.0;
        std::from_chars(c.argument.data(), c.argument.data() + c.argument.size(), volume);
        volume_ = volume < 0 ? 0.0 : volume > 1 ? 1.0 : volume;
        if (playbin_) g_object_set(playbin_, "volume", volume_, nullptr);
        break;
      }
      case Command::Ping: break;
    }
  }

  void Load(const std::string& hexPath) {
    MakeBackend();
    StopPrerollWatch();
    prerollRetried_ = false;
    SetState(GST_STATE_NULL);
    failed_ = false;
    positionMs_ = durationMs_ = 0;
    pendingSeekMs_.reset();
    atEnd_ = false;
    playback_ = Playback::Stopped;
    const std::optional<std::string> path = Unhex(hexPath);
    if (!path || path->empty() || (*path)[0] != '/') {
      status_ = Status::NoMedia;
      return;
    }
    status_ = Status::Loading;
    g_object_set(playbin_, "uri", platform::FileUrlOfHostPath(*path).c_str(), nullptr);  // any bytes, whole
    Preroll();
  }

  // The position the file goes on from, taken up by Apply.
  void Restart(std::int64_t ms) {
    pendingSeekMs_ = ms;
    positionMs_ = ms;
    if (status_ == Status::EndOfMedia) status_ = Status::Loaded;
  }

  // Brings the backend to what the program asked for, as far as the file lets it. A stream of
  // the sound server that was left paused and is then flushed by a seek can stay silent for
  // good once it plays again, whichever comes first, the seek or the play. So a file is moved
  // back while it plays (played again from its end, the way the backend's own tools loop a
  // file), or before it has played at all; one moved while it was paused plays in a stream
  // opened afresh.
  void Apply() {
    if (status_ == Status::Loading || status_ == Status::NoMedia || status_ == Status::Invalid || prerolling_) {
      return;  // taken up when the file has prerolled, if ever
    }
    if (pendingSeekMs_ && *pendingSeekMs_ == 0 && atStart_) pendingSeekMs_.reset();
    switch (playback_) {
      case Playback::Playing:
        // Moved while it was paused, it plays on in a stream opened afresh.
        if (pendingSeekMs_ && target_ == GST_STATE_PAUSED && !atStart_) SetState(GST_STATE_READY);
        if (target_ <= GST_STATE_READY) {
          Preroll();  // where it goes on from first, then on
          return;
        }
        if (pendingSeekMs_ && atStart_) {
          SeekTo(*pendingSeekMs_);  // not played yet: prerolled there, then on
          if (prerolling_) return;
        }
        SetState(GST_STATE_PLAYING);
        atStart_ = false;
        if (pendingSeekMs_) {
          const std::int64_t ms = *pendingSeekMs_;
          SeekTo(ms);
          restartedAtMs_ = ms;  // watched until it moves on
          silentSinceUs_ = NowUs();
        }
        break;
      case Playback::Paused:
        if (atEnd_) return;  // silent already; a seek waits until it plays
        if (target_ <= GST_STATE_READY) {
          Preroll();
          return;
        }
        SetState(GST_STATE_PAUSED);
        if (pendingSeekMs_ && atStart_) SeekTo(*pendingSeekMs_);
        break;
      case Playback::Stopped:
        // At its end the file is silent already, and stays there until it plays again.
        if (!atEnd_ && target_ == GST_STATE_PLAYING) SetState(GST_STATE_PAUSED);
        break;
    }
  }

  void Preroll() {
    prerolling_ = true;
    SetState(GST_STATE_PAUSED);
    if (status_ == Status::Loading) WatchPreroll();
  }

  // The backend's parser can push its first data before the elements plugged in behind it take
  // it; the error that makes is mostly dropped inside the backend, and the file then waits for
  // nothing, never ready. Such a file is opened once more, and fails if that waits too.
  void WatchPreroll() {
    StopPrerollWatch();
    prerollWatch_ = g_timeout_add(kPrerollMs, &Host::OnPrerollOverdue, this);
  }

  void StopPrerollWatch() {
    if (prerollWatch_ != 0) g_source_remove(prerollWatch_);
    prerollWatch_ = 0;
  }

  static gboolean OnPrerollOverdue(gpointer self) {
    auto* host = static_cast<Host*>(self);
    host->prerollWatch_ = 0;
    host->PrerollOverdue();
    return G_SOURCE_REMOVE;
  }

  void PrerollOverdue() {
    if (status_ != Status::Loading) return;
    if (prerollRetried_) {
      Fail();
      Report(false);
      return;
    }
    OpenAgain();
  }

  void OpenAgain() {
    prerollRetried_ = true;
    SetState(GST_STATE_NULL);
    // What the backend said of the first opening is not of this one.
    while (GstMessage* message = gst_bus_pop(bus_)) gst_message_unref(message);
    Preroll();
  }

  void SetState(GstState state) {
    if (state == target_) return;
    target_ = state;
    if (state <= GST_STATE_READY) {
      silentSinceUs_ = 0;
      atEnd_ = false;
      prerolling_ = false;
      atStart_ = true;
    }
    if (gst_element_set_state(playbin_, state) == GST_STATE_CHANGE_FAILURE && state != GST_STATE_NULL) Fail();
    Restarted();
  }

  // A flushing seek to a pending position; a stream that cannot seek goes on from where it is.
  // Taken while paused, the backend prerolls there.
  void SeekTo(std::int64_t ms) {
    pendingSeekMs_.reset();
    if (!gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                                 static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 ms * GST_MSECOND)) {
      return;
    }
    positionMs_ = ms;
    if (target_ == GST_STATE_PAUSED) prerolling_ = true;
    atEnd_ = false;
    Restarted();
    // An end the backend reported before the seek is of the playback the seek ended.
    while (GstMessage* message = gst_bus_pop(bus_)) {
      if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS) Handle(message, false);
      gst_message_unref(message);
    }
  }

  // Whether the backend plays the file now, which is not yet that its position moves.
  bool PlayingNow() const {
    if (status_ != Status::Loaded || playback_ != Playback::Playing) return false;
    GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(playbin_, &current, &pending, 0);
    return current == GST_STATE_PLAYING && pending == GST_STATE_VOID_PENDING;
  }

  // Whether the position moves on in real time now.
  bool Running() const { return moving_ && PlayingNow(); }

  // The position starts afresh: it moves again once it is seen to.
  void Restarted() {
    moving_ = false;
    startMs_ = -1;
    UpdateTick();
  }

  void UpdateTick() {
    const bool plays = status_ == Status::Loaded && playback_ == Playback::Playing;
    const guint every = moving_ ? kPlayingReportMs : kStartingEveryMs;
    if (tick_ != 0 && (!plays || every != tickMs_)) {
      g_source_remove(tick_);
      tick_ = 0;
    }
    if (plays && tick_ == 0) {
      tick_ = g_timeout_add(every, &Host::OnTick, this);
      tickMs_ = every;
    }
  }

  void DrainBus() {
    if (!bus_) return;
    while (GstMessage* message = gst_bus_pop(bus_)) {
      Handle(message, false);
      gst_message_unref(message);
    }
  }

  void Handle(GstMessage* message, bool report = true) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ERROR:
        if (status_ == Status::Loading && !prerollRetried_) {
          OpenAgain();  // the same race, when the backend lets its error through
          return;
        }
        Fail();
        break;
      case GST_MESSAGE_ASYNC_DONE:
        prerolling_ = false;
        if (status_ == Status::Loading) {
          StopPrerollWatch();
          status_ = Status::Loaded;
          QueryDuration();
        }
        Apply();
        break;
      case GST_MESSAGE_DURATION_CHANGED:
        QueryDuration();
        break;
      case GST_MESSAGE_STATE_CHANGED: {
        // The playing position starts or stops moving.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(playbin_)) return;
        GstState old = GST_STATE_NULL, now = GST_STATE_NULL;
        gst_message_parse_state_changed(message, &old, &now, nullptr);
        if (now != GST_STATE_PLAYING && old != GST_STATE_PLAYING) return;
        Restarted();
        break;
      }
      case GST_MESSAGE_EOS:
        if (status_ != Status::Loaded || pendingSeekMs_) return;
        if (silentSinceUs_ != 0 && !moving_) {
          Reopen();
          break;
        }
        ReadPosition();
        atEnd_ = true;
        status_ = Status::EndOfMedia;
        if (durationMs_ > 0) positionMs_ = durationMs_;
        Restarted();
        break;
      default:
        return;
    }
    if (report) Report(false);
  }

  void Fail() {
    failed_ = true;
    status_ = Status::Invalid;
    Restarted();
  }

  void QueryDuration() {
    gint64 duration = 0;
    if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0) {
      durationMs_ = duration / GST_MSECOND;
    }
  }

  void ReadPosition() {
    gint64 position = 0;
    if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position >= 0) {
      positionMs_ = position / GST_MSECOND;
    }
    positionAtUs_ = NowUs();
  }

  // `always`: also when nothing changed (the program counts it as a sign of life).
  void Report(bool always) {
    const bool running = Running();
    if (running) ReadPosition();
    platform::mediahost::Report r;
    r.done = done_;
    r.status = status_;
    r.playback = playback_;
    r.positionMs = positionMs_;
    r.durationMs = durationMs_;
    r.atUs = running ? positionAtUs_ : 0;
    r.running = running;
    r.failed = failed_;
    if (!always && r == last_) return;
    last_ = r;
    const std::string line = EncodeReport(r) + '\n';
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t n = ::write(kChannelFd, line.data() + written, line.size() - written);
      if (n < 0 && errno == EAGAIN) {
        pollfd writable{kChannelFd, POLLOUT, 0};
        ::poll(&writable, 1, -1);  // the program reads on later
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(0);  // the program is gone
      written += static_cast<std::size_t>(n);
    }
  }

  GstElement* playbin_ = nullptr;
  GstBus* bus_ = nullptr;
  double volume_ = 1.0;
  LineBuffer input_;
  std::int64_t done_ = 0;
  Status status_ = Status::NoMedia;
  Playback playback_ = Playback::Stopped;
  bool failed_ = false;
  std::int64_t positionMs_ = 0;
  std::int64_t positionAtUs_ = 0;
  std::int64_t durationMs_ = 0;
  std::optional<std::int64_t> pendingSeekMs_;
  // The state the backend was last told to take; whether it is still prerolling (after the
  // file was given, or after a seek taken before it first played); whether it stands at the
  // file's end (where it stays, playing nothing), or has not played since it was prerolled.
  GstState target_ = GST_STATE_NULL;
  bool prerolling_ = false;
  bool atEnd_ = false;
  bool atStart_ = true;
  // Since when a file moved back in the stream it plays in has not moved on (0: it has, or it
  // plays in a stream of its own), and from where.
  std::int64_t silentSinceUs_ = 0;
  std::int64_t restartedAtMs_ = 0;
  guint tick_ = 0;
  guint prerollWatch_ = 0;
  bool prerollRetried_ = false;
  guint tickMs_ = 0;
  // Since the last start: whether the position has been seen to move, and where it stood
  // when first read (-1: not yet).
  bool moving_ = false;
  std::int64_t startMs_ = -1;
  platform::mediahost::Report last_{-1};
};

// Sinks a host may not use. A host is killed at any moment, even while it starts; JACK's client
// library (reached directly or through OpenAL) keeps locks in shared memory that a killed client
// leaves held, and every later JACK client on the machine, the next host among them, then
// waits forever. An environment that names these features itself has the last word.
void KeepAwayFromJack() {
  std::string ranks = "jackdeviceprovider:NONE,jackaudiosink:NONE,openalsink:NONE";
  if (const char* given = std::getenv("GST_PLUGIN_FEATURE_RANK"); given && *given) ranks += std::string(",") + given;
  ::setenv("GST_PLUGIN_FEATURE_RANK", ranks.c_str(), 1);
}

}  // namespace

int main() {
  // The host never outlives the program, whatever ends it.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) return 0;
  if (::fcntl(kChannelFd, F_GETFD) < 0) return 2;  // started by hand: no program to serve
  ::signal(SIGPIPE, SIG_IGN);
  KeepAwayFromJack();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Host host;
  g_main_loop_run(loop);
  return 0;
}
