#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/mediaplayer.h"

namespace platform {

class MediaHost;

// The media player over the media backend, which plays in processes of its own (MediaHost): a
// file that crashes or hangs it is refused like any file it cannot play, and the program goes
// on. A file is loaded lazily: SetFileName only takes the name. Duration comes from the file's
// headers when they give it (the probe it is given), and a position set while stopped is only
// held, so that setting a file name, stopping and reading the duration start no backend: a
// playlist of thousands of tracks loads at once.
//
// Play hands the file to the backend and returns at once: the position stays where playing
// starts until the backend has started. Only a file whose headers give no duration makes the
// player wait for the backend's figure, in a local event loop that leaves user input queued
// (with the busy pointer once the wait shows); a file the backend cannot play is refused there
// (see MediaPlayer). A file whose structure the player's check finds impossible never reaches
// the backend: it is refused at once. When the backend gives up on a file while it plays or
// is paused (it reports an error, or its host dies or hangs), the next CurrentPosition, Play
// or Pause raises the refusal, and the player then holds no file, as after any refusal. A file
// set again while the backend still holds it, unchanged on disk, at its end, is not loaded
// again: the backend plays it again from its start (a looping preset repeats without a new
// host). A looping file plays on in its host without a break (MediaPlayer::SetLoop).
//
// Without a sound server or device nothing would be heard: the backend refuses the file.
class QtMediaPlayer : public MediaPlayer {
 public:

  // `examine` tells a file the backend must not be given and reads its duration from its
  // headers; an empty one lets every file through and leaves every duration to the backend.
  explicit QtMediaPlayer(FileExaminer examine);
  // The same from a probe and a check of their own, either of which may be empty.
  explicit QtMediaPlayer(DurationProbe probe, StructureCheck check = {});
  ~QtMediaPlayer() override;
  QtMediaPlayer(const QtMediaPlayer&) = delete;
  QtMediaPlayer& operator=(const QtMediaPlayer&) = delete;

  void SetFileName(const std::string& dosPath) override;
  std::string FileName() const override { return fileName_; }
  double Duration() override;
  double CurrentPosition() override;
  void SetCurrentPosition(double seconds) override;
  int PlayState() override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  long Volume() const override { return volume_; }
  void SetVolume(long hundredthsOfDb) override;
  bool AutoStart() const override { return autoStart_; }
  void SetAutoStart(bool on) override { autoStart_ = on; }
  void SetLoop(bool on) override;

  // How many files have been handed to the backend so far.
  int BackendLoads() const { return backendLoads_; }
  // The backend's process id while it runs, else 0.
  qint64 BackendProcessId() const;

 private:
  enum class Load { None, Pending, Loaded, Refused };
  // What tells a file on disk from another one or from itself rewritten.
  struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = -1, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::string& hostPath);

  // Loads a pending file; a file the backend cannot play is marked refused.
  void EnsureLoaded();
  // Whether the backend's source is `host` as it was loaded, ready to play again.
  bool HoldsUnchanged(const std::string& host, const FileStamp& stamp) const;
  // `backendUsed`: the backend failed on the file; its host is ended.
  void Refuse(bool backendUsed = true);
  // Play and Pause: the refusal of a file the backend cannot play.
  void RaiseRefusal() const;
  // The backend gave up on the loaded file: a playback or a pause of it is refused (and
  // raised); a stopped file is loaded afresh by the next command that plays it.
  void TakeBackendFailure();
  bool BackendFailed() const;
  MediaHost& Backend();
  // What the examination says of the file (asked once per file name).
  const PlayableFile& Examined();
  // Whether the file's headers give its duration; never for a file whose structure is
  // impossible.
  bool HeaderDuration();
  // Whether the examination finds the file's structure impossible.
  bool StructureFaulty();
  // Waits until `done` holds or `ms` have passed, handling all but user input meanwhile.
  template <typename Done>
  void WaitFor(Done done, int ms);
  void StartPlaying();
  double BackendPosition() const;
  // The loop's next pass sounds while the program plays the file again; any other command
  // ends it, and so does the program's return to its events.
  void CarryOn();
  void EndCarryOn();

  std::unique_ptr<MediaHost> player_;
  std::string fileName_;
  Load load_ = Load::None;
  int state_ = Closed;
  double duration_ = 0;
  double heldPosition_ = 0;  // the position while not playing
  bool atEnd_ = false;       // playing, and the track has run out
  bool startWhenLoaded_ = false;
  bool autoStart_ = false;
  bool loading_ = false;
  long volume_ = 0;
  FileExaminer examine_;
  std::optional<PlayableFile> examined_;
  int backendLoads_ = 0;
  // The furthest position read in this playback: the backend's reports may set it back by
  // the few milliseconds it took them to arrive.
  double shownPosition_ = 0;
  // The file the backend's source was loaded from, and how it stood then.
  std::string sourceHost_;
  FileStamp sourceStamp_;
  // Whether the backend's source can play from its start again in the host that holds it: it
  // has not played yet, or it played to its end. One stopped or paused on its way is loaded
  // afresh: the sound server can leave a paused stream silent once it plays on from elsewhere.
  bool sourceAtRest_ = false;
  // Looping: as asked; whether a pass has ended and the next one sounds already (see
  // MediaPlayer::SetLoop); the backend's passes when this playback began.
  bool loop_ = false;
  bool carryOn_ = false;
  qint64 passAtStart_ = 0;
};

}  // namespace platform
