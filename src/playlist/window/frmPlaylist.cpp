// The playlist editor's window: its controls, load, frame, function keys and handlers.
#include "playlist/window/frmPlaylist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "analysis/probefile.h"
#include "pane/databasepane.h"
#include "windows/drops.h"
#include "windows/eventhook.h"
#include "windows/shareddata.h"
#include "windows/skin.h"
#include "windows/helppages.h"
#include "windows/playercontrols.h"
#include "windows/printout.h"
#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/core/filedialogs.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/core/printer.h"
#include "platform/qt/dropdata.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "platform/qt/mediaplayer_qt.h"
#include "platform/qt/resources.h"
#include "platform/qt/screenfit.h"
#include "playlist/window/frmPlaylistPopup.h"
#include "playlist/playerrules.h"
#include "playlist/window/playlist.h"
#include "playlist/playtime.h"

using namespace playlist_detail;
using platform::Label;
using platform::Q;

namespace {

// Also sets the width of the separator lines and of the track grid, which is this width less 14 px
// on each side.
constexpr int kWindowWidth = 712;
// Room below the track grid's tallest height for its sideways scroll bar.
constexpr int kWindowHeight = 428;
// MIME type of a row drag inside the track grid: the drop handler tells a row move from an outside
// drop by this format, and the data holds the source row number as text.
constexpr const char* kRowDragFormat = "application/x-tolvan-track-row";

// Creates a Label owned by `parent` at the given pixel geometry; height defaults to 18, and value
// labels pass no caption and are filled in later.
Label* SkinLabel(QWidget* parent, int x, int y, int w, const QString& caption = {}, int h = 18) {
  auto* l = new Label(parent, caption);
  l->setGeometry(x, y, w, h);
  return l;
}

// Keeps the text up to and including its last backslash, so "dir\\a.m3u" gives "dir\\"; a text
// with no backslash gives an empty string.
std::string UpToLastBackslash(const std::string& text) {
  const std::size_t slash = text.rfind('\\');
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

}  // namespace

// The bar counts in milliseconds: its range comes from max_ through Milliseconds, and its value
// starts at 0.
PlaylistProgress::PlaylistProgress(QWidget* parent) : platform::ProgressBar(parent, skin::kText, skin::kBack) {
  setRange(0, Milliseconds(max_));
  setValue(0);
}

// Reapplies the stored value so it is clamped to the new maximum: a value of 90 s after SetMax(60)
// becomes 60 s. setMaximum takes at least 1, so the range stays nonempty even if 0.01 s converts
// to 0 ms.
void PlaylistProgress::SetMax(double seconds) {
  // A bar never takes an empty range: 0.01 s at least.
  max_ = std::isfinite(seconds) && seconds >= 0.01 ? seconds : 0.01;
  setMaximum(std::max(1, Milliseconds(max_)));
  SetValue(value_);
}

// Non-finite input gives 0 and other input is clamped to 0..max_ seconds; the bar value is also
// capped at maximum().
void PlaylistProgress::SetValue(double seconds) {
  value_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, max_) : 0.0;
  setValue(std::min(maximum(), Milliseconds(value_)));
}

namespace {

// The grids draw no frame: a list whose rows all fit shows them without a scroll bar, as the
// height rule (rows times the row height, plus 10 twips) intends.
void Frameless(platform::FlexGrid* grid) {
  // A grid with no inner item view is left as it is.
  if (auto* view = grid->findChild<QAbstractItemView*>()) view->setFrameShape(QFrame::NoFrame);
}

}  // namespace

// Uses the given player when it is not null; otherwise creates and owns a Qt media player built
// with analysis::ProbeFile, so mpPlaylist is never null after construction. Build must come before
// Wire, which connects the controls Build creates.
frmPlaylist::frmPlaylist(PlaylistEditor& editor, platform::MediaPlayer* player, QWidget* parent)
    : CaptionlessWindow("Tolvan Playlist Editor", kWindowWidth, kWindowHeight, parent), editor_(editor) {
  mpPlaylist = player;
  if (!mpPlaylist) {
    ownPlayer_ = std::make_unique<platform::QtMediaPlayer>(analysis::ProbeFile);
    mpPlaylist = ownPlayer_.get();
  }
  // Closing alone does not destroy the window: Unload deletes it through deleteLater.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Build();
  Wire();
  FitOnScreen();
}

frmPlaylist::~frmPlaylist() = default;

namespace {

// One colour for every back of a grid (cells, fixed cells, selection, lines, beyond the cells),
// one for every text.
void ColourGrid(platform::FlexGrid* grid, std::uint32_t back, std::uint32_t fore) {
  // Member-function pointers let one loop call each setter with the same value: the five back
  // setters take `back`, the three text setters `fore`.
  for (auto set : {&platform::FlexGrid::SetBackColor, &platform::FlexGrid::SetBackColorFixed,
                   &platform::FlexGrid::SetBackColorSel, &platform::FlexGrid::SetGridColor,
                   &platform::FlexGrid::SetBackColorBkg}) {
    (grid->*set)(back);
  }
  for (auto set : {&platform::FlexGrid::SetForeColor, &platform::FlexGrid::SetForeColorFixed,
                   &platform::FlexGrid::SetForeColorSel}) {
    (grid->*set)(fore);
  }
}

}  // namespace

// The grids are made frameless only after BuildListArea and BuildTrackGrid have created them.
void frmPlaylist::Build() {
  BuildListArea();
  BuildPlayer();
  BuildNumbers();
  BuildTrackGrid();
  Frameless(grdPlaylistInventory);
  Frameless(grdListDetail);
}

// The known playlists, the list buttons beside them, and the window's own buttons.
void frmPlaylist::BuildListArea() {
  lblPlaylistInventory = SkinLabel(this, 14, 8, 120, "Playlists");
  grdPlaylistInventory = new platform::FlexGrid(this);
  grdPlaylistInventory->move(14, 28);
  grdPlaylistInventory->resize(310, 20);
  grdPlaylistInventory->SetCols(2);
  grdPlaylistInventory->SetRows(1);
  grdPlaylistInventory->SetFixedRows(0);
  grdPlaylistInventory->SetFixedCols(0);
  ColourGrid(grdPlaylistInventory, kWhite, 0);

  // The picture buttons take no focus, so clicking them leaves focus where it was; most handlers
  // then hand it to the track grid.
  btnNewList = platform::PictureButton(this, "Create new playlist", {340, 28, 38, 38}, Qt::NoFocus);
  btnSaveList = platform::PictureButton(this, "Save playlist", {384, 28, 38, 38}, Qt::NoFocus);
  btnDeleteList = platform::PictureButton(this, "Delete playlist", {428, 28, 38, 38}, Qt::NoFocus);
  // Print is a bordered label, not a button: Wire connects its Click signal, and btnPrint_Click
  // draws its pressed and resting looks through skin.
  btnPrint = SkinLabel(this, 478, 36, 50, "Print", 22);
  btnPrint->setAlignment(Qt::AlignCenter);
  btnPrint->SetBorder(true);
  // Shown only while MarkUnsaved(true) is in effect.
  lblUnsavedEdit = SkinLabel(this, 340, 72, 130, "UNSAVED EDIT");
  lblUnsavedEdit->SetForeColor(skin::kChanged);
  lblUnsavedEdit->hide();

  btnHelp = platform::PictureButton(this, "Help Index", {606, 8, 30, 30}, Qt::NoFocus);
  btnMinimize = platform::PictureButton(this, "Minimize", {640, 8, 30, 30}, Qt::NoFocus);
  btnExit = platform::PictureButton(this, "Exit Playlist Editor", {674, 8, 30, 30}, Qt::NoFocus);
}

// The player: transport, progress, volume, status.
void frmPlaylist::BuildPlayer() {
  constexpr int ty = 118;
  struct Transport {
    QPushButton* frmPlaylistControls::*button;
    const char* tip;
  };
  // The table holds member pointers into frmPlaylistControls, so one loop creates the five
  // transport buttons from left to right, 40 px apart: Rev at x 14, Play 54, Pause 94, Stop 134,
  // Fwd 174.
  static constexpr Transport kTransport[] = {{&frmPlaylistControls::btnRev, "Previous Track"},
                                             {&frmPlaylistControls::btnPlay, "Play"},
                                             {&frmPlaylistControls::btnPause, "Pause"},
                                             {&frmPlaylistControls::btnStop, "Stop"},
                                             {&frmPlaylistControls::btnFwd, "Next Track"}};
  int x = 14;
  for (const Transport& t : kTransport) {
    this->*t.button = platform::PictureButton(this, t.tip, {x, ty, 36, 28}, Qt::NoFocus);
    x += 40;
  }
  lblPlayStatus = SkinLabel(this, 220, ty + 5, 60, {});
  lblPlayStatus->hide();
  // The upper bar follows the current track and the lower one the whole list;
  // grdListDetail_DragDrop, for one, sets their maxima from track durations and the list total.
  pbrPlayFile = new PlaylistProgress(this);
  pbrPlayFile->setGeometry(290, ty + 1, 240, 11);
  pbrPlaylist = new PlaylistProgress(this);
  pbrPlaylist->setGeometry(290, ty + 16, 240, 11);
  sldPlaylist = new QSlider(Qt::Horizontal, this);
  sldPlaylist->setGeometry(552, ty + 2, 150, 24);
  // Each change of position goes to sldPlaylist_Scroll, which passes it on to ApplySliderVolume;
  // the range runs from -5000 up to 0.
  sldPlaylist->setRange(-5000, 0);
  sldPlaylist->setValue(0);
  sldPlaylist->setSingleStep(100);
  sldPlaylist->setPageStep(500);
  sldPlaylist->setToolTip("Volume");
  sldPlaylist->setFocusPolicy(Qt::NoFocus);
}

// The numbers of the open playlist, each after its caption, and the playlist's name.
void frmPlaylist::BuildNumbers() {
  constexpr int iy = 156;
  struct Number {
    Label* frmPlaylistControls::*caption;
    const char* text;
    int x, width;
    Label* frmPlaylistControls::*value;
    int valueX, valueWidth;
  };
  using C = frmPlaylistControls;
  // Each entry gives a caption label and its value label as member pointers, with their x and
  // width in pixels, all on the row at iy; "Track" spans 14..54 and its value 54..98.
  static constexpr Number kNumbers[] = {
      {&C::lblTrackLabel, "Track", 14, 40, &C::lblTrack, 54, 44},
      {&C::lblTrackTimeLabel, "Time", 100, 36, &C::lblTrackTime, 136, 70},
      {&C::lblTimeRemainingLabel, "Time Remaining:", 210, 104, &C::lblTimeRemaining, 314, 76},
      {&C::lblTotalTimeLabel, "Total Time:", 396, 74, &C::lblTotalTime, 470, 76},
      {&C::lblTotalTracksLabel, "# of Tracks:", 556, 80, &C::lblTotalTracks, 636, 64}};
  for (const Number& n : kNumbers) {
    this->*n.caption = SkinLabel(this, n.x, iy, n.width, n.text);
    this->*n.value = SkinLabel(this, n.valueX, iy, n.valueWidth);
  }

  lblPlaylistDetailTitle = SkinLabel(this, 14, 180, 110, "Playlist Detail");
  QFont bold = lblPlaylistDetailTitle->font();
  bold.setBold(true);
  lblPlaylistDetailTitle->setFont(bold);
  lblPlaylistName = SkinLabel(this, 124, 180, 576);
}

// The track grid and its column headings.
void frmPlaylist::BuildTrackGrid() {
  // The headings sit 18 px above the grid; SizeTrackGrid moves the Listing, Time and File headings
  // again once the column widths are known.
  constexpr int gx = 14, gy = 220;
  lblEntryNumber = SkinLabel(this, gx + 2, gy - 18, 26, "#");
  lblEntryListing = SkinLabel(this, gx + 27, gy - 18, 190, "Listing");
  lblTime = SkinLabel(this, gx + 227, gy - 18, 50, "Time");
  lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblFile = SkinLabel(this, gx + 284, gy - 18, 200, "File");
  grdListDetail = new platform::FlexGrid(this);
  grdListDetail->move(gx, gy);
  grdListDetail->resize(kWindowWidth - 2 * gx, 20);
  // Five columns: the code reads column 0 as the row number, 2 as the time text, 3 as the widened
  // path column and 4 as the text used for tooltips and TrackDuration.
  grdListDetail->SetCols(5);
  grdListDetail->SetRows(1);
  grdListDetail->SetFixedRows(0);
  grdListDetail->SetFixedCols(1);
  ColourGrid(grdListDetail, skin::kBack, skin::kText);
  // Needs grdListDetail to exist, since the drop hook goes on its view's viewport.
  HookTrackGridDrops();
}

void frmPlaylist::Wire() {
  connect(btnNewList, &QPushButton::clicked, this, &frmPlaylist::btnNewList_Click);
  connect(btnSaveList, &QPushButton::clicked, this, &frmPlaylist::btnSaveList_Click);
  connect(btnDeleteList, &QPushButton::clicked, this, &frmPlaylist::btnDeleteList_Click);
  connect(btnPlay, &QPushButton::clicked, this, &frmPlaylist::btnPlay_Click);
  connect(btnPause, &QPushButton::clicked, this, &frmPlaylist::btnPause_Click);
  connect(btnStop, &QPushButton::clicked, this, &frmPlaylist::btnStop_Click);
  connect(btnFwd, &QPushButton::clicked, this, &frmPlaylist::btnFwd_Click);
  connect(btnRev, &QPushButton::clicked, this, &frmPlaylist::btnRev_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmPlaylist::btnExit_Click);
  connect(btnHelp, &QPushButton::clicked, this, &frmPlaylist::btnHelp_Click);
  connect(btnMinimize, &QPushButton::clicked, this, &frmPlaylist::btnMinimize_Click);
  connect(btnPrint, &Label::Click, this, &frmPlaylist::btnPrint_Click);
  // Records the pressed row and position: grdListDetail_MouseMove starts a row drag only from a
  // recorded row (pressRow_ >= 0) once the pointer has moved far enough, and MouseUp clears it.
  connect(grdListDetail, &platform::FlexGrid::MouseDown, this, [this](int, int, int x, int y) {
    pressRow_ = grdListDetail->MouseRow();
    pressPos_ = QPoint(x, y);
  });
  connect(grdListDetail, &platform::FlexGrid::MouseMove, this, &frmPlaylist::grdListDetail_MouseMove);
  connect(grdListDetail, &platform::FlexGrid::MouseUp, this, &frmPlaylist::grdListDetail_MouseUp);
  connect(grdPlaylistInventory, &platform::FlexGrid::LeaveCell, this, &frmPlaylist::grdPlaylistInventory_LeaveCell);
  connect(grdPlaylistInventory, &platform::FlexGrid::MouseDown, this, &frmPlaylist::grdPlaylistInventory_MouseDown);
  connect(grdPlaylistInventory, &platform::FlexGrid::MouseMove, this, &frmPlaylist::grdPlaylistInventory_MouseMove);
  connect(sldPlaylist, &QSlider::valueChanged, this, &frmPlaylist::sldPlaylist_Scroll);
  // Hands focus back to the track grid when the slider is released; returning false lets the
  // slider handle the event as well.
  new EventHook(sldPlaylist, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) sldPlaylist_MouseUp();
    return false;
  });
}

// Drag events arrive at the view's viewport, so the hook sits there; without an item view the grid
// takes no drops.
void frmPlaylist::HookTrackGridDrops() {
  auto* view = grdListDetail->findChild<QAbstractItemView*>();
  if (!view) return;
  QWidget* port = view->viewport();
  port->setAcceptDrops(true);
  new EventHook(port, [this, port](QEvent* e) {
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(e);
        const QMimeData* m = d->mimeData();
        // Row drags, text and URLs are accepted and other data is refused; returning true keeps
        // the event from the view.
        platform::AnswerDrag(*d, m->hasFormat(kRowDragFormat) || m->hasText() || m->hasUrls());
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        const QPoint at = d->position().toPoint();
        // The drop point is converted to twips, the unit of the grid's row height and of the
        // handlers.
        const int x = platform::PixelsToTwips(at.x()), y = platform::PixelsToTwips(at.y());
        if (d->mimeData()->hasFormat(kRowDragFormat)) {
          const int rows = grdListDetail->Rows();
          // Row under the pointer: y over the fixed row height plus the top visible row, capped at
          // the last row; 3 rows down with TopRow 10 gives row 13. With no rows the cap gives -1,
          // which grdListDetail_DragDrop rejects.
          const int row = std::min(y / platform::FlexGrid::kRowHeightTwips + grdListDetail->TopRow(), rows - 1);
          d->acceptProposedAction();
          grdListDetail_DragDrop(row);
        } else {
          d->acceptProposedAction();
          grdListDetail_OLEDragDrop(*d->mimeData(), x, y);
        }
        (void)port;
        return true;
      }
      default:
        return false;
    }
  });
}

// Runs once, guarded by loaded_. Sets the pictures, has the editor format both grids, sizes the
// track grid, fills the inventory and sets the loop state to Idle, so btnExit_Click unloads at
// once until a play loop is active.
void frmPlaylist::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  setWindowIcon(platform::LoadResIcon(201));
  // Key preview: the function keys reach this window before the focused control.
  PreviewFunctionKeys();
  platform::SetButtonPicture(btnExit, 116);
  platform::SetButtonPicture(btnHelp, 110);
  platform::SetButtonPicture(btnMinimize, 111);
  platform::SetButtonPicture(btnNewList, 137, platform::ResKind::Bitmap, 138);
  // Also gives btnSaveList its picture for the saved state, so it needs no SetButtonPicture call
  // of its own here.
  MarkUnsaved(false);
  platform::SetButtonPicture(btnDeleteList, 141, platform::ResKind::Bitmap, 142);
  platform::SetButtonPicture(btnRev, 134, platform::ResKind::Bitmap, 0, 6);
  platform::SetButtonPicture(btnFwd, 135, platform::ResKind::Bitmap, 0, 6);
  platform::SetButtonPicture(btnPlay, 131, platform::ResKind::Bitmap, 0, 6);
  platform::SetButtonPicture(btnPause, 133, platform::ResKind::Bitmap, 0, 6);
  platform::SetButtonPicture(btnStop, 132, platform::ResKind::Bitmap, 0, 6);
  btnPrint->setCursor(platform::LoadResCursor(skin::kHandIcon));
  editor_.FormatPlaylistInventoryGrid();
  editor_.FormatListDetailGrid();
  // Row 0 carries the number "1." at load.
  grdListDetail->SetTextMatrix(0, 0, "1.");
  SizeTrackGrid();
  editor_.RefreshPlaylistInventory();
  SetSaveInitDir();
  editor_.state.gPlayerLoopState = playback::LoopState::Idle;
}

// Runs once, guarded by unloaded_. Notes before hiding whether this window or its popup held the
// keyboard, or no window was active, since hiding changes the active window; only then is the
// keyboard handed back to the host. deleteLater leaves deletion until control returns to the event
// loop, so callers still on the stack are not left with a deleted window.
void frmPlaylist::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  QWidget* active = QApplication::activeWindow();
  const bool hadKeyboard = !active || active == this || (popup_ && active == popup_);
  if (popup_) popup_->Unload();
  mpPlaylist->Stop();
  hide();
  if (hadKeyboard) editor_.host.TakeKeyboard();
  deleteLater();
}

// Shows or hides the UNSAVED EDIT label and gives the save button the pictures for that state.
void frmPlaylist::MarkUnsaved(bool unsaved) {
  unsaved_ = unsaved;
  lblUnsavedEdit->setVisible(unsaved);
  if (unsaved) {
    platform::SetButtonPicture(btnSaveList, 143, platform::ResKind::Bitmap, 144);
  } else {
    platform::SetButtonPicture(btnSaveList, 139, platform::ResKind::Bitmap, 140);
  }
}

// The save dialog starts in the folder of the open playlist; "New playlist..." has no backslash,
// so it gives an empty directory.
void frmPlaylist::SetSaveInitDir() { saveInitDir = UpToLastBackslash(playlistName_); }

// Clears newPlaylist_, which is why ShowNewPlaylistName sets the flag after this call, not before.
void frmPlaylist::ShowPlaylistName(const std::string& name) {
  playlistName_ = name;
  newPlaylist_ = false;
  lblPlaylistName->SetCaption(Q(name));
}

void frmPlaylist::ShowNewPlaylistName() {
  ShowPlaylistName("New playlist...");
  newPlaylist_ = true;
}

// The remaining time starts equal to the total. shownTracks_ and shownTotalSeconds_ feed the
// transport rules: Play needs a total above 0, and Fwd needs more tracks than the current one.
void frmPlaylist::ShowTotals(int tracks, std::int64_t seconds) {
  shownTracks_ = tracks;
  shownTotalSeconds_ = seconds;
  lblTotalTracks->SetCaption(QString::number(tracks));
  const QString total = Q(FormatPlayTime(seconds));
  lblTotalTime->SetCaption(total);
  lblTimeRemaining->SetCaption(total);
}

void frmPlaylist::SizeTrackGrid() {
  platform::FlexGrid& g = *grdListDetail;
  const int rows = g.Rows();
  // The time and path columns as wide as their texts need in the grid's face (never narrower
  // than designed), the headings over them.
  const QFontMetrics metrics(g.font());
  constexpr int kCellPaddingPx = 4;
  auto widthTwips = [&](const QString& text) {
    return platform::PixelsToTwips(metrics.horizontalAdvance(text) + kCellPaddingPx);
  };
  // The time column is at least kTimeColumnTwips wide, and at least as wide as the sample
  // "10:00:00  " plus padding.
  const int leastTimeTwips = std::max(kTimeColumnTwips, widthTwips(QStringLiteral("10:00:00  ")));
  // The numbers' column as designed holds three digits: each further digit of the list's last
  // number widens it by the face's widest digit.
  int digitPx = 0;
  for (char d = '0'; d <= '9'; ++d) digitPx = std::max(digitPx, metrics.horizontalAdvance(QChar(d)));
  // With 1234 rows the last number has four digits, one more than three, so column 0 grows by one
  // widest-digit width; up to 999 rows it keeps its designed width.
  const int moreDigits = std::max(0, static_cast<int>(std::to_string(rows).size()) - 3);
  g.SetColWidth(0, kNumberColumnTwips + platform::PixelsToTwips(moreDigits * digitPx));
  g.WidenToTexts(2, leastTimeTwips);  // a track of a hundred hours and more too
  const int timeTwips = g.ColWidth(2);
  g.WidenToTexts(3, kPathColumnTwips);
  lblEntryListing->move(g.x() + platform::TwipsToPixels(g.ColWidth(0)), lblEntryListing->y());
  // The Time heading is right-aligned to the right edge of column 2, the grid's x plus the widths
  // of columns 0, 1 and 2 in pixels; the File heading starts 2 px beyond it.
  const int timeRight = g.x() + platform::TwipsToPixels(g.ColWidth(0) + g.ColWidth(1) + timeTwips);
  lblTime->move(timeRight - lblTime->width(), lblTime->y());
  lblFile->move(timeRight + 2, lblFile->y());

  // Rows beyond the height rule's eleven scroll; a list wider than the grid scrolls sideways,
  // and the height makes room for that bar, so that no row is covered.
  int heightTwips = rows < 11 ? g.RowHeight(0) * rows + 10 : kTrackGridMaxTwips;
  // From 11 rows on, the vertical scroll bar takes part of the width, which leaves less room for
  // the columns.
  int roomPx = g.width() - (rows >= 11 ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
  int columnsTwips = 0;
  for (int c = 0; c < g.Cols(); ++c) columnsTwips += g.ColWidth(c);
  if (platform::TwipsToPixels(columnsTwips) > roomPx) {
    heightTwips += platform::PixelsToTwips(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
  g.SetHeight(heightTwips);
}

// Returns true without asking when nothing is unsaved; otherwise asks with No as the default
// button, and only a No answer keeps the edit by returning false.
bool frmPlaylist::ConfirmDiscard(const char* secondLine) {
  if (!HasUnsavedEdit()) return true;
  const int answer = platform::MsgBox(std::string("Changes made to the current playlist have not been saved.") +
                                          std::string(platform::vbCrLf) + secondLine,
                                      platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                      "Changes Not Saved");
  return answer != platform::vbNo;
}

// ---- Frame

void frmPlaylist::Form_KeyDown(int KeyCode, int Shift, bool& handled) {
  // The host decides what each function key does and reports through `handled`.
  editor_.host.PlaylistFunctionKey(KeyCode, Shift, handled);
}

// Two separator lines, at y 108 and 176, run across the window 12 px in from each side, and a
// rounded frame surrounds the volume slider.
void frmPlaylist::PaintSkin(QPainter& p) {
  p.drawLine(12, 108, kWindowWidth - 12, 108);
  p.drawRoundedRect(QRect(548, 116, 158, 30), 4, 4);  // the volume's border
  p.drawLine(12, 176, kWindowWidth - 12, 176);
}

// ---- Buttons

void frmPlaylist::btnNewList_Click() {
  if (!ConfirmDiscard("Do you wish to start a new playlist without saving the changes?")) return;
  editor_.ResetToNewPlaylist();
  grdListDetail->setFocus();
}

// The inventory operation is set to Save before the dialog. A VbError from the dialog or from
// writing ends the save: a cancel passes silently, any other error is shown, and the open
// playlist's path, name and unsaved mark stay as they were.
void frmPlaylist::btnSaveList_Click() {
  PlaylistState& s = editor_.state;
  s.gInventoryOp = InventoryOp::Save;
  try {
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = "M3U file (*.m3u)|*.m3u|All files (*.*)|*.*|";
    request.initDir = saveInitDir;
    request.flags = 1028;
    std::string chosen = platform::FileDialogs().Show(request);
    // A playlist is saved as an .m3u file, whatever name was typed.
    if (platform::LowerCase(chosen.size() >= 4 ? chosen.substr(chosen.size() - 4) : chosen) != ".m3u") {
      chosen += ".m3u";
    }
    // Saving over the open playlist, when it is not a new one, asks nothing; any other file that
    // already exists, found by FileLen succeeding, is confirmed first with No as the default.
    const bool isOpenPlaylist = !newPlaylist_ && chosen == editor_.pane.CurrentPlaylistPath();
    if (!isOpenPlaylist && platform::FileLen(chosen).ok()) {
      const int answer = platform::MsgBox(
          "The file " + chosen + " already exists." + std::string(platform::vbCrLf) + "Do you wish to replace it?",
          platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, "Save Playlist");
      if (answer == platform::vbNo) {
        grdListDetail->setFocus();
        return;
      }
    }
    s.gSavePlaylistPath = chosen;
    editor_.WritePlaylistFile();
    editor_.UpdatePlaylistInventory();
  } catch (const platform::VbError& error) {
    if (error.number() != platform::errCancel) platform::MsgBox(error.what(), platform::vbOKOnly, {});
    grdListDetail->setFocus();
    return;
  }
  // The saved file is now the open playlist.
  editor_.pane.SetCurrentPlaylistPath(s.gSavePlaylistPath);
  ShowPlaylistName(s.gSavePlaylistPath);
  lblPlaylistName->SetForeColor(skin::kText);
  platform::FlexGrid& g = *grdPlaylistInventory;
  // Each inventory row whose path column matches the saved path is selected, highlighted and
  // scrolled to the top.
  for (int i = 0; i < g.Rows(); ++i) {
    if (g.TextMatrix(i, 1) == s.gSavePlaylistPath) {
      g.SetRow(i);
      HighlightPlaylistRow(g);
      g.SetTopRow(i);
    }
  }
  MarkUnsaved(false);
  SetSaveInitDir();
}

void frmPlaylist::btnDeleteList_Click() {
  editor_.state.gInventoryOp = InventoryOp::Delete;
  editor_.UpdatePlaylistInventory();
  grdListDetail->setFocus();
}

// Only Play uses canPlay, so it gets shownTotalSeconds_ > 0 here; hasNext and hasPrev are passed
// false, as the rules test them for Fwd and Rev.
void frmPlaylist::btnPlay_Click() {
  PlaylistState& s = editor_.state;
  grdListDetail->setFocus();
  // A list whose total time shows as "0:00" does not start.
  const std::optional<playerrules::Command> command = playerrules::TransportCommand(
      playerrules::Button::Play, mpPlaylist->PlayState(), shownTotalSeconds_ > 0, false, false);
  // RunPlayerCommand can run a play loop that handles events, and the window may be unloaded and
  // deleted during it; the QPointer turns null then, so the window is used afterwards only while
  // it is still alive. An Exit asked for during the loop sets gExitPending, and it is carried out
  // here once the command returns.
  QPointer<frmPlaylist> alive(this);
  if (command) {
    s.gPlayerCommand = *command;
    editor_.RunPlayerCommand();
  }
  if (alive && s.gExitPending) {
    s.gExitPending = false;
    Unload();
  }
}

void frmPlaylist::SendTransport(playerrules::Button button) {
  PlaylistState& s = editor_.state;
  // canPlay is passed true. hasNext compares the shown track count with the current track, so 5
  // tracks at track 5 give no Fwd; hasPrev needs a track above 1.
  const std::optional<playerrules::Command> command = playerrules::TransportCommand(
      button, mpPlaylist->PlayState(), true, shownTracks_ > s.gCurrentTrack, s.gCurrentTrack > 1);
  QPointer<frmPlaylist> alive(this);
  if (command) {
    s.gPlayerCommand = *command;
    editor_.RunPlayerCommand();
  }
  if (alive) grdListDetail->setFocus();
}

void frmPlaylist::btnPause_Click() { SendTransport(playerrules::Button::Pause); }
void frmPlaylist::btnStop_Click() { SendTransport(playerrules::Button::Stop); }
void frmPlaylist::btnFwd_Click() { SendTransport(playerrules::Button::Fwd); }
void frmPlaylist::btnRev_Click() { SendTransport(playerrules::Button::Rev); }

void frmPlaylist::btnExit_Click() {
  PlaylistState& s = editor_.state;
  if (!ConfirmDiscard("Do you wish to exit the Playlist Editor without saving the changes?")) return;
  const int state = mpPlaylist->PlayState();
  // The player is stopped unless its state is 0 (Stopped) or Closed.
  if (state != 0 && state != platform::MediaPlayer::Closed) {
    s.gPlayerCommand = {playerrules::Action::Stop, playerrules::Target::Curr};
    editor_.RunPlayerCommand();
  }
  if (s.gPlayerLoopState == playback::LoopState::Active) {
    // A polling loop further down the call chain is ending; it unloads the window.
    s.gExitPending = true;
    return;
  }
  Unload();
}

// A close goes through Exit first, so the unsaved-edit prompt and the player stop apply to it;
// once Unload has run it goes straight through.
void frmPlaylist::closeEvent(QCloseEvent* event) {
  if (!unloaded_) btnExit_Click();
  // Closed once Exit has unloaded it; during playback the Play handler unloads it later.
  CaptionlessWindow::closeEvent(event);
}

void frmPlaylist::btnHelp_Click() { StartHelpPage(editor_.app.decl.gAppPath, "playedit.htm"); }

void frmPlaylist::btnMinimize_Click() { setWindowState(windowState() | Qt::WindowMinimized); }

// The screen pointer is changed and events are pumped before printing so the pressed look is
// drawn; both the success path and the error path set the pointer back to 0 and return the button
// to rest.
void frmPlaylist::btnPrint_Click() {
  using platform::PrintItem;
  skin::Pressed(btnPrint);
  platform::SetScreenPointer(11);
  platform::DoEvents();
  try {
    platform::Printer& printer = platform::Printers();
    PrintListingHead(printer, "Playlist Listing - Tolvan Audio Manager", lblPlaylistDetailTitle->Caption().toStdString(),
                     lblPlaylistName->Caption().toStdString());
    printer.PrintLine({PrintItem::Direct("# of Tracks: " + lblTotalTracks->Caption().toStdString()),
                       PrintItem::Zone("Total Time: " + lblTotalTime->Caption().toStdString())});
    printer.PrintLine({});
    platform::FlexGrid& g = *grdListDetail;
    const int row = g.Row(), col = g.Col();
    g.SetRow(0);
    g.SetCol(0);
    // The selection spans every row and column, so Clip gives the text of the whole grid; Row and
    // Col are restored afterwards.
    g.SetRowSel(g.Rows() - 1);
    g.SetColSel(g.Cols() - 1);
    printer.PrintLine({PrintItem::Direct(g.Clip())});
    g.SetRow(row);
    g.SetCol(col);
    printer.EndDoc();
  } catch (const platform::VbError& failure) {
    platform::SetScreenPointer(0);
    skin::AtRest(btnPrint);
    platform::MsgBox(failure.what(), platform::vbExclamation, "Playlist Not Printed");
    return;
  }
  platform::SetScreenPointer(0);
  skin::AtRest(btnPrint);
}

// ---- Track grid

void frmPlaylist::grdListDetail_MouseMove(int Button, int, int, int Y) {
  PlaylistState& s = editor_.state;
  platform::FlexGrid& g = *grdListDetail;
  // Row under the pointer, worked out as in the drop handler; the tooltip shows that row's column
  // 4.
  const int row = Y / platform::FlexGrid::kRowHeightTwips + g.TopRow();
  if (row >= 0 && row < g.Rows()) g.SetToolTipText(g.TextMatrix(row, 4));
  s.gDragSourceRow = g.MouseRow();
  // A row drag starts only while the player is stopped (state 0) and the left button (1) is held.
  if (mpPlaylist->PlayState() != 0 || Button != 1) return;
  // A row drag; the offscreen platform has no drag and drop to run it.
  if (QGuiApplication::platformName() == "offscreen" || pressRow_ < 0) return;
  // Only vertical movement counts: the pixel distance from Y at the press to Y now is compared
  // with the platform's drag distance.
  const QPoint moved(platform::TwipsToPixels(Y) - platform::TwipsToPixels(pressPos_.y()), 0);
  if (std::abs(moved.x()) < QApplication::startDragDistance()) return;
  // pressRow_ is cleared so one press starts at most one drag; QDrag::exec blocks until the drop
  // ends.
  s.gDragSourceRow = pressRow_;
  pressRow_ = -1;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(kRowDragFormat, QByteArray::number(s.gDragSourceRow));
  drag->setMimeData(data);
  drag->setDragCursor(platform::LoadResPicture(301, platform::ResKind::Cursor), Qt::MoveAction);
  drag->exec(Qt::MoveAction);
}

// Drops on the source row and rows outside the grid are ignored. After the move, every row is
// renumbered and gTrackDurations is rebuilt from column 4, 1-based with index 0 unused and Rows+1
// entries; the current track's row is recoloured and the list bar is reset.
void frmPlaylist::grdListDetail_DragDrop(int dropRow) {
  PlaylistState& s = editor_.state;
  platform::FlexGrid& g = *grdListDetail;
  if (dropRow == s.gDragSourceRow || dropRow < 0 || dropRow >= g.Rows() || s.gDragSourceRow < 0 ||
      s.gDragSourceRow >= g.Rows()) {
    return;
  }
  g.SetRowPosition(s.gDragSourceRow, dropRow);
  s.gTrackDurations.assign(static_cast<std::size_t>(g.Rows()) + 1, 0.0);
  for (int i = 0; i < g.Rows(); ++i) {
    g.SetTextMatrix(i, 0, std::to_string(i + 1) + ".");
    s.gTrackDurations[static_cast<std::size_t>(i) + 1] = editor_.TrackDuration(*mpPlaylist, g.TextMatrix(i, 4));
    ColourTrackRow(g, i, i == s.gCurrentTrack - 1 ? kCurrentTrackColor : skin::kText);
  }
  // The list bar's value becomes DurationsUpTo at the target row, recomputed because the move may
  // change which tracks stand before it.
  s.gPrevTracksSeconds = editor_.DurationsUpTo(s.gTargetRow);
  pbrPlayFile->SetMax(s.gTrackDurations.back());
  pbrPlaylist->SetMax(static_cast<double>(s.gTotalSeconds));
  pbrPlaylist->SetValue(s.gPrevTracksSeconds);
  MarkUnsaved(true);
}

void frmPlaylist::grdListDetail_MouseUp(int Button, int, int X, int Y) {
  PlaylistState& s = editor_.state;
  platform::FlexGrid& g = *grdListDetail;
  pressRow_ = -1;
  s.gTargetRow = g.MouseRow();
  // The row the click aims at decides, also for the right button, which does not make its row
  // current: a right click on an invalid track never loads it.
  const int clicked = s.gTargetRow;
  // Time text of the clicked row; a row outside the grid gives an empty text, and an empty text or
  // the invalid mark "0:00  " sends no command.
  const std::string time = clicked >= 0 && clicked < g.Rows() ? g.TextMatrix(clicked, 2) : std::string();
  const int state = mpPlaylist->PlayState();
  QPointer<frmPlaylist> alive(this);
  if (!time.empty() && time != kInvalidTrackTime) {
    if (const std::optional<playerrules::Command> command = playerrules::ClickCommand(state, Button)) {
      s.gPlayerCommand = *command;
      editor_.RunPlayerCommand();
    }
  }
  // The popup opens only for the right button (2) while the state is 0 or above 2, and only when
  // the window has survived the command and is not unloaded.
  if (alive && !unloaded_ && Button == 2 && (state == 0 || state > 2)) ShowTrackPopup(X, Y);
}

frmPlaylistPopup* frmPlaylist::Popup() const { return popup_.data(); }

// Any open popup is unloaded first, so at most one is open. The new one is placed from the window
// frame's corner, offset by the click point in pixels plus half the popup's width and twice its
// height, and MoveOnScreen adjusts that point.
void frmPlaylist::ShowTrackPopup(int X, int Y) {
  if (popup_) popup_->Unload();
  popup_ = new frmPlaylistPopup(*this);
  popup_->Form_Load();
  const QRect frame = frameGeometry();
  const int left = frame.left() + popup_->width() / 2 + platform::TwipsToPixels(X);
  const int top = frame.top() + 2 * popup_->height() + platform::TwipsToPixels(Y);
  popup_->MoveOnScreen({left, top});
  popup_->show();
  popup_->activateWindow();
}

// A drop with no usable path does nothing. Otherwise the path becomes the track to add and the
// launcher's prefill path, and the target row becomes the row under the drop when that row lies in
// the grid; outside it, gTargetRow keeps its last value for InsertTrackAtRow.
void frmPlaylist::grdListDetail_OLEDragDrop(const QMimeData& Data, int, int Y) {
  PlaylistState& s = editor_.state;
  const std::optional<std::string> path = DroppedPath(Data);
  if (!path) return;
  editor_.app.launcher.gPrefillPath = *path;
  activateWindow();
  s.gTrackToAdd = *path;
  platform::FlexGrid& g = *grdListDetail;
  const int row = Y / platform::FlexGrid::kRowHeightTwips + g.TopRow();
  if (row >= 0 && row < g.Rows()) s.gTargetRow = row;
  editor_.InsertTrackAtRow();
}

// ---- Playlist inventory grid

void frmPlaylist::grdPlaylistInventory_LeaveCell() {
  // Leaving a cell returns it to white with black text, undoing the MouseDown highlight.
  grdPlaylistInventory->SetCellBackColor(kWhite);
  grdPlaylistInventory->SetCellForeColor(0);
}

// Left button only. The clicked cell is highlighted at once; if the user keeps the unsaved edit,
// the highlight is removed and rows matching the open playlist get it back. Otherwise the clicked
// row's path becomes the current playlist and is loaded, and no unsaved edit remains.
void frmPlaylist::grdPlaylistInventory_MouseDown(int Button, int, int, int) {
  if (Button != 1) return;
  platform::FlexGrid& g = *grdPlaylistInventory;
  const std::string& current = editor_.pane.CurrentPlaylistPath();
  g.SetCellBackColor(kNavy);
  g.SetCellForeColor(kWhite);
  if (!ConfirmDiscard("Do you wish to start a new playlist without saving the changes?")) {
    // The highlight goes back to the playlist still open.
    g.SetCellBackColor(kWhite);
    g.SetCellForeColor(0);
    for (int r = 0; r < g.Rows(); ++r) {
      // With no open playlist (empty path) no row is highlighted again.
      if (!current.empty() && g.TextMatrix(r, 1) == current) {
        g.SetRow(r);
        HighlightPlaylistRow(g);
      }
    }
    return;
  }
  editor_.pane.SetCurrentPlaylistPath(g.TextMatrix(g.Row(), 1));
  editor_.LoadPlaylist();
  MarkUnsaved(false);
  SetSaveInitDir();
}

void frmPlaylist::grdPlaylistInventory_MouseMove(int, int, int, int Y) {
  platform::FlexGrid& g = *grdPlaylistInventory;
  const int row = Y / platform::FlexGrid::kRowHeightTwips + g.TopRow();
  // The tooltip shows the path in column 1 of the row under the pointer.
  if (row >= 0 && row < g.Rows()) g.SetToolTipText(g.TextMatrix(row, 1));
}

// ---- Volume

void frmPlaylist::sldPlaylist_Scroll() { ApplySliderVolume(*sldPlaylist, *mpPlaylist); }

// Hands focus back to the track grid after a volume change, as the other controls do.
void frmPlaylist::sldPlaylist_MouseUp() { grdListDetail->setFocus(); }

// ---- Placement

void frmPlaylist::PlaceBesideMainWindow(const QWidget* main) {
  // Runs once: placed_ is set before the checks, so a first call with no main window or screen
  // also prevents any later placement. PlaceBeside works out the position from the main window's
  // frame, this window's size and the screen's available area.
  if (placed_) return;
  placed_ = true;
  if (!main || !main->screen()) return;
  move(platform::PlaceBeside(main->frameGeometry(), frameGeometry().size(), main->screen()->availableGeometry()));
}
