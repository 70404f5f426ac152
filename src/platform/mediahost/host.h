#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "channel.h"
#include "life.h"
#include "platform/mediahost/protocol.h"

// The media backend (GStreamer's playbin) for one file of a player of the program, driven by
// the program's commands on the channel and reporting back on it.
//
// A file is prerolled (paused at its start) before it plays. The sound server sees a stream
// only while a file plays or is paused: a file that ends, stops or goes takes its pipeline
// back to READY, and plays again in a stream opened afresh. A looping file plays on without a
// break (LoopWay): its parser is asked for segments, and at each segment's end for the file
// again from its start without a flush. Two parsers answer a segment seek as a plain one: an
// AU file comes again as playbin's next stream, which joins it without a gap; a MIDI file's
// parser alone starts the file again as its pass ends, the synthesizer behind it playing on.
namespace platform::mediahost {

class Host {
 public:
  // The backend is made here: a host waiting as a spare is ready the moment its file comes.
  // Ends the process when the backend cannot be made.
  Host(Channel& channel, Life& life);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

 private:
  static gboolean OnInput(gint, GIOCondition, gpointer self);
  static gboolean OnEndRequested(gint, GIOCondition, gpointer self);
  static gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer self);
  static gboolean OnTick(gpointer self);
  static gboolean OnTurn(gpointer self);
  static gboolean OnPrerollOverdue(gpointer self);
  static void OnElementSetup(GstElement*, GstElement* element, gpointer self);
  static void OnAboutToFinish(GstElement*, gpointer self);
  static GstPadProbeReturn OnSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer self);
  static GstPadProbeReturn OnParserEvent(GstPad*, GstPadProbeInfo* info, gpointer self);
  static GstPadProbeReturn OnParserBuffer(GstPad*, GstPadProbeInfo* info, gpointer self);

  void ReadCommands();
  void Execute(const CommandLine& c);
  [[noreturn]] void End();

  void Load(const std::string& hexPath);
  void Restart(std::int64_t ms);
  void Apply();
  // `again`: the same opening once more.
  void Open(bool again = false);
  void OpenAgain();
  void SeekTo(std::int64_t ms);
  void LoopAgain();
  void RestartParser();
  void SetState(GstState state);

  void WatchPreroll();
  void StopPrerollWatch();
  void PrerollOverdue();

  bool PlayingNow() const;
  bool Running() const { return moving_ && PlayingNow(); }
  void Restarted();
  void UpdateTick();
  void Tick();
  void DrainBus();
  void Handle(GstMessage* message, bool report = true);
  void Fail();
  void QueryDuration();
  void ReadPosition();
  void CountPasses(std::int64_t positionNs);
  void Report(bool always);

  Channel& channel_;
  Life& life_;
  GstElement* playbin_ = nullptr;
  GstBus* bus_ = nullptr;
  std::string uri_;
  double volume_ = 1.0;
  LineBuffer input_;
  std::int64_t done_ = 0;
  Status status_ = Status::NoMedia;
  Playback playback_ = Playback::Stopped;
  bool failed_ = false;
  std::int64_t positionMs_ = 0;
  std::int64_t positionAtUs_ = 0;
  std::int64_t durationMs_ = 0;
  std::int64_t durationNs_ = -1;
  std::optional<std::int64_t> pendingSeekMs_;

  // The state the backend was last told to take; whether it is prerolling (an opening, or a
  // seek taken before it played); whether it has played since it was opened.
  GstState target_ = GST_STATE_NULL;
  bool prerolling_ = false;
  bool played_ = false;
  // The current opening of the file, counted: an opening the backend loses is made once more.
  int openings_ = 0;
  guint prerollWatch_ = 0;

  // How a looping file plays again: by segments, as playbin's next stream, or by its parser
  // alone started again (whose element this holds, its flushes kept from what follows it, the
  // time of the passes before added to what it sends).
  enum class LoopWay { Segments, NextStream, Parser };
  std::atomic<LoopWay> loopWay_{LoopWay::Segments};
  std::atomic<GstElement*> parser_{nullptr};
  std::atomic<bool> parserRestarting_{false};
  bool parserPassEnded_ = false;  // before the file was ready
  std::atomic<std::int64_t> parserPassNs_{0};
  std::atomic<std::int64_t> parserOffsetNs_{0};
  // Set by the backend's own threads: the audio sink found no device and plays into nothing;
  // data has reached the audio sink in this opening.
  std::atomic<bool> noDevice_{false};
  std::atomic<bool> reachedSink_{false};

  // Looping: as the program asked (read by the backend's thread that asks for the next
  // stream); whether the segment that plays was asked for as one; the passes heard, from the
  // pipeline's running time, which goes on across them, against the position in the pass.
  std::atomic<bool> looping_{false};
  bool inSegment_ = false;
  std::int64_t passes_ = 0;
  std::int64_t passesBefore_ = 0;
  std::optional<std::int64_t> loopOffsetNs_;

  guint tick_ = 0;
  guint tickMs_ = 0;
  // Since the last start: whether the position has been seen to move, and where it stood
  // when first read (-1: not yet).
  bool moving_ = false;
  std::int64_t startMs_ = -1;
  platform::mediahost::Report last_{-1};
  std::int64_t lastPasses_ = -1;
};

}  // namespace platform::mediahost
