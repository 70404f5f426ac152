#pragma once

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A UTF-8 text of the program as a Qt string.
inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Colour numbers as the program writes them: 0x00BBGGRR, also in the text form "&H473D01".
QColor VbColor(std::uint32_t bgr);
std::uint32_t VbColorNumber(std::string_view text);
constexpr std::uint32_t RGB(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

// The skin's back and text colours, which a control has until the program gives it others.
inline constexpr std::uint32_t kSkinBack = 0x473D01;
inline constexpr std::uint32_t kSkinText = 0xDCC281;

// A window's back colour, filled behind its children, and the text colour of its labels when
// it sets one.
void PaintWindow(QWidget& window, std::uint32_t backColor, std::optional<std::uint32_t> textColor = std::nullopt);

// 15 twips to the pixel (96 dots per inch), the measure the program gives sizes in.
constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
// The pixels a control laid out in twips takes.
inline QRect TwipsRect(int left, int top, int width, int height) {
  return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}
inline void PlaceInTwips(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(TwipsRect(left, top, width, height));
}

// Mouse buttons and shift state as the program's handlers receive them.
int VbButton(Qt::MouseButtons buttons);
int VbShift(Qt::KeyboardModifiers modifiers);

// Back and fore colour of a widget, kept as colour numbers the handlers can compare.
class Colours {
 public:
  // `fillsBase`: the back colour also fills the widget's input area (a text box does; a check
  // box keeps its box white so that its tick reads on any back colour).
  explicit Colours(QWidget* owner, bool fillsBase = true) : owner_(owner), fillsBase_(fillsBase) {}
  std::uint32_t back() const { return back_; }
  std::uint32_t fore() const { return fore_; }
  void SetBack(std::uint32_t c);
  void SetFore(std::uint32_t c);
  void Apply();

 private:
  QWidget* owner_;
  bool fillsBase_;
  std::uint32_t back_ = kSkinBack;
  std::uint32_t fore_ = kSkinText;
};

// The part of a text the platform's controls draw: up to its first zero byte (texts from
// audio headers come padded with them).
QString UpToFirstZero(const QString& text);
std::string_view UpToFirstZero(std::string_view text);

// A label; its caption, colours and border are what the program sets. The caption is kept
// as set; what shows is the caption up to its first zero byte.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr, const QString& caption = {});
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  std::uint32_t BackColor() const { return colours_.back(); }
  std::uint32_t ForeColor() const { return colours_.fore(); }
  void SetBackColor(std::uint32_t c) { colours_.SetBack(c); }
  void SetForeColor(std::uint32_t c) { colours_.SetFore(c); }
  void SetBorder(bool singleLine);

 signals:
  void Change();  // the caption changed, by the user's action or by code
  void Click();
  void MouseDown(int button, int shift, int xTwips, int yTwips);
  void MouseUp(int button, int shift, int xTwips, int yTwips);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Colours colours_;
  QString caption_;
  bool pressed_ = false;
};

// A label used as a button: the same label, which also takes a custom pointer.
using LabelButton = Label;

// A progress bar, flat in two colours (its frame and filled part, and its empty part), with a
// progress bar's value and range. A new value repaints only the pixels it fills or empties:
// a bar that follows a playing file moves many times a second for as long as it plays.
class ProgressBar : public QWidget {
 public:
  explicit ProgressBar(QWidget* parent, std::uint32_t fillColor, std::uint32_t backColor);
  void setRange(int minimum, int maximum);
  void setMaximum(int maximum) { setRange(minimum_, maximum); }
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  // Held within the range.
  void setValue(int value);
  int value() const { return value_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The pixels filled inside the frame at `value`.
  int Filled(int value) const;

  QColor fill_;
  QColor back_;
  int minimum_ = 0;
  int maximum_ = 100;
  int value_ = 0;
};

// A push button of the program's windows, with a caption or a picture. Return and Enter press
// it while it has the focus, as Space does, in any window; a dialog's Return elsewhere goes to
// the dialog's default button. It shows the focus by a frame in the skin's colour, and a
// caption too wide for it by its start, cut short with an ellipsis.
class Button : public QPushButton {
  Q_OBJECT
 public:
  explicit Button(QWidget* parent = nullptr, const QString& caption = {});

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

// A button that shows a picture (SetButtonPicture gives it) and tells what it does in its tip,
// at `geometry` in pixels. A window whose picture buttons take the keyboard focus otherwise
// than the platform's buttons do gives `focus`.
QPushButton* PictureButton(QWidget* parent, const char* tooltip, const QRect& geometry,
                           std::optional<Qt::FocusPolicy> focus = std::nullopt);

// A text box whose Change fires for edits by code too, and which reports focus, double
// clicks and mouse moves to the program's handlers.
class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent = nullptr);
  std::uint32_t BackColor() const { return colours_.back(); }
  std::uint32_t ForeColor() const { return colours_.fore(); }
  void SetBackColor(std::uint32_t c) { colours_.SetBack(c); }
  void SetForeColor(std::uint32_t c) { colours_.SetFore(c); }
  // A text of the program's own bytes, a path say, which need not be UTF-8: shown as well as
  // the box can show it, and given back by Bytes() whole until the user changes it; from then
  // on Bytes() is what the box holds.
  void SetBytes(const std::string& bytes);
  std::string Bytes() const;

 signals:
  void Change();
  void GotFocus();
  void LostFocus();
  void DblClick();
  void MouseMove(int button, int shift, int xTwips, int yTwips);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  Colours colours_;
  std::string bytes_;
  QString shownBytes_;
};

// A check box with a value of 0 or 1 whose Click fires whenever the value changes, also when
// code sets it.
class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent = nullptr);
  int Value() const { return isChecked() ? 1 : 0; }
  void SetValue(int value) { setChecked(value != 0); }
  std::uint32_t BackColor() const { return colours_.back(); }
  void SetBackColor(std::uint32_t c) { colours_.SetBack(c); }

 signals:
  void Click();
  void MouseUp(int button, int shift, int xTwips, int yTwips);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Colours colours_;
};

// A timer with the platform's meaning: it fires every Interval ms while Enabled. Enabling an
// enabled timer does not restart it; setting the interval of an enabled timer does.
class VbTimer : public QObject {
  Q_OBJECT
 public:
  explicit VbTimer(QObject* parent = nullptr, int intervalMs = 0);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int ms);

 signals:
  void Timer();

 private:
  void Restart();

  QTimer timer_;
  bool enabled_ = false;
  int interval_ = 0;
};

// Drops the user's clicks and keys on the widgets it watches while `blocked()` holds: work that
// lets events run keeps its controls from being changed under it.
class InputBlocker : public QObject {
 public:
  InputBlocker(QObject* parent, std::function<bool()> blocked) : QObject(parent), blocked_(std::move(blocked)) {}
  // Watches `widget` and every widget inside it.
  void Watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> blocked_;
};

}  // namespace platform
