/*
 * Qt widgets that act as the program's controls expect: colours come as 0x00BBGGRR numbers,
 * positions go out in twips, and mouse buttons and shift keys as bit masks, with the events
 * handlers react to sent as signals. Colours keeps a widget's back and fore numbers and rewrites
 * its palette on each change; Label, TextBox and CheckBox each own one. ProgressBar paints itself
 * and repaints only the strip a new value crosses. VbTimer runs its QTimer only while enabled with
 * a positive interval, and InputBlocker swallows clicks and keys while its predicate holds.
 */
#include "platform/qt/controls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <charconv>

namespace platform {

QColor VbColor(std::uint32_t bgr) {
  // A system colour (&H80000000 + its index) is the platform's own: &H8000000F the button face.
  if (bgr & 0x80000000u) {
    // Only the low byte is read as the index; any system colour other than 0x0F takes the window
    // colour.
    return QGuiApplication::palette().color((bgr & 0xFF) == 0x0F ? QPalette::Button : QPalette::Window);
  }
  // Red sits in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void PaintWindow(QWidget& window, std::uint32_t backColor, std::optional<std::uint32_t> textColor) {
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, VbColor(backColor));
  if (textColor) pal.setColor(QPalette::WindowText, VbColor(*textColor));
  window.setPalette(pal);
  // Without automatic filling the window colour would not be drawn behind the children.
  window.setAutoFillBackground(true);
}

// "&HFF&" gives 255 and "255" gives 255; text whose start is no number leaves value at 0, and "&H"
// alone falls to the decimal branch and gives 0.
std::uint32_t VbColorNumber(std::string_view text) {
  std::uint32_t value = 0;
  if (text.size() > 2 && (text.substr(0, 2) == "&H" || text.substr(0, 2) == "&h")) {
    text.remove_prefix(2);
    if (!text.empty() && text.back() == '&') text.remove_suffix(1);
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
  } else {
    std::from_chars(text.data(), text.data() + text.size(), value, 10);
  }
  return value;
}

// Each button adds its own bit, so left and right held together give 3.
int VbButton(Qt::MouseButtons buttons) {
  int b = 0;
  if (buttons & Qt::LeftButton) b |= 1;
  if (buttons & Qt::RightButton) b |= 2;
  if (buttons & Qt::MiddleButton) b |= 4;
  return b;
}

int VbShift(Qt::KeyboardModifiers modifiers) {
  int s = 0;
  if (modifiers & Qt::ShiftModifier) s |= 1;
  if (modifiers & Qt::ControlModifier) s |= 2;
  if (modifiers & Qt::AltModifier) s |= 4;
  return s;
}

void Colours::SetBack(std::uint32_t c) {
  back_ = c;
  Apply();
}

void Colours::SetFore(std::uint32_t c) {
  fore_ = c;
  Apply();
}

// Each setter calls this, so the whole palette is rebuilt from the two stored numbers each time.
void Colours::Apply() {
  QPalette pal = owner_->palette();
  for (auto role : {QPalette::Window, QPalette::Button}) pal.setColor(role, VbColor(back_));
  pal.setColor(QPalette::Base, fillsBase_ ? VbColor(back_) : QColor(Qt::white));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, VbColor(fore_));
  owner_->setPalette(pal);
  owner_->setAutoFillBackground(true);
}

QString UpToFirstZero(const QString& text) {
  const qsizetype zero = text.indexOf(QChar(u'\0'));
  return zero < 0 ? text : text.left(zero);
}

std::string_view UpToFirstZero(std::string_view text) { return text.substr(0, text.find('\0')); }

Label::Label(QWidget* parent, const QString& caption)
    : QLabel(UpToFirstZero(caption), parent), colours_(this), caption_(caption) {
  colours_.Apply();
}

void Label::SetCaption(const QString& caption) {
  // The full caption is compared, zero bytes included, so setting the same caption emits no
  // Change.
  if (caption == caption_) return;
  caption_ = caption;
  setText(UpToFirstZero(caption));
  emit Change();
}

ProgressBar::ProgressBar(QWidget* parent, std::uint32_t fillColor, std::uint32_t backColor)
    : QWidget(parent), fill_(VbColor(fillColor)), back_(VbColor(backColor)) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // it paints every pixel itself
}

void ProgressBar::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A maximum below the minimum is raised to it, which leaves an empty range that Filled draws as
  // nothing filled.
  maximum_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, minimum_, maximum_);
  update();
}

void ProgressBar::setValue(int value) {
  value = std::clamp(value, minimum_, maximum_);
  if (value == value_) return;
  const int before = Filled(value_);
  value_ = value;
  const int now = Filled(value_);
  // With the bar 102 pixels wide, range 0..100 and value 30 going to 40, the strip from x 31, 10
  // pixels wide and inside the frame, is repainted.
  if (now != before) update(1 + std::min(before, now), 1, std::abs(now - before), height() - 2);
}

int ProgressBar::Filled(int value) const {
  const int inside = std::max(0, width() - 2);
  const qint64 span = static_cast<qint64>(maximum_) - minimum_;
  // The products are taken in 64 bits, as the inner width times a wide range can pass an int.
  return span <= 0 ? 0 : static_cast<int>(inside * (static_cast<qint64>(value) - minimum_) / span);
}

void ProgressBar::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QRect area = e->rect();
  const int filled = Filled(value_);
  // With WA_OpaquePaintEvent Qt clears nothing first, so both parts are filled, each cut to the
  // rectangle being repainted.
  painter.fillRect(area.intersected(QRect(1, 1, filled, height() - 2)), fill_);
  painter.fillRect(area.intersected(QRect(1 + filled, 1, width() - 2 - filled, height() - 2)), back_);
  // The frame, where the repainted part reaches it.
  if (!QRect(1, 1, width() - 2, height() - 2).contains(area)) {
    painter.setPen(fill_);
    painter.drawRect(0, 0, width() - 1, height() - 1);
  }
}

// Filled depends on the width, so a resize repaints the whole bar.
void ProgressBar::resizeEvent(QResizeEvent*) { update(); }

void Label::SetBorder(bool singleLine) { setFrameStyle(singleLine ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame); }

void Label::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  QPoint p = e->position().toPoint();
  emit MouseDown(VbButton(e->button()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
}

void Label::mouseReleaseEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  emit MouseUp(VbButton(e->button()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
  bool inside = rect().contains(p);
  // Click needs a press on the label, a left-button release inside it, and the label enabled;
  // MouseUp is sent before it.
  if (pressed_ && inside && e->button() == Qt::LeftButton && isEnabled()) {
    pressed_ = false;
    emit Click();
  }
  // Cleared on every release, so a release outside cancels the press.
  pressed_ = false;
}

Button::Button(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
  // Return goes to the focused button itself, not to a default it would make of it.
  setAutoDefault(false);
}

QPushButton* PictureButton(QWidget* parent, const char* tooltip, const QRect& geometry,
                           std::optional<Qt::FocusPolicy> focus) {
  auto* b = new Button(parent);
  b->setToolTip(tooltip);
  b->setGeometry(geometry);
  if (focus) b->setFocusPolicy(*focus);
  return b;
}

void Button::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // The keypad flag is masked off so that Enter on the keypad counts; with any other modifier the
  // key goes to QPushButton.
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A held key clicks once, and the event is accepted either way so no parent window sees it.
    if (!e->isAutoRepeat()) click();
    e->accept();
    return;
  }
  QPushButton::keyPressEvent(e);
}

void Button::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Only a text caption is shortened; a picture button is drawn as the style draws it.
  if (option.icon.isNull() && !option.text.isEmpty()) {
    // Centred and too wide, a caption would show its middle.
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int room = contents.width() - style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, room, Qt::TextShowMnemonic);
  }
  painter.drawControl(QStyle::CE_PushButton, option);
  if (hasFocus()) {
    painter.setPen(QPen(VbColor(kSkinBack), 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-pixel frame inset 3 pixels from the edge, drawn over the style's own button.
    painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
  }
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), colours_(this) {
  colours_.Apply();
  // textChanged fires for setText as well as for typing, which is how Change covers edits by code.
  connect(this, &QLineEdit::textChanged, this, [this] { emit Change(); });
  setMouseTracking(true);
}

void TextBox::SetBytes(const std::string& bytes) {
  bytes_ = bytes;
  shownBytes_ = QString::fromStdString(bytes);
  setText(shownBytes_);
}

// Any text that differs from what SetBytes showed is the user's, so the stored bytes, which need
// not be UTF-8, are handed back only while the text is unchanged.
std::string TextBox::Bytes() const { return text() == shownBytes_ ? bytes_ : text().toStdString(); }

void TextBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  emit GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  emit LostFocus();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  emit DblClick();
}

void TextBox::mouseMoveEvent(QMouseEvent* e) {
  QLineEdit::mouseMoveEvent(e);
  QPoint p = e->position().toPoint();
  // buttons() gives every button held during the move, since a move has no button of its own.
  emit MouseMove(VbButton(e->buttons()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent), colours_(this, false) {
  // fillsBase is false here, so the box's input area stays white whatever back colour is set.
  colours_.SetFore(0);  // a dark tick on the grey box
  colours_.SetBack(0x808080);
  // toggled fires only on a real change, also from setChecked, so SetValue with the current value
  // sends no Click.
  connect(this, &QCheckBox::toggled, this, [this] { emit Click(); });
}

void CheckBox::mouseReleaseEvent(QMouseEvent* e) {
  QCheckBox::mouseReleaseEvent(e);
  QPoint p = e->position().toPoint();
  emit MouseUp(VbButton(e->button()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
}

VbTimer::VbTimer(QObject* parent, int intervalMs) : QObject(parent), interval_(intervalMs) {
  connect(&timer_, &QTimer::timeout, this, [this] { emit Timer(); });
}

void VbTimer::Restart() {
  // A zero or negative interval stops the timer even while it is enabled; start begins a full new
  // interval.
  if (enabled_ && interval_ > 0) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void VbTimer::SetEnabled(bool enabled) {
  // The early return keeps an already enabled timer from being restarted.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void VbTimer::SetInterval(int ms) {
  interval_ = ms;
  Restart();
}

void InputBlocker::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  // Only the children present at this call are watched; any added later are not.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Returning true eats the event, so the watched widget never sees it while blocked_ holds.
      return blocked_();
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace platform
