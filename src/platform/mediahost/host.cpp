#include "host.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/fileurl.h"

namespace platform::mediahost {
namespace {

// How often a file that is told to play is looked at until its position moves: the sound
// server can take a while to start a stream, and until then nothing goes on.
constexpr guint kStartingEveryMs = 20;

// playbin's flags: audio only, and the volume applied in the pipeline rather than by the
// sound server, which would remember it for every later stream of this program.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;

// The name a message from the parser alone bears when its pass has been sent whole.
constexpr const char* kParserPassEnd = "tolvan-parser-pass-end";

}  // namespace

Host::Host(Channel& channel, Life& life) : channel_(channel), life_(life) {
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_) ::_exit(2);  // no backend here: every file fails, and the program says so
  g_object_set(playbin_, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, "volume", volume_, nullptr);
  g_signal_connect(playbin_, "element-setup", G_CALLBACK(&Host::OnElementSetup), this);
  g_signal_connect(playbin_, "about-to-finish", G_CALLBACK(&Host::OnAboutToFinish), this);
  bus_ = gst_element_get_bus(playbin_);
  gst_bus_add_watch(bus_, &Host::OnBusMessage, this);

  g_unix_set_fd_nonblocking(kChannelFd, TRUE, nullptr);
  g_unix_fd_add(kChannelFd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &Host::OnInput, this);
  g_unix_fd_add(life_.Start(), G_IO_IN, &Host::OnEndRequested, this);
  g_timeout_add(kBeatMs, &Host::OnTurn, this);
  Report(true);  // ready: the program may count on this host from now on
}

gboolean Host::OnInput(gint, GIOCondition, gpointer self) {
  static_cast<Host*>(self)->ReadCommands();
  return G_SOURCE_CONTINUE;
}

gboolean Host::OnEndRequested(gint, GIOCondition, gpointer self) {
  static_cast<Host*>(self)->End();
}

gboolean Host::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  static_cast<Host*>(self)->Handle(message);
  return G_SOURCE_CONTINUE;
}

gboolean Host::OnTick(gpointer self) {
  static_cast<Host*>(self)->Tick();
  return G_SOURCE_CONTINUE;
}

gboolean Host::OnTurn(gpointer self) {
  static_cast<Host*>(self)->life_.Turned();
  return G_SOURCE_CONTINUE;
}

gboolean Host::OnPrerollOverdue(gpointer self) {
  auto* host = static_cast<Host*>(self);
  host->prerollWatch_ = 0;
  host->PrerollOverdue();
  return G_SOURCE_REMOVE;
}

// On the backend's threads, as it plugs its elements.
void Host::OnElementSetup(GstElement*, GstElement* element, gpointer self) {
  auto* host = static_cast<Host*>(self);
  GstElementFactory* factory = gst_element_get_factory(element);
  if (!factory) return;
  // Parsers that answer a segment seek as a plain one: the AU parser starts the running time
  // again at 0, the MIDI parser ends with end-of-stream.
  if (std::strcmp(GST_OBJECT_NAME(factory), "auparse") == 0) host->loopWay_ = LoopWay::NextStream;
  if (std::strcmp(GST_OBJECT_NAME(factory), "midiparse") == 0) {
    host->loopWay_ = LoopWay::Parser;
    if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
      gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                        &Host::OnParserEvent, host, nullptr);
      gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Host::OnParserBuffer, host, nullptr);
      gst_object_unref(pad);
    }
    host->parser_ = element;
  }
  // The audio sink playbin makes picks the best the machine has.
  GstObject* parent = GST_OBJECT_PARENT(element);
  GstElementFactory* parentFactory = parent && GST_IS_ELEMENT(parent) ? gst_element_get_factory(GST_ELEMENT(parent)) : nullptr;
  if (!parentFactory || std::strcmp(GST_OBJECT_NAME(parentFactory), "autoaudiosink") != 0) return;
  // The audio sink's choice: with no sound server and no device it falls back to playing into
  // nothing, which the user would take for a file that plays.
  if (std::strcmp(GST_OBJECT_NAME(factory), "fakesink") == 0) host->noDevice_ = true;
  if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Host::OnSinkEvent, host, nullptr);
    gst_object_unref(pad);
  }
}

GstPadProbeReturn Host::OnSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_CAPS) static_cast<Host*>(self)->reachedSink_ = true;
  return GST_PAD_PROBE_OK;
}

// On a streaming thread, as the file's data runs out: a looping file that does not loop by
// segments comes again as the next stream, which playbin joins to this one without a gap.
void Host::OnAboutToFinish(GstElement* playbin, gpointer self) {
  auto* host = static_cast<Host*>(self);
  if (host->looping_ && host->loopWay_ == LoopWay::NextStream) g_object_set(playbin, "uri", host->uri_.c_str(), nullptr);
}

// On the parser's thread, for a file whose parser alone starts it again: its end of a pass is
// no end of the stream while the file loops, and the flushes and the segment of its start
// again are its own, not what follows it.
GstPadProbeReturn Host::OnParserEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
  auto* host = static_cast<Host*>(self);
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_EOS:
      if (!host->looping_) return GST_PAD_PROBE_OK;
      if (GstElement* parser = host->parser_) {
        gst_element_post_message(parser,
                                 gst_message_new_application(GST_OBJECT(parser), gst_structure_new_empty(kParserPassEnd)));
      }
      return GST_PAD_PROBE_DROP;
    case GST_EVENT_FLUSH_START:
    case GST_EVENT_FLUSH_STOP:
      if (host->parserRestarting_) return GST_PAD_PROBE_DROP;
      if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) host->parserOffsetNs_ = 0;  // a seek of the whole file
      return GST_PAD_PROBE_OK;
    case GST_EVENT_SEGMENT:
      if (!host->parserRestarting_) return GST_PAD_PROBE_OK;
      host->parserOffsetNs_ += host->parserPassNs_;
      host->parserRestarting_ = false;
      return GST_PAD_PROBE_DROP;
    default:
      return GST_PAD_PROBE_OK;
  }
}

GstPadProbeReturn Host::OnParserBuffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
  const std::int64_t offset = static_cast<Host*>(self)->parserOffsetNs_;
  if (offset == 0) return GST_PAD_PROBE_OK;
  GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
  if (GST_BUFFER_PTS_IS_VALID(buffer)) GST_BUFFER_PTS(buffer) += offset;
  if (GST_BUFFER_DTS_IS_VALID(buffer)) GST_BUFFER_DTS(buffer) += offset;
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  return GST_PAD_PROBE_OK;
}

// The parser's pass has been sent whole: it starts the file again by itself, and what it sends
// follows on in time, so that the synthesizer behind it plays on without a break.
void Host::RestartParser() {
  GstElement* parser = parser_;
  if (!parser || durationNs_ <= 0) {
    Fail();
    return;
  }
  GstPad* pad = gst_element_get_static_pad(parser, "src");
  parserPassNs_ = durationNs_;
  parserRestarting_ = true;
  if (!gst_pad_send_event(pad, gst_event_new_seek(1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, 0,
                                                  GST_SEEK_TYPE_NONE, -1))) {
    parserRestarting_ = false;
    Fail();
  }
  gst_object_unref(pad);
}

void Host::ReadCommands() {
  char chunk[4096];
  const ssize_t n = ::read(kChannelFd, chunk, sizeof chunk);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) End();  // the program let go of its player
  if (n < 0) return;
  input_.Append(chunk, static_cast<std::size_t>(n));
  // What the backend said before these commands is taken in first, so that it cannot be
  // read as their outcome.
  DrainBus();
  while (const std::optional<std::string> line = input_.Next()) {
    if (const std::optional<CommandLine> command = DecodeCommand(*line)) Execute(*command);
    ++done_;
  }
  Report(true);  // says how many commands are done
}

// The stream goes before the connection, and both before the process: a client that vanishes
// with its stream live leaves the sound server to tear both down at once.
void Host::End() {
  life_.Ending();
  if (playbin_) {
    gst_element_set_state(playbin_, GST_STATE_READY);
    gst_element_set_state(playbin_, GST_STATE_NULL);
  }
  ::_exit(0);
}

void Host::Execute(const CommandLine& c) {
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
    case Command::Seek:
      if (const std::optional<std::int64_t> ms = PositionArgument(c.argument)) {
        Restart(*ms);
        Apply();
      }
      break;
    case Command::Volume:
      if (const std::optional<double> volume = VolumeArgument(c.argument)) {
        volume_ = *volume;
        g_object_set(playbin_, "volume", volume_, nullptr);
      }
      break;
    case Command::Loop: looping_ = c.argument == "1"; break;
    case Command::Ping: break;
  }
}

void Host::Load(const std::string& hexPath) {
  StopPrerollWatch();
  SetState(GST_STATE_NULL);
  failed_ = false;
  positionMs_ = durationMs_ = 0;
  durationNs_ = -1;
  pendingSeekMs_.reset();
  playback_ = Playback::Stopped;
  uri_.clear();
  const std::optional<std::string> path = Unhex(hexPath);
  if (!path || path->empty() || (*path)[0] != '/') {
    status_ = Status::NoMedia;
    return;
  }
  status_ = Status::Loading;
  uri_ = platform::FileUrlOfHostPath(*path);  // any bytes, whole
  g_object_set(playbin_, "uri", uri_.c_str(), nullptr);
  Open();
}

// The position the file goes on from, taken up by Apply.
void Host::Restart(std::int64_t ms) {
  pendingSeekMs_ = ms;
  positionMs_ = ms;
  if (status_ == Status::EndOfMedia) status_ = Status::Loaded;
}

// Brings the backend to what the program asked for, as far as the file lets it. A stream of
// the sound server that was left paused and is then flushed can stay silent for good once it
// plays again; so a file is moved while it plays, or before it has played in its stream, and
// one moved while it was paused plays on in a stream opened afresh.
void Host::Apply() {
  if (status_ == Status::Loading || status_ == Status::NoMedia || status_ == Status::Invalid || prerolling_) {
    return;  // taken up when the file has prerolled, if ever
  }
  if (pendingSeekMs_ == 0 && target_ >= GST_STATE_PAUSED && !played_ && !inSegment_) {
    pendingSeekMs_.reset();  // it stands there
  }
  switch (playback_) {
    case Playback::Playing:
      if (pendingSeekMs_ && target_ == GST_STATE_PAUSED && played_) SetState(GST_STATE_READY);
      if (target_ <= GST_STATE_READY) {
        Open();  // where it goes on from first, then on
        return;
      }
      if (!played_ && (pendingSeekMs_ || (looping_ && loopWay_ == LoopWay::Segments && !inSegment_))) {
        SeekTo(pendingSeekMs_.value_or(0));  // not played yet: prerolled there, then on
        if (prerolling_) return;
      }
      SetState(GST_STATE_PLAYING);
      played_ = true;
      if (pendingSeekMs_) SeekTo(*pendingSeekMs_);
      break;
    case Playback::Paused:
      if (pendingSeekMs_ && played_) SetState(GST_STATE_READY);
      if (target_ <= GST_STATE_READY) {
        Open();
        return;
      }
      SetState(GST_STATE_PAUSED);
      if (pendingSeekMs_) SeekTo(*pendingSeekMs_);
      break;
    case Playback::Stopped:
      // Nothing plays: the sound server sees no stream of this host.
      if (target_ > GST_STATE_READY) SetState(GST_STATE_READY);
      break;
  }
}

// The file prerolls in a stream of its own.
void Host::Open(bool again) {
  openings_ = again ? openings_ + 1 : 1;
  reachedSink_ = false;
  noDevice_ = false;
  loopWay_ = LoopWay::Segments;
  parser_ = nullptr;
  parserRestarting_ = false;
  parserPassEnded_ = false;
  parserOffsetNs_ = 0;
  prerolling_ = true;
  SetState(GST_STATE_PAUSED);
  WatchPreroll();
}

// The backend's parser can push its first data before the elements plugged in behind it take
// it, and a sound server that went away leaves a sink that cannot open: the file is opened
// once more from nothing (a new connection to the server, new elements), and fails if that
// does the same.
void Host::OpenAgain() {
  SetState(GST_STATE_NULL);
  // What the backend said of the first opening is not of this one.
  while (GstMessage* message = gst_bus_pop(bus_)) gst_message_unref(message);
  Open(true);
}

void Host::WatchPreroll() {
  StopPrerollWatch();
  prerollWatch_ = g_timeout_add(kPrerollMs, &Host::OnPrerollOverdue, this);
}

void Host::StopPrerollWatch() {
  if (prerollWatch_ != 0) g_source_remove(prerollWatch_);
  prerollWatch_ = 0;
}

void Host::PrerollOverdue() {
  if (!prerolling_ || status_ == Status::Invalid) return;
  if (reachedSink_) {
    WatchPreroll();  // the file is read; the sound server is slow to take it
    return;
  }
  if (openings_ < kOpenings) {
    OpenAgain();
    return;
  }
  Fail();
  Report(false);
}

void Host::SetState(GstState state) {
  if (state == target_) return;
  target_ = state;
  if (state <= GST_STATE_READY) {
    prerolling_ = false;
    played_ = false;
    inSegment_ = false;
    StopPrerollWatch();
    passesBefore_ = passes_;  // the running time starts again
    loopOffsetNs_.reset();
    parser_ = nullptr;  // the elements behind the source go
    parserPassEnded_ = false;
  }
  if (gst_element_set_state(playbin_, state) == GST_STATE_CHANGE_FAILURE && state != GST_STATE_NULL) {
    if (state == GST_STATE_PAUSED && status_ != Status::Invalid && openings_ < kOpenings) {
      OpenAgain();
      return;
    }
    Fail();
  }
  Restarted();
}

// A flushing seek to a position; a looping file's is a segment of it, whose end the parser
// tells. A stream that cannot seek goes on from where it is. Taken while paused, the backend
// prerolls there.
void Host::SeekTo(std::int64_t ms) {
  pendingSeekMs_.reset();
  const bool segment = looping_ && loopWay_ == LoopWay::Segments;
  auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (segment) flags = static_cast<GstSeekFlags>(flags | GST_SEEK_FLAG_SEGMENT);
  const std::int64_t ns = ms * GST_MSECOND;
  const bool stopAtEnd = segment && durationNs_ > 0;
  if (!gst_element_seek(playbin_, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, ns,
                        stopAtEnd ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE, stopAtEnd ? durationNs_ : -1)) {
    return;
  }
  inSegment_ = segment;
  positionMs_ = ms;
  if (target_ == GST_STATE_PAUSED) prerolling_ = true;
  // The running time starts again: the passes go on from where they stood.
  passesBefore_ = passes_;
  loopOffsetNs_.reset();
  Restarted();
  // An end the backend reported before the seek is of the playback the seek ended.
  while (GstMessage* message = gst_bus_pop(bus_)) {
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS && GST_MESSAGE_TYPE(message) != GST_MESSAGE_SEGMENT_DONE) {
      Handle(message, false);
    }
    gst_message_unref(message);
  }
}

// The end of a looping file's segment: the file again from its start, queued behind the end
// without a flush, so that not a sample is lost between them. A file that no longer loops is
// taken to its end the same way, where the backend ends it as any.
void Host::LoopAgain() {
  const bool again = looping_;
  const std::int64_t from = again ? 0 : std::max<std::int64_t>(durationNs_, 0);
  const auto flags = again ? GST_SEEK_FLAG_SEGMENT : GST_SEEK_FLAG_NONE;
  if (!gst_element_seek(playbin_, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, from,
                        durationNs_ > 0 ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE, durationNs_)) {
    Fail();
  }
  inSegment_ = again;
}

// Whether the backend plays the file now, which is not yet that its position moves.
bool Host::PlayingNow() const {
  if (status_ != Status::Loaded || playback_ != Playback::Playing) return false;
  GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(playbin_, &current, &pending, 0);
  return current == GST_STATE_PLAYING && pending == GST_STATE_VOID_PENDING;
}

// The position starts afresh: it moves again once it is seen to.
void Host::Restarted() {
  moving_ = false;
  startMs_ = -1;
  UpdateTick();
}

void Host::UpdateTick() {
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

void Host::Tick() {
  if (!moving_) {
    if (!PlayingNow()) return;
    ReadPosition();
    if (startMs_ < 0) {
      startMs_ = positionMs_;
      return;
    }
    if (positionMs_ <= startMs_ && passes_ == passesBefore_) return;
    moving_ = true;
    UpdateTick();
  }
  Report(true);
}

void Host::DrainBus() {
  while (GstMessage* message = gst_bus_pop(bus_)) {
    Handle(message, false);
    gst_message_unref(message);
  }
}

void Host::Handle(GstMessage* message, bool report) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
      // Before a sample of this opening was heard, the backend may have lost its first data, or
      // its sink a sound server that has gone and may be back.
      if (prerolling_ && !played_ && openings_ < kOpenings && status_ != Status::Invalid) {
        OpenAgain();
        return;
      }
      Fail();
      break;
    case GST_MESSAGE_ASYNC_DONE:
      if (!prerolling_) return;
      prerolling_ = false;
      StopPrerollWatch();
      if (noDevice_) {
        Fail();  // nothing to play into: no sound server, no device
        break;
      }
      if (status_ == Status::Loading) {
        status_ = Status::Loaded;
        QueryDuration();
      }
      if (parserPassEnded_) {
        parserPassEnded_ = false;
        RestartParser();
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
    case GST_MESSAGE_SEGMENT_DONE:
      if (status_ != Status::Loaded || !inSegment_) return;
      LoopAgain();
      return;
    case GST_MESSAGE_APPLICATION:
      // Of this opening's parser only: one taken down since is gone.
      if (!gst_message_has_name(message, kParserPassEnd) || !parser_ ||
          GST_MESSAGE_SRC(message) != GST_OBJECT(parser_.load())) {
        return;
      }
      // A short file's parser can send it whole before the file is ready: it starts again then.
      if (prerolling_ || status_ != Status::Loaded) {
        parserPassEnded_ = true;
        return;
      }
      RestartParser();
      return;
    case GST_MESSAGE_EOS:
      if (status_ != Status::Loaded || pendingSeekMs_) return;
      if (durationMs_ > 0) positionMs_ = durationMs_;
      status_ = Status::EndOfMedia;
      SetState(GST_STATE_READY);  // it is heard to its end: the stream goes
      break;
    default:
      return;
  }
  if (report) Report(false);
}

void Host::Fail() {
  failed_ = true;
  status_ = Status::Invalid;
  StopPrerollWatch();
  if (target_ > GST_STATE_READY) SetState(GST_STATE_READY);
  Restarted();
}

void Host::QueryDuration() {
  gint64 duration = 0;
  if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0) {
    durationNs_ = duration;
    durationMs_ = duration / GST_MSECOND;
  }
}

void Host::ReadPosition() {
  gint64 position = 0;
  if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position >= 0) {
    if (looping_ && loopWay_ == LoopWay::Parser && durationNs_ > 0) {
      // The parser's passes follow on in one time: the position runs on across them.
      passes_ = std::max(passes_, passesBefore_ + position / durationNs_);
      position %= durationNs_;
    } else {
      CountPasses(position);
    }
    positionMs_ = position / GST_MSECOND;
  }
  positionAtUs_ = NowUs();
}

// A looping file's pipeline runs on in one running time while its position starts again at
// each pass: how far the running time is ahead of the position tells the passes heard.
void Host::CountPasses(std::int64_t positionNs) {
  if (!looping_ || durationNs_ <= 0 || !PlayingNow()) return;
  GstClock* clock = gst_element_get_clock(playbin_);
  if (!clock) return;
  const std::int64_t running =
      static_cast<std::int64_t>(gst_clock_get_time(clock)) - static_cast<std::int64_t>(gst_element_get_base_time(playbin_));
  gst_object_unref(clock);
  if (!loopOffsetNs_) loopOffsetNs_ = running - positionNs;  // in the pass it started in
  const std::int64_t passes = std::llround(static_cast<double>(running - *loopOffsetNs_ - positionNs) / durationNs_);
  passes_ = std::max(passes_, passesBefore_ + passes);
}

// `always`: also when nothing changed (the program counts it as a sign of life).
void Host::Report(bool always) {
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
  if (!always && r == last_ && passes_ == lastPasses_) return;
  last_ = r;
  // The passes go with the report that follows them.
  if (passes_ != lastPasses_) {
    lastPasses_ = passes_;
    if (!channel_.Write(EncodePasses(passes_))) End();
  }
  if (!channel_.Write(EncodeReport(r), r.running)) End();  // the program is gone
}

}  // namespace platform::mediahost
