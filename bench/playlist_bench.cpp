// The playlist editor's load of a long playlist of real short files of every type, with its
// durations read through the real media player; then an edit of the loaded list.
//
//   playlist_bench
//
// Goals: 1,000 tracks within 1 s, 10,000 tracks within 5 s (each from a cold start: no
// duration known yet), and no edit re-probes the durations of unchanged tracks. When the
// 1,000-track load takes over twice its goal, the 10,000-track load is not run (it is reported
// missed, with the figure it would take at that rate). Runs headless on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"
#include "datafiles/datafilenames.h"
#include "datafiles/inventoryfiles.h"
#include "datafiles/inventoryline.h"
#include "mainwindow/frmLauncher.h"
#include "offscreen.h"
#include "platform/core/drives.h"
#include "platform/core/msgbox.h"
#include "platform/qt/grid.h"
#include "playlist/window/frmPlaylist.h"
#include "playlist/window/playlist.h"
#include "support/fake_mediaplayer.h"
#include "support/playlist_access.h"
#include "support/pane_access.h"
#include "support/temp_drives.h"
#include "support/launcher_access.h"
#include "windows/shareddata.h"

using testing_support::State;
using testing_support::Ui;

namespace {

class CountingBoxes : public platform::MessageBoxService {
 public:
  int shown = 0;
  int Show(std::string_view, int, std::string_view) override {
    ++shown;
    return platform::vbOK;
  }
};

void Report(const char* what, const char* goal, double figure, const char* unit, bool met) {
  std::printf("%-52s goal %-10s figure %10.3f %-3s %s\n", what, goal, figure, unit, met ? "met" : "missed");
}

// The milliseconds LoadPlaylist takes for `list`, no duration known before (or, with `warm`,
// every duration known from an earlier load: the file, grid and text work alone).
double TimedLoad(PlaylistEditor& editor, const std::string& list, bool warm = false) {
  DatabasePane& pane = editor.pane;
  if (!warm) State(editor).knownDurations.clear();
  pane.SetCurrentPlaylistPath(list);
  QElapsedTimer clock;
  clock.start();
  editor.LoadPlaylist();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bench::ChooseOffscreenPlatform();
  QApplication app(argc, argv);
  testing_support::TempDrives drives("C");
  CountingBoxes boxes;
  platform::SetMessageBoxes(&boxes);

  // 10,000 files of five types, a few hundred milliseconds of sound each.
  const std::string mid = audio_builders::MidiFile(
      0, 1, 480, audio_builders::MidiTrack(audio_builders::Hex("00 90 3C 40  83 60 80 3C 00  00 FF 2F 00")));
  const std::string bodies[] = {audio_builders::PcmWave(0.6), audio_builders::PcmAiff(0.6),
                                audio_builders::PcmAu(0.6), audio_builders::SilentMp3(25), mid};
  const char* extensions[] = {"wav", "aif", "au", "mp3", "mid"};
  constexpr int kTracks = 10000;
  std::string list1000, list10000;
  for (int i = 0; i < kTracks; ++i) {
    const std::string path = "C:\\Music\\" + std::to_string(i / 500) + "\\track" + std::to_string(i) + "." +
                             extensions[i % 5];
    drives.Write(path, bodies[i % 5]);
    const std::string line = drives.Host(path) + "\r\n";
    if (i < 1000) list1000 += line;
    list10000 += line;
  }
  drives.Write("C:\\Lists\\0 empty.m3u", "");
  drives.Write("C:\\Lists\\first1000.m3u", list1000);
  drives.Write("C:\\Lists\\all10000.m3u", list10000);

  ProgramState program;
  Declarations& decl = program.decl;
  decl.gAppPath = "C:\\app\\";
  decl.files = datafiles::DataFileNames::InFolder("C:\\app\\data\\");
  drives.MakeFolder("C:\\app\\data\\");
  std::string inventory;
  for (const char* l : {"C:\\Lists\\0 empty.m3u", "C:\\Lists\\first1000.m3u", "C:\\Lists\\all10000.m3u"}) {
    datafiles::AppendStoredInventoryLine(l, nullptr, inventory);
  }
  drives.Write(decl.files.gInventoryFile, inventory);
  // The playlist editor keeps the main window's database pane in step with its lists.
  testing_support::FakeMediaPlayer mainPlayer;
  frmLauncher main(&mainPlayer, program);
  DatabasePane& pane = PaneOf(main);
  PaneDb(pane).summary.gTypeTotals[datafiles::kLists] = 3;

  PlaylistEditor& editor = PlaylistOf(main);
  frmPlaylist& w = editor.Window();  // opens the empty list
  const double ms1000 = TimedLoad(editor, "C:\\Lists\\first1000.m3u");
  const bool loaded1000 = Ui(w).grdListDetail->Rows() == 1000 && boxes.shown == 0;
  Report("load 1,000 tracks with their durations", "1 s", ms1000 / 1000, "s", loaded1000 && ms1000 <= 1000);

  double ms10000 = 0;
  const bool ran10000 = ms1000 <= 2 * 1000;
  if (ran10000) {
    ms10000 = TimedLoad(editor, "C:\\Lists\\all10000.m3u");
  } else {
    ms10000 = ms1000 * 10;
    std::printf("(10,000-track load not run: at the 1,000-track rate it takes about %.0f s)\n", ms10000 / 1000);
  }
  const bool loaded10000 = ran10000 && Ui(w).grdListDetail->Rows() == kTracks && boxes.shown == 0;
  Report("load 10,000 tracks with their durations", "5 s", ms10000 / 1000, "s", loaded10000 && ms10000 <= 5000);

  const std::string last = ran10000 ? "C:\\Lists\\all10000.m3u" : "C:\\Lists\\first1000.m3u";
  const double warmMs = TimedLoad(editor, last, true);
  std::printf("the same load again, every duration known (%d tracks): %.1f ms\n", Ui(w).grdListDetail->Rows(), warmMs);

  // An edit of the loaded list: one new file, every other track unchanged.
  PlaylistState& s = State(editor);
  drives.Write("C:\\Music\\new.wav", bodies[0]);
  s.gTargetRow = Ui(w).grdListDetail->Rows() / 2;
  s.gTrackToAdd = "C:\\Music\\new.wav";
  const std::int64_t before = s.playerProbes;
  QElapsedTimer clock;
  clock.start();
  editor.InsertTrackAtRow();
  const double editMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  const std::int64_t probes = s.playerProbes - before;
  std::printf("insert into the loaded list: %.1f ms, %lld duration probe(s) through the player\n", editMs,
              static_cast<long long>(probes));
  Report("an edit re-probes no unchanged track", "1 probe", static_cast<double>(probes), "", probes == 1);
  delete &w;
  platform::SetMessageBoxes(nullptr);
  return 0;
}
