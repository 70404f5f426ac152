#include "platform/qt/msgbox_qt.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "platform/qt/eventpump.h"
#include "platform/qt/modal.h"
#include "platform/qt/popupwindow.h"
#include "platform/qt/screenfit.h"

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
  return std::max(0, beside);
}

// A message box as wide as its text's longest line and no larger than the area its screen
// leaves to windows: a line wider than that area is broken, between words where it can be; a
// text taller than that area scrolls. The text comes broken already, and the box keeps to that
// size whenever the message box would size itself anew (it would break lines at half the
// screen, raggedly between the program's own breaks).
class FittedMessageBox : public QMessageBox {
 public:
  explicit FittedMessageBox(QWidget* parent) : QMessageBox(parent) {
    label_ = findChild<QLabel*>("qt_msgbox_label");
  }

  void SetFittedText(const QString& text) {
    const QRect room = Room();
    const int width = room.width() - BesideText(*this, label_);
    setText(WrapToWidth(text, label_ ? label_->font() : font(), std::max(1, width)));
    if (label_) label_->setWordWrap(false);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    Fit();
  }
  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible()) Fit();
    return handled;
  }

 private:
  // The area the box may take, its frame left out.
  QRect Room() const {
    const QScreen* s = screen();
    const QRect available = s ? s->availableGeometry() : QRect(0, 0, 1000, 800);
    return available.marginsRemoved(WindowFrame(*this));
  }

  void Fit() {
    if (fitting_ || !label_ || !layout()) return;
    fitting_ = true;
    label_->setWordWrap(false);
    const QSize text = label_->sizeHint();
    label_->setMinimumSize(text);
    layout()->activate();
    QSize want = layout()->totalMinimumSize();
    const QSize most = Room().size();
    if (want.height() > most.height()) {
      if (!scroll_) {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(false);
        layout()->replaceWidget(label_, scroll_);
        scroll_->setWidget(label_);
      }
      label_->resize(text);
      const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      scroll_->setFixedSize(text.width() + bar, std::max(1, most.height() - (want.height() - text.height())));
      layout()->activate();
      want = layout()->totalMinimumSize();
    }
    want = want.boundedTo(most);
    if (size() != want || minimumSize() != want || maximumSize() != want) setFixedSize(want);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    fitting_ = false;
  }

  QLabel* label_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  bool fitting_ = false;
};

}  // namespace

int QtMessageBoxes::Show(std::string_view text, int style, std::string_view title) {
  FittedMessageBox box(DialogParent());
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  box.SetFittedText(DisplayText(text));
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
  KeepOnScreen(box);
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
