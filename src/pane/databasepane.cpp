// The database pane's controls, its tabs, Update and grid events, the note boxes and the
// drag of the shown file's path out of the description line.
#include "pane/databasepane.h"

#include <QDrag>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <utility>

#include "datafiles/userdb.h"
#include "platform/core/codepage.h"
#include "platform/core/drives.h"
#include "platform/core/fileurl.h"
#include "platform/qt/controls.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "platform/qt/resources.h"
#include "windows/datafilesteps.h"
#include "windows/shareddata.h"
#include "windows/skin.h"

using platform::Label;
using platform::LabelButton;
using platform::Q;
using platform::TextBox;

namespace {

// The views lay their columns out in 7490 twips (the System Inventory's ten columns; the lists'
// 7150 and a scroll bar): the grid is at least as wide, and no wider than its columns need, so
// that no band lies between the columns and the scroll bar.
constexpr int kPaneGridCellsPx = platform::TwipsToPixels(250) + platform::TwipsToPixels(400) +
                                 7 * platform::TwipsToPixels(840) + platform::TwipsToPixels(960);
// The pane's size; the main window places it.
constexpr int kWidth = 648, kHeight = 436;
// The File Detail fields, under the title: the note's on the left, the file's own from
// kFileFieldsLeft.
constexpr int kFieldsTop = 80, kNoteWidth = 230, kFileFieldsLeft = 326;

// One drag starter is shared by every pane, built on first use; SetDragStarter replaces it, and
// while it is empty txtDBDescription_MouseMove runs its own QDrag.
DragStarter& Starter() {
  static DragStarter starter;
  return starter;
}

// Ties a note edit box to the UserDBNote field it edits, as a pointer to member, and to that
// field's width in bytes.
struct NoteBox {
  TextBox* box;
  std::string datafiles::UserDBNote::*field;
  int width;
};

// Built fresh from the controls on each call, in the order Caption, Subject, Project, Keywords,
// Players; Wire, ShownNoteText, TypedNote and NoteFieldWidth all find a box's field by a linear
// search over these five.
std::array<NoteBox, 5> NoteBoxes(const DatabasePaneControls& p) {
  using R = datafiles::UserDBRecord;
  using N = datafiles::UserDBNote;
  return {{{p.txtDBCaption, &N::Caption, static_cast<int>(R::kCaptionWidth)},
           {p.txtDBSubject, &N::Subject, static_cast<int>(R::kSubjectWidth)},
           {p.txtDBProject, &N::Project, static_cast<int>(R::kProjectWidth)},
           {p.txtDBKeywords, &N::Keywords, static_cast<int>(R::kKeywordsWidth)},
           {p.txtDBPlayers, &N::Players, static_cast<int>(R::kPlayersWidth)}}};
}

// A box takes at most its field's bytes: a longer text (typed, pasted or set) is cut at the
// last whole character that fits.
void KeepWithinField(TextBox* box, int width) {
  // The limit counts UTF-8 bytes, not characters. With a width of 10, six two-byte characters make
  // 12 bytes, so the text is cut back to the five characters that fill 10 bytes.
  const QByteArray bytes = box->text().toUtf8();
  if (bytes.size() <= width) return;
  const std::string_view fitted =
      platform::CutToWidth(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           static_cast<std::size_t>(width));
  // setText moves the cursor, so its place is kept first and restored, clamped to the shorter
  // text. The textChanged that setText fires runs this again, but the text now fits and the size
  // check returns at once.
  const int cursor = box->cursorPosition();
  const QString text = Q(fitted);
  box->setText(text);
  box->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

}  // namespace

// Because the starter is a single static, this changes how every pane starts its drags.
void SetDragStarter(DragStarter starter) { Starter() = std::move(starter); }

// reconcile_ is given db.userdb and the host in the initializer list. Wire connects signals of the
// controls that Build creates, so it must run after Build.
DatabasePane::DatabasePane(QWidget* parent, PaneHost& host, platform::MediaPlayer& player, Declarations& decl,
                           DataFileIO& io, const std::string& openFilter)
    : QWidget(parent),
      host_(host),
      player_(player),
      decl_(decl),
      io_(io),
      reconcile_(decl, io, db.userdb, openFilter, host, this) {
  resize(kWidth, kHeight);
  Build();
  Wire();
}

DatabasePane::~DatabasePane() = default;

// Every pane label is parented to the pane and is 20 px high. Example: the status lines sit at 436
// - 42 = 394 and 436 - 20 = 416, so the second ends exactly at the pane's bottom edge.
Label* DatabasePane::PaneLabel(int x, int y, int w, const QString& caption) {
  auto* l = new Label(this, caption);
  l->setGeometry(x, y, w, 20);
  return l;
}

// The order sets the stacking: BuildFileDetailFields raises the cover over the fields, and
// BuildGridAndSearchBox then creates the grid and raises it over the cover.
void DatabasePane::Build() {
  BuildTabs();
  BuildFileDetailFields();
  BuildGridAndSearchBox();
  // Under the File Detail fields, the pane's tallest content.
  lblDBStatus1 = PaneLabel(0, kHeight - 42, kWidth);
  lblDBStatus2 = PaneLabel(0, kHeight - 20, kWidth);
}

// The view tabs on the left, Update, Print and Play on the right; the title and the line under it.
void DatabasePane::BuildTabs() {
  // A table of pointers to members lets one loop create all six buttons and store each one in its
  // own control member. This works because the pane is a DatabasePaneControls.
  struct Tab {
    LabelButton* DatabasePaneControls::*tab;
    const char* caption;
    int x;
  };
  using C = DatabasePaneControls;
  // The buttons are 90 px wide and 94 px apart. The right-hand three start at 648 - 282 = 366, 460
  // and 554, so Play ends at 644.
  static constexpr Tab kTabs[] = {{&C::btnSelInventory, "Inventory", 0},      {&C::btnSelDetail, "Detail", 94},
                                  {&C::btnSelSearch, "Search", 188},          {&C::btnUpdate, "Update", kWidth - 282},
                                  {&C::btnPrint, "Print", kWidth - 188},      {&C::btnPlay, "Play", kWidth - 94}};
  for (const Tab& t : kTabs) {
    auto* b = new LabelButton(this, t.caption);
    b->setGeometry(t.x, 0, 90, 22);
    b->setAlignment(Qt::AlignCenter);
    // A button the view has taken away (its caption emptied) leaves no empty frame behind.
    b->SetBorder(true);
    // The border follows the caption from here on. When btnUpdate_Click empties the Detail,
    // Inventory and Print captions, or SetPlayButton gives Play its empty caption, those buttons
    // lose their frames.
    connect(b, &Label::Change, b, [b] { b->SetBorder(!b->Caption().isEmpty()); });
    this->*t.tab = b;
  }

  // The view title is bold and two points larger than the label's default font; SetTitle fills it.
  lblDBViewTitle = new Label(this);
  lblDBViewTitle->setGeometry(0, 28, kWidth, 22);
  QFont titleFont = lblDBViewTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSize(titleFont.pointSize() + 2);
  lblDBViewTitle->setFont(titleFont);
  // The description is a read-only, frameless text box rather than a label, so its text can be
  // selected and its mouse moves can start the path drag.
  txtDBDescription = new TextBox(this);
  txtDBDescription->setGeometry(0, 52, kWidth, 22);
  txtDBDescription->setReadOnly(true);
  txtDBDescription->setFrame(false);
}

// File Detail: the note on the left (each field's stored value and its edit box), the file's
// own fields on the right. They lie under the cover, the grid above it.
void DatabasePane::BuildFileDetailFields() {
  // Each note field has three controls: a caption label, a label with the stored value, and an
  // edit box one pixel higher in the same place. The boxes start hidden and disabled, so the
  // values show.
  struct NoteRow {
    const char* caption;
    Label* DatabasePaneControls::*captionLabel;
    Label* DatabasePaneControls::*value;
    TextBox* DatabasePaneControls::*box;
  };
  using C = DatabasePaneControls;
  static constexpr NoteRow kNote[] = {{"Caption:", &C::lblDBCaptionLabel, &C::lblDBCaption, &C::txtDBCaption},
                                      {"Subject:", &C::lblDBSubjectLabel, &C::lblDBSubject, &C::txtDBSubject},
                                      {"Project:", &C::lblDBProjectLabel, &C::lblDBProject, &C::txtDBProject},
                                      {"Keywords:", &C::lblDBKeywordsLabel, &C::lblDBKeywords, &C::txtDBKeywords},
                                      {"Players:", &C::lblDBPlayersLabel, &C::lblDBPlayers, &C::txtDBPlayers}};
  // Note rows are 24 px apart: 80, 104, 128, 152, 176. Rallysets therefore lands at y 200.
  int y = kFieldsTop;
  for (const NoteRow& n : kNote) {
    this->*n.captionLabel = PaneLabel(0, y, 80, n.caption);
    this->*n.value = PaneLabel(84, y, kNoteWidth);
    auto* box = new TextBox(this);
    box->setGeometry(84, y - 1, kNoteWidth, 22);
    box->hide();
    box->setEnabled(false);
    this->*n.box = box;
    y += 24;
  }
  // Rallysets wraps inside a fixed 68 px and is aligned to the top, so long lists of presets and
  // groups read downward from its caption.
  lblDBRallysetsLabel = PaneLabel(0, y, 80, "Rallysets:");
  lblDBRallysets = PaneLabel(84, y, kNoteWidth);
  lblDBRallysets->setWordWrap(true);
  lblDBRallysets->setFixedHeight(68);
  lblDBRallysets->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  struct FileField {
    const char* caption;
    Label* DatabasePaneControls::*value;
  };
  // There are fourteen file fields, 22 px apart from y 80; the last one starts at 80 + 13 × 22 =
  // 366. Their values begin at x 326 + 88 = 414 and are 648 - 414 = 234 px wide.
  static constexpr FileField kFile[] = {
      {"File Type:", &C::lblDBFileType}, {"Format:", &C::lblDBFormatVersion}, {"Name:", &C::lblDBName},
      {"Created:", &C::lblDBCreationDate}, {"Engineer:", &C::lblDBEngineer}, {"Copyright:", &C::lblDBCopyright},
      {"Comment:", &C::lblDBComment},    {"Length:", &C::lblDBLength},       {"Channels:", &C::lblDBChannels},
      {"Encoding:", &C::lblDBEncoding},  {"Artist:", &C::lblDBArtist},       {"Album:", &C::lblDBAlbum},
      {"Year:", &C::lblDBYear},          {"Genre:", &C::lblDBGenre}};
  y = kFieldsTop;
  for (const FileField& f : kFile) {
    PaneLabel(kFileFieldsLeft, y, 84, f.caption);
    this->*f.value = PaneLabel(kFileFieldsLeft + 88, y, kWidth - kFileFieldsLeft - 88);
    y += 22;
  }

  // The cover is 14 × 22 + 4 = 312 px tall, from y 80 to 392, just above the first status line at
  // 394. Raising it hides both the note fields and the file fields.
  lblDBFileCover = new Label(this);
  lblDBFileCover->setGeometry(0, kFieldsTop, kWidth, 14 * 22 + 4);
  lblDBFileCover->raise();
}

// A list whose File column widens to its longest shortened path takes more of the pane's width
// rather than a sideways scroll, which would hide its DB and Drv columns.
void DatabasePane::FitGridToColumns() { grdTotals->FitWidthToColumns(kPaneGridCellsPx, kWidth); }

// The views' grid over the cover, and search entry's box.
void DatabasePane::BuildGridAndSearchBox() {
  // The grid starts where the fields do. Its cell area is kPaneGridCellsPx, that is 250 + 400 + 7
  // × 840 + 960 = 7490 twips.
  grdTotals = new platform::FlexGrid(this);
  grdTotals->setGeometry(0, kFieldsTop, kWidth, platform::TwipsToPixels(3375));
  grdTotals->SetCellAreaWidth(kPaneGridCellsPx);
  grdTotals->SetBackColorBkg(skin::kBack);  // beyond the last column and row, the skin
  // Raised above the cover, which was raised in BuildFileDetailFields.
  grdTotals->raise();

  // The search line lies over the top of the grid's area. It is black on white whatever the skin,
  // and stays hidden and disabled until btnSelSearch_Click enters search entry.
  lblDBSearchTextLabel = PaneLabel(0, kFieldsTop + 6, 90, "Search Text:");
  txtDBSearchText = new TextBox(this);
  txtDBSearchText->setGeometry(94, kFieldsTop + 4, kWidth - 94, 24);
  txtDBSearchText->SetBackColor(0xFFFFFF);
  txtDBSearchText->SetForeColor(0);
  lblDBSearchTextLabel->hide();
  lblDBSearchTextLabel->setEnabled(false);
  txtDBSearchText->hide();
  txtDBSearchText->setEnabled(false);
}

void DatabasePane::Wire() {
  // Clicks and the grid's keys that reach the pane while its work lets events run are dropped
  // before the controls see them, so that nothing moves the grid under the work.
  auto* blocker = new platform::InputBlocker(this, [this] { return PaneBusy(); });
  // Play is not in this list, so its clicks still reach the host while the pane is busy.
  for (Label* b : {btnSelInventory, btnSelDetail, btnSelSearch, btnUpdate, btnPrint}) blocker->Watch(b);
  blocker->Watch(grdTotals);

  connect(btnSelInventory, &Label::Click, this, &DatabasePane::btnSelInventory_Click);
  connect(btnSelDetail, &Label::Click, this, &DatabasePane::btnSelDetail_Click);
  connect(btnSelSearch, &Label::Click, this, &DatabasePane::btnSelSearch_Click);
  connect(btnUpdate, &Label::Click, this, &DatabasePane::btnUpdate_Click);
  connect(btnPrint, &Label::Click, this, &DatabasePane::btnPrint_Click);
  // Play goes straight to the host, which decides whether to start or stop.
  connect(btnPlay, &Label::Click, this, [this] { host_.PlayOrStopShownFile(); });
  connect(grdTotals, &platform::FlexGrid::MouseDown, this, &DatabasePane::grdTotals_MouseDown);
  connect(grdTotals, &platform::FlexGrid::MouseMove, this, &DatabasePane::grdTotals_MouseMove);
  connect(grdTotals, &platform::FlexGrid::MouseUp, this, &DatabasePane::grdTotals_MouseUp);

  for (const NoteBox& n : NoteBoxes(*this)) {
    TextBox* box = n.box;
    const int width = n.width;
    // Characters never outnumber bytes: the limit in characters bounds a paste at once.
    box->setMaxLength(width);
    // textChanged fires for typing, pasting and setText alike, so every way text arrives passes
    // through the byte limit.
    connect(box, &QLineEdit::textChanged, box, [box, width] { KeepWithinField(box, width); });
    connect(box, &TextBox::GotFocus, this, [this, box] { txtDBNote_GotFocus(box); });
    connect(box, &TextBox::DblClick, this, [this, box] { txtDBNote_DblClick(box); });
    connect(box, &TextBox::LostFocus, this, [this, box] { txtDBNote_LostFocus(box); });
  }
  connect(txtDBDescription, &TextBox::MouseMove, this, &DatabasePane::txtDBDescription_MouseMove);
}

namespace {

// The enum's value indexes this table directly, so PaneTitle's order must match these six
// captions. The first value shows no title.
const char* TitleCaption(PaneTitle title) {
  static constexpr const char* kCaptions[] = {"", "System Inventory", "Inventory Detail", "Drive Detail",
                                              "File Detail", "Search Inventory"};
  return kCaptions[static_cast<int>(title)];
}

}  // namespace

// Only the three view tabs are touched: every tab except `tab` returns to rest, and `tab` gets the
// given look, such as skin::Pressed or skin::Current. Update, Print and Play are left alone.
void DatabasePane::MarkViewTab(Label* tab, void (*look)(Label*)) {
  for (Label* other : {btnSelSearch, btnSelDetail, btnSelInventory}) {
    if (other != tab) skin::AtRest(other);
  }
  look(tab);
}

// title_ is kept so that ShowInventoryForRescan, RedrawAfterPlaylistChange and the search entry
// can tell which view is showing.
void DatabasePane::SetTitle(PaneTitle title) {
  title_ = title;
  lblDBViewTitle->SetCaption(TitleCaption(title));
}

// The status texts are kept as strings so that btnSelSearch_Click can save them before the search
// line replaces them.
void DatabasePane::SetStatus1(std::string text) {
  status1_ = std::move(text);
  lblDBStatus1->SetCaption(Q(status1_));
}

void DatabasePane::SetStatus2(std::string text) {
  status2_ = std::move(text);
  lblDBStatus2->SetCaption(Q(status2_));
}

// Any "m3u" in the description counts (a case-sensitive substring test). RedrawAfterPlaylistChange
// redraws Inventory Detail only when this flag is set.
void DatabasePane::SetDescription(std::string text) {
  description_ = std::move(text);
  txtDBDescription->setText(Q(description_));
  descriptionNamesPlaylists_ = description_.find("m3u") != std::string::npos;
}

// The tip holds the shown file's path. It is the drag's text source, the key for ShowFileRallysets
// and part of FileOnShow.
void DatabasePane::SetDescriptionTip(std::string path) {
  descriptionTip_ = std::move(path);
  txtDBDescription->setToolTip(Q(descriptionTip_));
}

// shownNote_ keeps the stored values; txtDBNote_LostFocus compares each box against them to colour
// changed fields.
void DatabasePane::ShowNote(datafiles::UserDBNote note) {
  shownNote_ = std::move(note);
  lblDBCaption->SetCaption(Q(shownNote_.Caption));
  lblDBSubject->SetCaption(Q(shownNote_.Subject));
  lblDBProject->SetCaption(Q(shownNote_.Project));
  lblDBKeywords->SetCaption(Q(shownNote_.Keywords));
  lblDBPlayers->SetCaption(Q(shownNote_.Players));
}

// The mode's value indexes the captions, so PaneMode's order must match Update, Cancel, End Edit.
void DatabasePane::SetMode(PaneMode mode) {
  static constexpr const char* kCaptions[] = {"Update", "Cancel", "End Edit"};
  mode_ = mode;
  btnUpdate->SetCaption(kCaptions[static_cast<int>(mode)]);
}

// The state's value picks the caption. The empty caption at the first value also drops the
// button's border through the Change hook in BuildTabs.
void DatabasePane::SetPlayButton(PlayState state) {
  static constexpr const char* kCaptions[] = {"", "Play", "Stop"};
  play_ = state;
  btnPlay->SetCaption(kCaptions[static_cast<int>(state)]);
}

DatabasePane::ShownFile DatabasePane::FileOnShow() const {
  return {db.gCurrentFilePath, descriptionTip_, Q(shownNote_.Caption), Q(shownLength_)};
}

// Play is shown in inverted colours and reads Stop while the file plays.
void DatabasePane::ShowPlaying() {
  btnPlay->SetBackColor(skin::kHighlight);
  btnPlay->SetForeColor(skin::kBack);
  SetStatus1("Playing/previewing file...");
  SetPlayButton(PlayState::Stop);
}

void DatabasePane::ShowPlaybackStopped() { SetStatus1("Playback stopped"); }

// Update and Search are taken away during playback; ShowPlaybackOver brings them back.
void DatabasePane::ShowBusyForPlayback() {
  btnUpdate->setEnabled(false);
  btnUpdate->hide();
  btnSelSearch->setEnabled(false);
  btnSelSearch->hide();
}

// Play is recoloured only if it is still enabled. Outside File Detail there is no shown file to
// play again, so the button is taken away: empty caption, disabled. Update and Search come back in
// every case.
void DatabasePane::ShowPlaybackOver() {
  if (btnPlay->isEnabled()) {
    btnPlay->SetBackColor(skin::kBack);
    btnPlay->SetForeColor(skin::kText);
    if (ShowsFileDetail()) {
      SetPlayButton(PlayState::Play);
      SetStatus1("");
    } else {
      SetPlayButton(PlayState::Away);
      btnPlay->setEnabled(false);
    }
  }
  btnSelSearch->setEnabled(true);
  btnSelSearch->show();
  btnUpdate->setEnabled(true);
  btnUpdate->show();
}

// A stop by the player is reported only when it stopped the file this pane shows.
void DatabasePane::ShowStoppedByPlayer() {
  if (PlaysShownFile()) ShowPlaybackStopped();
}

// The lookup is keyed by the shown path; outside File Detail the Rallysets line is left as it is.
void DatabasePane::ShowFileRallysets(const std::function<std::string(const std::string&)>& rallysets) {
  if (!ShowsFileDetail()) return;
  lblDBRallysets->SetCaption(Q(rallysets(descriptionTip_)));
}

// Search entry is left first. An open note edit is ended through btnUpdate_Click; if the note is
// still being edited afterwards, this returns false and no view changes. Otherwise the pane
// switches to System Inventory, unless it is already there.
bool DatabasePane::ShowInventoryForRescan() {
  if (mode_ == PaneMode::SearchEntry) RestoreDBPaneState();
  if (EditsNote()) {
    btnUpdate_Click();
    if (EditsNote()) return false;
  }
  if (title_ != PaneTitle::SystemInventory) btnSelInventory_Click();
  return true;
}

datafiles::InventoryChange DatabasePane::AddToInventory(const std::string& path) {
  return datafilesteps::AddFileToInventory(decl_.files, path, decl_.gRebuildInventory, [this] { UpdateInventory(); },
                                           db.summary);
}

datafiles::InventoryChange DatabasePane::RemoveFromInventory(const std::string& path, const std::string& shown) {
  return datafilesteps::RemoveFileFromInventory(decl_.files, path, shown, decl_.gRebuildInventory,
                                                [this] { UpdateInventory(); }, db.summary);
}

// System Inventory reloads the summary before it redraws. Inventory Detail is redrawn only when
// its description names playlists; other views are left as they are.
void DatabasePane::RedrawAfterPlaylistChange() {
  if (title_ == PaneTitle::SystemInventory) {
    datafilesteps::LoadInventorySummary(decl_.files, decl_.gRebuildInventory, [this] { UpdateInventory(); },
                                        db.summary);
    ShowSystemInventory();
  } else if (title_ == PaneTitle::InventoryDetail && descriptionNamesPlaylists_) {
    ShowInventoryDetail();
  }
}

void DatabasePane::btnSelInventory_Click() {
  if (PaneBusy()) return;
  MarkViewTab(btnSelInventory, skin::Pressed);
  ShowSystemInventory();
}

// From Inventory or File view the tab goes back to the list recorded in gPrevViewMode. In any
// other view, such as Result, nothing new is shown and only the tab looks change.
void DatabasePane::btnSelDetail_Click() {
  if (PaneBusy()) return;
  MarkViewTab(btnSelDetail, skin::Pressed);
  const DBView view = db.gViewMode;
  if (view == DBView::Detail) {
    ShowInventoryDetail();
  } else if (view == DBView::Drive) {
    ShowDriveDetail();
  } else if (view == DBView::Inventory || view == DBView::File) {
    // Back to the list the user came from.
    if (db.gPrevViewMode == DBView::Drive) {
      ShowDriveDetail();
    } else if (db.gPrevViewMode == DBView::Result) {
      ShowPreviousSearchResult();
    } else {
      ShowInventoryDetail();
    }
  }
  skin::Current(btnSelDetail);
}

// The button does three jobs. In note edit, where btnUpdate_Click captions it "Erase All", it
// clears the note fields. Outside search entry it opens search entry. In search entry it runs the
// search.
void DatabasePane::btnSelSearch_Click() {
  if (PaneBusy()) return;
  if (mode_ == PaneMode::NoteEdit) {
    ClearUserDBFields();
    return;
  }
  if (mode_ != PaneMode::SearchEntry) {
    skin::Current(btnSelSearch);
    SetMode(PaneMode::SearchEntry);
    for (Label* b : {btnSelDetail, btnSelInventory, btnPrint, btnPlay}) {
      b->setEnabled(false);
      b->hide();
    }
    // The title, description and status lines are saved before the search line replaces them, so
    // the pane can put them back when search entry ends.
    savedTitle_ = title_;
    db.gSavedDescription = description_;
    db.gSavedDescriptionTip = descriptionTip_;
    db.gSavedStatus1 = status1_;
    db.gSavedStatus2 = status2_;
    SetTitle(PaneTitle::SearchInventory);
    ShowSearchIncludeLine();
    // The grid is hidden and the cover shown, so neither a list nor the File Detail fields show
    // under the search box.
    grdTotals->SetVisible(false);
    lblDBFileCover->show();
    lblDBSearchTextLabel->setEnabled(true);
    lblDBSearchTextLabel->show();
    txtDBSearchText->setEnabled(true);
    txtDBSearchText->show();
    txtDBSearchText->setFocus();
    return;
  }
  // The pressed look shows before the search; a click that arrives meanwhile finds the pane busy.
  PaneWork work(db);
  skin::Pressed(btnSelSearch);
  // Lets the pressed look paint before the search; PaneWork keeps the pane busy until the end of
  // this scope.
  platform::DoEvents();
  SearchDatabase();
}

// In search entry the button reads Cancel and restores the pane. Otherwise the current view
// decides: Inventory is rebuilt, Detail and Drive lists are redrawn, each with Update shown
// pressed during the work, and File view enters note editing.
void DatabasePane::btnUpdate_Click() {
  if (PaneBusy()) return;
  if (mode_ == PaneMode::SearchEntry) {
    RestoreDBPaneState();
    return;
  }
  const DBView view = db.gViewMode;
  if (view == DBView::Inventory) {
    MarkViewTab(btnSelInventory, skin::Current);
    skin::Pressed(btnUpdate);
    UpdateInventory();
    skin::AtRest(btnUpdate);
  } else if (view == DBView::Detail || view == DBView::Drive) {
    MarkViewTab(btnSelDetail, skin::Current);
    skin::Pressed(btnUpdate);
    if (view == DBView::Detail) {
      ShowInventoryDetail();
    } else {
      ShowDriveDetail();
    }
    skin::AtRest(btnUpdate);
  } else if (view == DBView::File) {
    skin::AtRest(btnSelDetail);
    // The other tabs get empty captions, which also drops their frames. Search becomes "Erase All"
    // for btnSelSearch_Click.
    btnSelSearch->SetCaption("Erase All");
    for (Label* b : {btnSelDetail, btnSelInventory, btnPrint}) {
      b->SetCaption("");
      b->setEnabled(false);
    }
    SetPlayButton(PlayState::Away);
    btnPlay->setEnabled(false);
    ToggleDBEditMode();
  }
}

// The row under the mouse at the press is kept in db.gTargetRow.
void DatabasePane::grdTotals_MouseDown(int, int, int, int) { db.gTargetRow = grdTotals->MouseRow(); }

// Tips appear only in the Detail and Result lists and never on the header row.
void DatabasePane::grdTotals_MouseMove(int, int, int, int Y) {
  platform::FlexGrid& g = *grdTotals;
  const DBView view = db.gViewMode;
  const bool list = view == DBView::Detail || view == DBView::Result;
  if (!list || g.MouseRow() == 0) {
    if (!g.ToolTipText().empty()) g.SetToolTipText("");
    return;
  }
  // Every row is taken as 240 twips high, the header included.
  const int r = Y / platform::FlexGrid::kRowHeightTwips + g.TopRow() - 1;
  const std::string tip = r >= 1 && r < g.Rows() && g.Cols() > 3 ? g.TextMatrix(r, 3) : std::string();
  // The tip is set only when it changes, so a mouse moving within one row leaves the showing tip
  // alone.
  if (tip != g.ToolTipText()) g.SetToolTipText(tip);
}

// MouseRow is negative outside the rows, and then the selection stays as it was. Button 2 is the
// right button.
void DatabasePane::grdTotals_MouseUp(int Button, int, int, int) {
  if (PaneBusy()) return;
  platform::FlexGrid& g = *grdTotals;
  if (g.MouseRow() >= 0) g.SetRow(g.MouseRow());
  const DBView view = db.gViewMode;
  if (view == DBView::Inventory) {
    OnTotalsGridClick();
  } else if (view == DBView::Detail || view == DBView::Result) {
    // The right button plays what it opened; a row that opened nothing leaves the player alone.
    if (OpenListedFile() && Button == 2) host_.PlayOrStopShownFile();
  }
}

// A focused note box shows in the skin's highlight with background-coloured text.
void DatabasePane::txtDBNote_GotFocus(TextBox* box) {
  box->SetBackColor(skin::kHighlight);
  box->SetForeColor(skin::kBack);
}

// A double-click selects the whole text and reapplies the focus colours.
void DatabasePane::txtDBNote_DblClick(TextBox* box) {
  txtDBNote_GotFocus(box);
  box->setSelection(0, static_cast<int>(box->text().size()));
}

// A box whose text differs from the stored note keeps the changed colour after it loses focus.
void DatabasePane::txtDBNote_LostFocus(TextBox* box) {
  box->SetBackColor(skin::kBack);
  box->SetForeColor(box->text() == ShownNoteText(box) ? skin::kText : skin::kChanged);
}

// An unknown box yields an empty string.
QString DatabasePane::ShownNoteText(const TextBox* box) const {
  for (const NoteBox& n : NoteBoxes(*this)) {
    if (n.box == box) return Q(shownNote_.*n.field);
  }
  return {};
}

// Collects the five boxes' texts, as UTF-8, into a new note.
datafiles::UserDBNote DatabasePane::TypedNote() const {
  datafiles::UserDBNote note;
  for (const NoteBox& n : NoteBoxes(*this)) note.*n.field = n.box->text().toStdString();
  return note;
}

// An unknown box yields width 0.
int DatabasePane::NoteFieldWidth(const TextBox* box) const {
  for (const NoteBox& n : NoteBoxes(*this)) {
    if (n.box == box) return n.width;
  }
  return 0;
}

void DatabasePane::txtDBDescription_OLEStartDrag(QMimeData& Data, Qt::DropActions& AllowedEffects) {
  // Another program understands the host's own form of the path. A name that is not UTF-8
  // is no text: it goes as its file URL, which carries its bytes whole.
  const std::string& path = descriptionTip_;
  // An empty host path means the path itself is used. The text goes out as raw bytes under
  // text/plain, and only copying is offered.
  const std::string host = platform::HostPathOf(path);
  std::string text = host.empty() ? path : host;
  if (!host.empty() && !platform::IsUtf8(host)) text = platform::FileUrlOfHostPath(host);
  Data.setData("text/plain", QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  AllowedEffects = Qt::CopyAction;
}

// Outside File Detail the arrow cursor shows and no drag starts. A drag needs the left button (1)
// and a non-empty path.
void DatabasePane::txtDBDescription_MouseMove(int Button, int, int, int) {
  TextBox* box = txtDBDescription;
  if (!ShowsFileDetail()) {
    box->setCursor(Qt::ArrowCursor);
    return;
  }
  box->setCursor(platform::LoadResCursor(skin::kHandIcon));
  if (Button != 1 || descriptionTip_.empty()) return;
  auto* data = new QMimeData;
  Qt::DropActions allowed = Qt::CopyAction;
  txtDBDescription_OLEStartDrag(*data, allowed);
  if (Starter()) {
    Starter()(box, data, allowed);
    return;
  }
  // QDrag takes ownership of the mime data, and exec blocks until the drop ends, with copying as
  // the default action.
  auto* drag = new QDrag(box);
  drag->setMimeData(data);
  drag->exec(allowed, Qt::CopyAction);
}
