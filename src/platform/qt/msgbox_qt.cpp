#include "platform/qt/msgbox_qt.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "platform/qt/eventpump.h"
#include "platform/qt/modal.h"
#include "platform/qt/popupwindow.h"

namespace platform {
namespace {

// The program builds its breaks from LF CR, CR LF or a lone character: each is one break.
QString DisplayText(std::string_view text) {
  QString in = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    QChar c = in[i];
    if (c == '\n' || c == '\r') {
      if (i + 1 < in.size() && (in[i + 1] == '\n' || in[i + 1] == '\r') && in[i + 1] != c) ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

// The lines of `text` broken to at most `width` pixels: between words where they allow it, and
// anywhere in a word too long for a line, as a path is, which the box's own wrapping would cut.
QString WrapToWidth(const QString& text, const QFont& font, int width) {
  QStringList lines;
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (const QString& paragraph : text.split('\n')) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      QString part = paragraph.mid(line.textStart(), line.textLength());
      // The blank a break was made at goes with it; the paragraph's own end stays as written.
      if (line.textStart() + line.textLength() < paragraph.size()) {
        while (part.endsWith(' ')) part.chop(1);
      }
      lines << part;
    }
    layout.endLayout();
  }
  return lines.join('\n');
}

// How much of the box's width is not its text's: margins, the icon and the space beside it.
int BesideText(QMessageBox& box, QLabel* label) {
  QLayout* layout = box.layout();
  if (!label || !layout) return 0;
  // A line wider than any row of buttons, so that the text's column sets the width.
  label->setWordWrap(false);
  label->setText(QString(80, QLatin1Char('x')));
  layout->invalidate();
  const int beside = layout->totalMinimumSize().width() - label->minimumSizeHint().width();
  label->setWordWrap(true);
  return std::max(0, beside);
}

}  // namespace

int QtMessageBoxes::Show(std::string_view text, int style, std::string_view title) {
  QMessageBox box(DialogParent());
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // As wide as the box lets its text grow before it wraps words itself (half the screen, at
  // most 500 pixels, icon and margins included): a longer line stays whole on the screen.
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  const QScreen* screen = box.screen();
  const int room = std::min(500, (screen ? screen->availableGeometry().width() : 1000) / 2) - BesideText(box, label);
  box.setText(WrapToWidth(DisplayText(text), label ? label->font() : box.font(), room));
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  switch (style & 7) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
      choices = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
  }
  for (const auto& c : choices) box.addButton(c.button);
  std::size_t defaultIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
  if (defaultIndex < choices.size()) box.setDefaultButton(choices[defaultIndex].button);
  // The box answers the user, not a busy pointer left by the work around it.
  int pointer = ScreenPointer();
  SetScreenPointer(0);
  RunModal(box);
  SetScreenPointer(pointer);
  QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const auto& c : choices) {
    if (c.button == pressed) return c.answer;
  }
  // Closed by Escape or the close box: the Cancel or No answer where there is one.
  for (const auto& c : choices) {
    if (c.answer == vbCancel) return vbCancel;
  }
  for (const auto& c : choices) {
    if (c.answer == vbNo) return vbNo;
  }
  return choices.front().answer;
}

}  // namespace platform
