// The playback state machine of the playlist window: one command at a time, the polling loop
// while a track plays, and the continuation to the next track.
#include <QPointer>

#include <exception>

#include "windows/skin.h"
#include "platform/core/errors.h"
#include "platform/core/mediaplayer.h"
#include "platform/core/msgbox.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "playback/driver.h"
#include "playlist/window/frmPlaylist.h"
#include "playlist/playerrules.h"
#include "playlist/window/playlist.h"
#include "playlist/playtime.h"

using namespace playlist_detail;
using platform::MediaPlayer;
using platform::Q;
using playerrules::Action;
using playerrules::Command;
using playerrules::Target;

namespace {

// The polling loop's wake-up: a smooth bar, and no core spent on waiting.
constexpr playback::Cadence kPollCadence{25, false};

bool StoppedState(int state) { return state == 0 || state > 2; }

}  // namespace

void PlaylistEditor::ShowInvalidDuration(frmPlaylist& w) {
  const PlaylistState& s = state;
  const std::string br = platform::LfCr();
  const int row = s.gCurrentTrack - 1;
  const std::string number = row >= 0 && row < w.grdListDetail->Rows() ? w.grdListDetail->TextMatrix(row, 0) : "";
  platform::MsgBox("The following file: " + br + br + number + " " + w.mpPlaylist->FileName() + br +
                       br + "has an invalid duration. It may be corrupted " + br +
                       "or be an invalid audio file type. " + br,
                   platform::vbExclamation, "Invalid audio file");
}

void PlaylistEditor::HoldTrack(frmPlaylist& w, int track) {
  const platform::FlexGrid& g = *w.grdListDetail;
  const int r = track - 1;
  if (r < 0 || r >= g.Rows()) return;
  const std::string file = g.TextMatrix(r, 4);
  MediaPlayer& mp = *w.mpPlaylist;
  if (file.empty() || (mp.FileName() == file && mp.PlayState() == MediaPlayer::Stopped)) return;
  try {
    mp.SetFileName(file);
    mp.Stop();
  } catch (const platform::VbError&) {
    // Refused at once: Play finds nothing to play, as with any file that cannot be played.
  }
}

void PlaylistEditor::ShowListEditable(frmPlaylist& w, bool editable) {
  for (QWidget* c : std::initializer_list<QWidget*>{w.grdPlaylistInventory, w.btnNewList, w.btnSaveList,
                                                     w.btnDeleteList}) {
    c->setEnabled(editable);
  }
}

void PlaylistEditor::ShowElapsed(frmPlaylist& w, double position) {
  const PlaylistState& s = state;
  w.lblTrackTime->SetCaption(Q(FormatPlayTime(WholeSeconds(position))));
  w.lblTimeRemaining->SetCaption(
      Q(FormatPlayTime(WholeSeconds(static_cast<double>(s.gTotalSeconds) - (position + s.gPrevTracksSeconds)))));
}

void PlaylistEditor::ShowPlayStatus(frmPlaylist& w, int playState) {
  static constexpr const char* kCaptions[] = {"", "Paused", "Playing"};
  if (playState < 0 || playState > 2) return;
  w.lblPlayStatus->setVisible(playState != 0);
  w.lblPlayStatus->SetCaption(kCaptions[playState]);
}

// One command: the target, the player, the controls and labels, and the polling loop when the
// command starts one; the continuation is the caller's.
void PlaylistEditor::RunOneCommand(frmPlaylist& w, Command command) {
  if (command.target != Target::Curr) MoveToTarget(w, command.target);
  platform::FlexGrid& g = *w.grdListDetail;
  g.SetTopRow(playerrules::ScrollTopRow(g.TopRow(), state.gCurrentTrack - 1));
  ApplyToPlayer(w, command.action);
  const int playState = w.mpPlaylist->PlayState();
  ShowPlayerState(w, playState);
  if (playState == 2 && state.gPlayerLoopState == playback::LoopState::Idle && !PollWhilePlaying(w)) return;
  w.pbrPlayFile->SetValue(0);
}

void PlaylistEditor::MoveToTarget(frmPlaylist& w, Target target) {
  PlaylistState& s = state;
  platform::FlexGrid& g = *w.grdListDetail;
  ColourTrackRow(g, s.gCurrentTrack - 1, skin::kText);
  s.gCurrentTrack = playerrules::MoveTarget(target, s.gCurrentTrack, g.Rows(), [&g](int r) { return !RowInvalid(g, r); },
                                            s.gTargetRow);
  ColourTrackRow(g, s.gCurrentTrack - 1, kCurrentTrackColor);
}

void PlaylistEditor::ApplyToPlayer(frmPlaylist& w, Action action) {
  const platform::FlexGrid& g = *w.grdListDetail;
  MediaPlayer& mp = *w.mpPlaylist;
  const int r = state.gCurrentTrack - 1;
  const std::string file = r >= 0 && r < g.Rows() ? g.TextMatrix(r, 4) : std::string();
  try {
    switch (action) {
      case Action::Load:
        mp.SetFileName(file);
        mp.Stop();
        break;
      case Action::LoadPaused:
        mp.SetFileName(file);
        mp.Pause();
        break;
      case Action::Play:
        mp.SetFileName(file);
        mp.Play();
        break;
      case Action::Pause:
        mp.Pause();
        break;
      case Action::Resume:
        mp.Play();
        break;
      case Action::Stop:
        mp.Stop();
        break;
      case Action::None:
        break;
    }
  } catch (const platform::VbError&) {
    // The file went away or broke since it was listed, or its backend gave up: say so. The
    // track stays current and goes back into the player, stopped, for Play to try again.
    QPointer<frmPlaylist> alive(&w);
    ShowInvalidDuration(w);
    if (alive) HoldTrack(w, state.gCurrentTrack);
  }
}

void PlaylistEditor::ShowPlayerState(frmPlaylist& w, int playState) {
  PlaylistState& s = state;
  MediaPlayer& mp = *w.mpPlaylist;
  ShowListEditable(w, StoppedState(playState));
  s.gPrevTracksSeconds = DurationsUpTo(s.gCurrentTrack - 1);
  if (mp.Duration() > 0) w.pbrPlayFile->SetMax(mp.Duration());
  w.pbrPlaylist->SetMax(static_cast<double>(s.gTotalSeconds));
  const double position = mp.CurrentPosition();
  w.pbrPlaylist->SetValue(position > 0 ? position + s.gPrevTracksSeconds : s.gPrevTracksSeconds);
  w.lblTrack->SetCaption(QString::number(s.gCurrentTrack) + " ");
  w.lblTrackTime->SetCaption(Q(FormatPlayTime(WholeSeconds(position))));
  const double left = playState == 0 ? static_cast<double>(s.gTotalSeconds) - s.gPrevTracksSeconds
                                     : static_cast<double>(s.gTotalSeconds) - (position + s.gPrevTracksSeconds);
  w.lblTimeRemaining->SetCaption(Q(FormatPlayTime(WholeSeconds(left))));
  ShowPlayStatus(w, playState);
}

bool PlaylistEditor::PollWhilePlaying(frmPlaylist& w) {
  PlaylistState& s = state;
  MediaPlayer& mp = *w.mpPlaylist;
  QPointer<frmPlaylist> alive(&w);
  playback::LoopEnd end = playback::LoopEnd::Stopped;
  try {
    playback::Driver driver(mp, s.gPlayerLoopState, kPollCadence, platform::WaitEvents,
                            [&] { return !alive || w.Unloaded() || host.Exiting(); });
    while (driver.NextPass()) {
      const double at = driver.Position();
      w.pbrPlayFile->SetValue(at);
      w.pbrPlaylist->SetValue(at + s.gPrevTracksSeconds);
      ShowElapsed(w, at);
    }
    end = driver.End();
  } catch (const platform::VbError& failure) {
    if (failure.number() != platform::errUnspecified || !alive) return false;
    // The backend gave up on the track as it played: told as a track that cannot be played
    // is, and the list stops there, as after a stop, holding that track for Play to play again.
    ShowInvalidDuration(w);
    if (!alive) return false;
    HoldTrack(w, s.gCurrentTrack);
    end = playback::LoopEnd::Stopped;
    ShowListEditable(w, true);
    ShowPlayStatus(w, 0);
  } catch (const std::exception&) {
    return false;  // the command ends here: no reset of the labels, no continuation
  }
  if (!alive) return false;
  if (end == playback::LoopEnd::TrackEnded) {
    s.gTrackEnded = true;
  } else {
    w.lblTrackTime->SetCaption(kInvalidTrackTime);
    w.lblTimeRemaining->SetCaption(
        Q(FormatPlayTime(WholeSeconds(static_cast<double>(s.gTotalSeconds) - s.gPrevTracksSeconds))));
    w.pbrPlaylist->SetValue(s.gPrevTracksSeconds);
    s.gTrackEnded = false;
  }
  // Exit came while this loop ran: the window goes now, whichever handler started playing.
  if (s.gExitPending) {
    s.gExitPending = false;
    s.gTrackEnded = false;
    w.Unload();
  }
  return true;
}

void PlaylistEditor::RunPlayerCommand() {
  QPointer<frmPlaylist> w = WindowOrNull();
  if (!w) return;
  PlaylistState& s = state;
  // Taken once: a command nested in the polling loop sets its own.
  Command command = s.gPlayerCommand;
  // The continuation is a loop here, in the call that owned the polling, not a nested call.
  for (;;) {
    RunOneCommand(*w, command);
    const bool plays = command.action == Action::Play || command.action == Action::Resume;
    if (!w || w->Unloaded() || !(plays && s.gTrackEnded)) return;
    platform::FlexGrid& g = *w->grdListDetail;
    s.gTrackEnded = false;
    command = playerrules::ContinuationCommand(s.gCurrentTrack, g.Rows(), [&g](int r) { return !RowInvalid(g, r); });
    s.gPlayerCommand = command;
  }
}
