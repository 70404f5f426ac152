// The playlist editor's load of a long playlist of real short files of every type, with its
// durations read through the real media player; then an edit of the loaded list, and the two
// parts of the edit that go through every row.
//
//   playlist_bench [rounds]
//
// Goals: 1,000 tracks within 1 s, 10,000 tracks within 5 s (each from a cold start: no
// duration known yet), and no edit re-probes the durations of unchanged tracks. Each round
// loads both lists cold, the longer one again warm, and inserts a track into it; the medians of
// the rounds (5 unless given) are printed beside their goals. When the 1,000-track load takes
// over twice its goal, the 10,000-track load is not run (it is reported missed, with the figure
// it would take at that rate). The exit status is not 0 when a load listed the wrong number of
// tracks, a message box came up, or the insert did not put its track in place. Runs headless on
// Qt's offscreen platform unless QT_QPA_PLATFORM names another. The files are made in a
// temporary folder that goes when the bench ends.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"
#include "datafiles/datafilenames.h"
#include "datafiles/inventoryfiles.h"
#include "datafiles/inventoryline.h"
#include "mainwindow/frmLauncher.h"
#include "offscreen.h"
#include "timed.h"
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
#include "verdicts.h"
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

// The milliseconds LoadPlaylist takes for `list`, no duration known before (or, with `warm`,
// every duration known from an earlier load: the file, grid and text work alone).
double TimedLoad(PlaylistEditor& editor, const std::string& list, bool warm = false) {
  if (!warm) State(editor).knownDurations.clear();
  editor.pane.SetCurrentPlaylistPath(list);
  return bench::TimedMs([&] { editor.LoadPlaylist(); });
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bench::ChooseOffscreenPlatform();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench::Verdicts verdicts;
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
  drives.Write("C:\\Music\\new.wav", bodies[0]);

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
  PlaylistState& s = State(editor);
  platform::FlexGrid& grid = *Ui(w).grdListDetail;
  auto listed = [&](const char* what, int rows) {
    const bool ok = grid.Rows() == rows && boxes.shown == 0;
    if (!ok) {
      verdicts.Failed(std::string(what) + ": " + std::to_string(grid.Rows()) + " rows of " + std::to_string(rows) + ", " +
                      std::to_string(boxes.shown) + " message box(es)");
    }
    return ok;
  };

  std::vector<double> load1000, load10000, warm, insert, sizing, recompute;
  std::int64_t mostProbes = 0;
  bool ran10000 = true;
  for (int round = 0; round < rounds && verdicts.ok(); ++round) {
    load1000.push_back(TimedLoad(editor, "C:\\Lists\\first1000.m3u"));
    if (!listed("load of 1,000 tracks", 1000)) break;
    if (load1000.back() > 2 * 1000) {
      ran10000 = false;
      std::printf("(10,000-track load not run: at the 1,000-track rate it takes about %.0f s)\n", load1000.back() * 10 / 1000);
      break;
    }
    load10000.push_back(TimedLoad(editor, "C:\\Lists\\all10000.m3u"));
    if (!listed("load of 10,000 tracks", kTracks)) break;
    warm.push_back(TimedLoad(editor, "C:\\Lists\\all10000.m3u", true));
    if (!listed("warm load of 10,000 tracks", kTracks)) break;

    // An edit of the loaded list: one new file, every other track unchanged.
    s.gTargetRow = kTracks / 2;
    s.gTrackToAdd = "C:\\Music\\new.wav";
    s.knownDurations.erase(s.gTrackToAdd);
    const std::int64_t before = s.playerProbes;
    insert.push_back(bench::TimedMs([&] { editor.InsertTrackAtRow(); }));
    mostProbes = std::max(mostProbes, s.playerProbes - before);
    if (!listed("insert", kTracks + 1)) break;
    if (grid.TextMatrix(kTracks / 2, 4) != s.gTrackToAdd) verdicts.Failed("the inserted track is not in its row");
    // What of the edit goes through every row: sizing the columns to their texts, and the
    // durations summed again (a status call each).
    sizing.push_back(bench::TimedMs([&] { w.SizeTrackGrid(); }));
    recompute.push_back(bench::TimedMs([&] { editor.RecomputeDurations(true); }));
  }

  verdicts.Heading("medians of " + std::to_string(load1000.size()) + " round(s)");
  if (!load1000.empty()) verdicts.Under("load 1,000 tracks with their durations", Median(load1000), 1000, "ms");
  if (!ran10000) {
    verdicts.Under("load 10,000 tracks with their durations (at the 1,000-track rate)", Median(load1000) * 10, 5000, "ms");
  } else if (!load10000.empty()) {
    verdicts.Under("load 10,000 tracks with their durations", Median(load10000), 5000, "ms");
  }
  if (!warm.empty()) verdicts.Figure("the same 10,000-track load, every duration known", Median(warm), "ms");
  if (!insert.empty()) {
    verdicts.Figure("insert one track into the loaded 10,000", Median(insert), "ms");
    verdicts.Figure("  of it once: the columns sized to the texts of every row (SizeTrackGrid)", Median(sizing), "ms",
                    "(twice in an insert)");
    verdicts.Figure("  of it once: every row's duration summed again (RecomputeDurations)", Median(recompute), "ms");
    verdicts.AtMost("an insert re-probes no unchanged track: probes through the player", static_cast<double>(mostProbes), 1,
                    "probe(s)");
  }
  delete &w;
  platform::SetMessageBoxes(nullptr);
  return verdicts.Finish();
}
