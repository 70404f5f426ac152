// The open dialog on a folder of 100,050 entries (100,000 files of five kinds, 50 folders):
// the dialog made and its folder listed, the dialog shown until its list is drawn, and the
// list drawn again for another type.
//
//   filedialog_bench [rounds]
//
// Goals: each within 100 ms, what a user takes as at once. The medians of the rounds (5 unless
// given) are printed beside them. The exit status is not 0 when a list shows other rows than
// its type holds (every folder, and the files whose extension is the type's in any case).
// Runs headless on Qt's offscreen platform unless QT_QPA_PLATFORM names another. The folder
// is made under $TMPDIR and goes when the bench ends, unless TOLVAN_BENCH_DIALOG_DIR names
// one to keep.
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "offscreen.h"
#include "timed.h"
#include "platform/core/drives.h"
#include "platform/qt/filedialogs_qt.h"
#include "scratch.h"
#include "verdicts.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kFolders = 50;
// The kinds of file, one after the other: a WAV in two cases, an MP3 in two, a text.
const char* const kKinds[] = {".wav", ".WAV", ".mp3", ".Mp3", ".txt"};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void MakeFolder(const std::string& folder) {
  for (int i = 0; i < kFolders; ++i) std::filesystem::create_directory(folder + "/folder " + std::to_string(i));
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = folder + "/track " + std::to_string(i) + kKinds[i % 5];
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot make " + name);
    ::close(fd);
  }
}

// The dialog's list drawn: its pending layout done, then painted.
void Drawn(platform::FileDialog& dialog) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  dialog.repaint();
}

int Rows(platform::FileDialog& dialog) {
  return dialog.findChild<QAbstractItemView*>("listView")->model()->rowCount();
}

}  // namespace

int main(int argc, char** argv) {
  bench::ChooseOffscreenPlatform();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench::Verdicts verdicts;
  {
    bench::ScratchFolder root = bench::ScratchFolder::NamedOrTemporary("TOLVAN_BENCH_DIALOG_DIR", "tolvan-dialog-bench");
    const std::string folder = root.path() + "/big";
    bench::GeneratedTree(folder, "100000 files, 50 folders", MakeFolder);
    platform::SetDriveMap(platform::DriveMap({{'C', root.path()}}));

    platform::FileDialogRequest request;
    request.filter = "Audio files (all types)|*.wav; *.mp3; *.m3u|WAV files (*.wav)|*.wav|";
    request.initDir = "C:\\big\\";
    // Every folder, and of the files the types' in any case: 4 kinds in 5, then 2 in 5.
    const int allTypes = kFolders + kFiles / 5 * 4, wavOnly = kFolders + kFiles / 5 * 2;
    std::vector<double> build, show, filter;
    for (int round = 0; round < rounds; ++round) {
      std::unique_ptr<platform::FileDialog> dialog;
      build.push_back(bench::TimedMs([&] { dialog = std::make_unique<platform::FileDialog>(nullptr, request); }));
      show.push_back(bench::TimedMs([&] {
        dialog->show();
        Drawn(*dialog);
      }));
      if (Rows(*dialog) != allTypes && round == 0) {
        verdicts.Failed("all types listed " + std::to_string(Rows(*dialog)) + " rows, not " + std::to_string(allTypes));
      }
      filter.push_back(bench::TimedMs([&] {
        dialog->findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(1);
        Drawn(*dialog);
      }));
      if (Rows(*dialog) != wavOnly && round == 0) {
        verdicts.Failed("WAV files listed " + std::to_string(Rows(*dialog)) + " rows, not " + std::to_string(wavOnly));
      }
    }
    verdicts.Heading("a folder of " + std::to_string(kFiles + kFolders) + " entries, median of " +
                     std::to_string(build.size()) + " rounds");
    verdicts.Under("the dialog made, its folder listed", Median(build), 100, "ms");
    verdicts.Under("the dialog shown, its list drawn", Median(show), 100, "ms");
    verdicts.Under("another type chosen, the list drawn again", Median(filter), 100, "ms");
  }
  return verdicts.Finish();
}
