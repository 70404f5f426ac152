#include "platform/qt/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>

namespace platform {

QSize FittedSize(QSize design, QMargins frame, const QRect& room, int scrollBar, QSize minimum) {
  const QSize inside = room.size().shrunkBy(frame);
  bool across = design.width() > inside.width();
  bool down = design.height() > inside.height();
  // A scroll bar one way takes room the other way.
  if (across && !down) down = design.height() + scrollBar > inside.height();
  if (down && !across) across = design.width() + scrollBar > inside.width();
  const QSize fitted(across ? inside.width() : design.width() + (down ? scrollBar : 0),
                     down ? inside.height() : design.height() + (across ? scrollBar : 0));
  return fitted.expandedTo(minimum);
}

QPoint KeptInside(QPoint wanted, QSize size, const QRect& room) {
  const int x = std::max(room.left(), std::min(wanted.x(), room.left() + room.width() - size.width()));
  const int y = std::max(room.top(), std::min(wanted.y(), room.top() + room.height() - size.height()));
  return {x, y};
}

QPoint PlaceBeside(const QRect& other, QSize size, const QRect& room) {
  const int w = size.width(), h = size.height();
  const int right = other.left() + other.width(), below = other.top() + other.height();
  auto covered = [&](QPoint at) {
    const QRect both = QRect(at, size).intersected(other);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
  };
  for (const QPoint beside : {QPoint(right, other.top()), QPoint(other.left(), below), QPoint(other.left() - w, other.top()),
                              QPoint(other.left(), other.top() - h)}) {
    const QPoint at = KeptInside(beside, size, room);
    if (covered(at) == 0) return at;
  }
  // The covered area is least where an edge meets an edge of `other` or of the room, along
  // each axis on its own; of places that cover as little, the screen's far corner comes first.
  const std::array<int, 4> xs = {room.left() + room.width() - w, right, other.left() - w, room.left()};
  const std::array<int, 4> ys = {room.top() + room.height() - h, below, other.top() - h, room.top()};
  QPoint best;
  qint64 least = std::numeric_limits<qint64>::max();
  for (int x : xs) {
    for (int y : ys) {
      const QPoint at = KeptInside({x, y}, size, room);
      if (covered(at) < least) {
        least = covered(at);
        best = at;
      }
    }
  }
  return best;
}

namespace {

QMargins Between(const QRect& inside, const QRect& outer) {
  return {inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
          outer.bottom() - inside.bottom()};
}

bool Frameless(const QWidget& w) {
  return w.windowFlags().testFlag(Qt::FramelessWindowHint) || w.windowType() == Qt::Popup;
}

// What the window manager puts around the window; before it has framed the window, what it
// put around another of the program's framed windows.
QMargins FrameOf(const QWidget& window) {
  if (Frameless(window)) return {};
  if (window.frameGeometry() != window.geometry()) return Between(window.geometry(), window.frameGeometry());
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || Frameless(*other)) continue;
    if (other->frameGeometry() != other->geometry()) return Between(other->geometry(), other->frameGeometry());
  }
  return {};
}

QScreen* ScreenOf(const QWidget& window) {
  if (QScreen* s = QGuiApplication::screenAt(window.frameGeometry().center())) return s;
  if (const QWidget* owner = window.parentWidget()) return owner->screen();
  return window.screen();
}

// How long after a showing the window manager may still frame the window, and how often the
// frame is looked for meanwhile.
constexpr int kFramingMs = 2000;
constexpr int kFramingLookMs = 50;

class ScreenFitter : public QObject {
 public:
  ScreenFitter(QWidget& window, bool scrolls) : QObject(&window), window_(window) {
    setObjectName("screenfit");
    window.installEventFilter(this);
    framing_.setInterval(kFramingLookMs);
    connect(&framing_, &QTimer::timeout, this, &ScreenFitter::LookForFrame);
    if (!scrolls) return;
    design_ = window.size();
    scroll_ = new QScrollArea(&window);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setObjectName("controls");
    content_->setAutoFillBackground(true);
    content_->setFixedSize(design_);
    const QObjectList children = window.children();  // a copy: each move takes one away
    for (QObject* child : children) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w == scroll_ || w->isWindow()) continue;
      // A new parent hides a widget: those the window did not hide show again.
      const bool hidden = w->isHidden();
      w->setParent(content_);
      w->setVisible(!hidden);
    }
    scroll_->setWidget(content_);
    scroll_->setGeometry(window.rect());
  }

  QWidget* Controls() const { return content_ ? content_ : &window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    switch (event->type()) {
      case QEvent::Polish:
        // Placed before it is shown where it can be: moved while being shown, a window may
        // reach the window manager after it was placed, and then believe itself elsewhere. A
        // dialog places itself over its owner only when shown.
        if (!window_.isVisible() && !qobject_cast<QDialog*>(&window_)) Fit();
        break;
      case QEvent::Show:
        // Where the window puts itself when shown (a dialog centres itself over its owner),
        // then fitted.
        static_cast<QObject&>(window_).event(event);
        Fit();
        // Until the window manager has framed the window, its frame was a guess.
        if (!Frameless(window_) && frame_.isNull()) {
          framingSince_.start();
          framing_.start();
        }
        return true;
      case QEvent::Resize:
        if (scroll_) scroll_->setGeometry(window_.rect());
        break;
      default: break;
    }
    return false;
  }

 private:
  void Fit() {
    const QScreen* screen = ScreenOf(window_);
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    frame_ = FrameOf(window_);
    const QPoint centre = window_.geometry().center();
    QSize size;
    if (scroll_) {
      const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_->verticalScrollBar());
      size = FittedSize(design_, frame_, room, bar);
      window_.setFixedSize(size);
    } else {
      size = FittedSize(window_.size(), frame_, room, 0, window_.minimumSize());
      window_.resize(size);
    }
    // A window shrunk stays centred where it was put (a dialog over its owner).
    const QPoint wanted = window_.pos() + (centre - window_.geometry().center());
    const QPoint at = KeptInside(wanted, size.grownBy(frame_), room);
    if (at != window_.pos()) window_.move(at);
  }

  void LookForFrame() {
    const bool framed = !FrameOf(window_).isNull();
    if (framed || framingSince_.hasExpired(kFramingMs) || !window_.isVisible()) framing_.stop();
    if (framed) Fit();
  }

  QWidget& window_;
  QTimer framing_;
  QElapsedTimer framingSince_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QSize design_;
  QMargins frame_;
};

ScreenFitter* FitterOf(QWidget& window) {
  return window.findChild<ScreenFitter*>("screenfit", Qt::FindDirectChildrenOnly);
}

}  // namespace

QWidget* FitOnScreen(QWidget& window) {
  if (ScreenFitter* fitter = FitterOf(window)) return fitter->Controls();
  return (new ScreenFitter(window, true))->Controls();
}

void KeepOnScreen(QWidget& window) {
  if (!FitterOf(window)) new ScreenFitter(window, false);
}

QMargins WindowFrame(const QWidget& window) { return FrameOf(window); }

QWidget* ControlsOf(QWidget& window) {
  ScreenFitter* fitter = FitterOf(window);
  return fitter ? fitter->Controls() : &window;
}

}  // namespace platform
