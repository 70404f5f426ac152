// The preset bank: the buttons' captions, the right press and drops that open the one-preset
// editor.
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <memory>
#include <utility>

#include "windows/shareddata.h"
#include "windows/eventhook.h"
#include "mainwindow/presetbank.h"
#include "windows/drops.h"
#include "platform/core/drives.h"
#include "platform/qt/dropdata.h"

namespace {

// A button shows "&" as it is, not as a mnemonic.
QString ButtonText(const std::string& caption) { return QString::fromStdString(caption).replace("&", "&&"); }

}  // namespace

using platform::Label;

// Build has to run before Wire, which connects to the buttons that Build puts into btnPreset.
PresetBank::PresetBank(QWidget* window, ProgramState& app, PresetBankHost& host)
    : QObject(window), window_(window), app_(app), host_(host) {
  Build(window);
  Wire();
}

void PresetBank::Build(QWidget* window) {
  Label1 = new Label(window, "Tap Deck");
  Label1->setGeometry(12, 500, 200, 20);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  const int w = 94, h = 34, gap = 4;
  // Ten buttons a row, in two rows: preset 13 gets col 2 and rowIndex 1, so it sits at x = 12 +
  // 2*98 = 208, y = 522 + 38 = 560.
  for (int n = 1; n <= 20; ++n) {
    captions_[n] = std::to_string(n);
    auto* b = new platform::Button(window, ButtonText(captions_[n]));
    int col = (n - 1) % 10, rowIndex = (n - 1) / 10;
    b->setGeometry(12 + col * (w + gap), 522 + rowIndex * (h + gap), w, h);
    b->setAcceptDrops(true);
    btnPreset[n] = b;
  }
}

void PresetBank::Wire() {
  for (int n = 1; n <= 20; ++n) {
    QPushButton* button = btnPreset[n];
    // Only a click that the event hook below lets through reaches this, and only a left one gets
    // through, so a left click plays the preset.
    connect(button, &QPushButton::clicked, this, [this, n] { host_.PlayPreset(n); });
    new EventHook(button, [this, n](QEvent* e) {
      switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
          auto* m = static_cast<QMouseEvent*>(e);
          // A left press returns false, so the button handles it as usual and its click follows.
          if (m->button() == Qt::LeftButton) return false;
          // Other buttons are the bank's own: they neither click nor drag the window.
          if (e->type() == QEvent::MouseButtonPress) {
            const QPoint p = m->position().toPoint();
            btnPreset_MouseDown(n, platform::VbButton(m->button()), platform::VbShift(m->modifiers()),
                                platform::PixelsToTwips(p.x()), platform::PixelsToTwips(p.y()));
          }
          return true;
        }
        case QEvent::MouseButtonRelease:
          // A release of any other button is swallowed too, so it never completes a click.
          return static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
          auto* d = static_cast<QDropEvent*>(e);
          // The cursor shows whether the drag offers a path the bank can take.
          platform::AnswerDrag(*d, platform::OffersDroppedPath(d->mimeData()));
          return true;
        }
        case QEvent::Drop: {
          auto* d = static_cast<QDropEvent*>(e);
          // The editor opens once the drop is over, so that the other program is not kept
          // waiting on a modal window.
          auto copy = platform::KeptDropData(d->mimeData());
          d->acceptProposedAction();
          QTimer::singleShot(0, this, [this, n, copy] { btnPreset_OLEDragDrop(n, *copy); });
          return true;
        }
        default: return false;
      }
    });
  }
}

// A preset without a path gets its number back as its caption, written into the presets
// themselves, so the editors that read gPresetCaptions show that number too.
void PresetBank::RefreshPresetButtons() {
  datafiles::Presets& presets = app_.io.presets;
  for (int n = 1; n <= 20; ++n) {
    QFont font = btnPreset[n]->font();
    if (!presets.gPresetPaths[n - 1].empty()) {
      font.setBold(true);
    } else {
      presets.gPresetCaptions[n - 1] = std::to_string(n);
      font.setBold(false);
    }
    btnPreset[n]->setFont(font);
    captions_[n] = presets.gPresetCaptions[n - 1];
    btnPreset[n]->setText(ButtonText(captions_[n]));
  }
}

std::string PresetBank::PresetButtonCaption(int Index) const {
  // An index outside 1..20 gives an empty caption rather than reading past the array.
  if (Index < 1 || Index > 20) return {};
  return captions_[Index];
}

void PresetBank::btnPreset_MouseDown(int Index, int Button, int, int, int) {
  // Only Button 2 opens the editor; the position and shift arguments are not used.
  if (Button != 2) return;
  app_.launcher.gPresetIndex = Index;
  host_.EditOnePreset();
}

void PresetBank::btnPreset_OLEDragDrop(int Index, const QMimeData& Data) {
  // A drop without a usable path does nothing; otherwise the path is left pending with its flag
  // set, the window is brought forward, and the editor opens on this preset.
  const std::optional<std::string> path = DroppedPath(Data);
  if (!path) return;
  LauncherState& state = app_.launcher;
  state.gPrefillPath = *path;
  state.gPrefillPending = true;
  window_->activateWindow();
  window_->setFocus();
  state.gPresetIndex = Index;
  host_.EditOnePreset();
}
