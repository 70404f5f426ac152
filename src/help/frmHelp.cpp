/*
 * Builds a fixed-size help window laid out in twips: picture buttons for back, forward, index,
 * print and exit, a title label, and a HelpBrowser that shows the pages. The constructor creates
 * and wires the widgets, and Form_Load, which needs them, then sets the pictures and opens the
 * first page. State shared with the rest of the program lives in Helpdeclarations(): the help
 * folder, the command line, the current URL and a first-load flag. Back and Forward enable each
 * other as the browser moves, and any page completed after the first enables Back.
 */
#include "help/frmHelp.h"

#include "help/helpdeclarations.h"
#include "windows/skin.h"
#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "platform/qt/resources.h"
#include "platform/qt/screenfit.h"

// The viewer's pictures live in a static library, whose resources need this call.
static void InitHelpPictures() { Q_INIT_RESOURCE(help); }

namespace {

using platform::PictureButton;
using platform::PlaceInTwips;
using platform::TwipsRect;
using platform::TwipsToPixels;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0;

}  // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent) {
  InitHelpPictures();
  setWindowTitle("Help! - Tolvan Audio Manager");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // Both sides are converted from twips to pixels, and the window cannot be resized.
  setFixedSize(TwipsToPixels(9840), TwipsToPixels(8550));
  platform::PaintWindow(*this, skin::kFormGrey);
  // Taken before setFont below changes the window's face, so the browser can get the normal font
  // back.
  const QFont pageFont = font();
  // The window is laid out for an 8-point face; the pages keep the normal one.
  QFont face = font();
  face.setPointSizeF(8.25);
  setFont(face);

  btnBack = PictureButton(this, "Back", TwipsRect(120, 120, 1095, 375));
  btnFwd = PictureButton(this, "Forward", TwipsRect(1200, 120, 1095, 375));
  btnIndex = PictureButton(this, "Disply Help index", TwipsRect(2400, 120, 1215, 375));

  lblHelpTitleLabel = new platform::Label(this, "Title:");
  lblHelpTitleLabel->SetBackColor(skin::kFormGrey);
  lblHelpTitleLabel->SetForeColor(kBlack);
  QFont bold = lblHelpTitleLabel->font();
  bold.setBold(true);
  lblHelpTitleLabel->setFont(bold);
  PlaceInTwips(lblHelpTitleLabel, 3720, 195, 495, 255);

  lblHelpTitle = new platform::Label(this);
  lblHelpTitle->setTextFormat(Qt::PlainText);  // a page's title is text, never markup
  lblHelpTitle->SetBackColor(kWhite);
  lblHelpTitle->SetForeColor(kBlack);
  lblHelpTitle->setIndent(3);
  PlaceInTwips(lblHelpTitle, 4200, 150, 4575, 270);

  btnPrint = PictureButton(this, "Print", TwipsRect(8880, 120, 855, 375));

  wbrHelpScreen = new help::HelpBrowser(this);
  wbrHelpScreen->setFont(pageFont);
  // With click focus only, the browser stays out of the tab order set below.
  wbrHelpScreen->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  PlaceInTwips(wbrHelpScreen, 120, 600, 9615, 7395);

  btnExit = PictureButton(this, "Exit Help", TwipsRect(9000, 8100, 735, 375));

  // The tab order runs Back, Forward, Index, Print, Exit.
  setTabOrder(btnBack, btnFwd);
  setTabOrder(btnFwd, btnIndex);
  setTabOrder(btnIndex, btnPrint);
  setTabOrder(btnPrint, btnExit);

  connect(btnBack, &QPushButton::clicked, this, &frmHelp::btnBack_Click);
  connect(btnFwd, &QPushButton::clicked, this, &frmHelp::btnFwd_Click);
  connect(btnIndex, &QPushButton::clicked, this, &frmHelp::btnIndex_Click);
  connect(btnPrint, &QPushButton::clicked, this, &frmHelp::btnPrint_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmHelp::btnExit_Click);
  connect(wbrHelpScreen, &help::HelpBrowser::DownloadComplete, this, &frmHelp::wbrHelpScreen_DownloadComplete);
  connect(wbrHelpScreen, &help::HelpBrowser::TitleChange, this, &frmHelp::wbrHelpScreen_TitleChange);
  // The browser's own back and forward requests go through the same handlers as the buttons, so
  // the buttons' states stay in step.
  connect(wbrHelpScreen, &help::HelpBrowser::BackRequested, this, &frmHelp::btnBack_Click);
  connect(wbrHelpScreen, &help::HelpBrowser::ForwardRequested, this, &frmHelp::btnFwd_Click);
  platform::FitOnScreen(*this);
}

void frmHelp::Form_Load() {
  HelpDeclarations& h = Helpdeclarations();
  setWindowIcon(platform::LoadResIcon(214));
  platform::SetButtonPicture(btnBack, 149, platform::ResKind::Bitmap, 150, 6);
  platform::SetButtonPicture(btnFwd, 151, platform::ResKind::Bitmap, 152, 6);
  platform::SetButtonPicture(btnIndex, 153, platform::ResKind::Bitmap, 0, 6);
  platform::SetButtonPicture(btnPrint, 154, platform::ResKind::Bitmap, 0, 6);
  platform::SetButtonPicture(btnExit, 116, platform::ResKind::Bitmap, 0, 6);
  // There is no history yet, so neither direction is possible.
  btnBack->setEnabled(false);
  btnFwd->setEnabled(false);
  // Set before Navigate so the completion of this first page does not enable Back.
  h.gHelpFirstLoad = true;
  wbrHelpScreen->SetHelpFolder(h.gHelpPath);
  // The start page is the help folder followed by the command line text.
  h.gHelpURL = h.gHelpPath + h.gCommandLine;
  wbrHelpScreen->Navigate(h.gHelpURL);
}

void frmHelp::wbrHelpScreen_DownloadComplete() {
  HelpDeclarations& h = Helpdeclarations();
  // The first completion only clears the flag and leaves Back disabled.
  if (h.gHelpFirstLoad) {
    h.gHelpFirstLoad = false;
    return;
  }
  // Any later completed page leaves a page to go back to.
  btnBack->setEnabled(true);
}

void frmHelp::wbrHelpScreen_TitleChange(const QString& text) { lblHelpTitle->SetCaption(text); }

void frmHelp::btnBack_Click() {
  wbrHelpScreen->setFocus();
  // If the browser moved back, a forward step becomes possible; if it could not, Back is disabled
  // and Forward keeps its state.
  if (wbrHelpScreen->GoBack()) {
    btnFwd->setEnabled(true);
  } else {
    btnBack->setEnabled(false);
  }
}

void frmHelp::btnFwd_Click() {
  wbrHelpScreen->setFocus();
  // This mirrors btnBack_Click: a successful step enables Back, and a failed one disables Forward.
  if (wbrHelpScreen->GoForward()) {
    btnBack->setEnabled(true);
  } else {
    btnFwd->setEnabled(false);
  }
}

void frmHelp::btnIndex_Click() {
  wbrHelpScreen->setFocus();
  wbrHelpScreen->Navigate(Helpdeclarations().gHelpPath + "index.htm");
  // Opening the index adds a page behind it, so Back becomes possible.
  btnBack->setEnabled(true);
}

void frmHelp::btnPrint_Click() {
  wbrHelpScreen->setFocus();
  try {
    wbrHelpScreen->PrintPage();
  } catch (const platform::VbError& failure) {
    platform::MsgBox(failure.what(), platform::vbExclamation, "Help Page Not Printed");
  }
}

void frmHelp::btnExit_Click() { close(); }
