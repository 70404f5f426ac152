#include "platform/qt/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace platform {
namespace {

// The window the last modal window gave the keyboard back to, until the window system tells of
// an activation (of it, or of any other window).
QPointer<QWidget> gHandedTo;

void RememberHandedTo(QWidget* window) {
  static QPointer<QCoreApplication> watching;
  if (watching != qApp) {
    watching = qApp;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focused) {
      if (focused) gHandedTo.clear();
    });
  }
  gHandedTo = window;
}

// Watches one showing of a dialog and, as it hides, activates the window it opened over.
class KeyboardHandBack : public QObject {
 public:
  explicit KeyboardHandBack(QDialog& dialog) : dialog_(&dialog), opener_(KeyboardWindow()) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A hide the window system makes (a minimized dialog) is not a close.
    if (watched == dialog_ && event->type() == QEvent::Hide && !event->spontaneous()) HandBack();
    return QObject::eventFilter(watched, event);
  }

 private:
  void HandBack() {
    QWidget* to = opener_;
    // A popup that opened the dialog ended as it lost the keyboard to it.
    if (!to || to == dialog_ || !to->isVisible()) {
      to = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
    }
    if (!to || !to->isVisible()) return;
    to->activateWindow();
    RememberHandedTo(to);
  }

  QPointer<QDialog> dialog_;
  QPointer<QWidget> opener_;
};

}  // namespace

int RunModal(QDialog& dialog) {
  KeyboardHandBack handBack(dialog);
  return dialog.exec();
}

QWidget* KeyboardWindow() {
  // With a modal window up, only it can open another (also before its activation has arrived).
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (gHandedTo && gHandedTo->isVisible()) return gHandedTo;
  return nullptr;
}

#if QT_CONFIG(xcb)
namespace {

// The program's connection to the X server; null on another window system.
xcb_connection_t* XConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace
#endif

bool KeyboardUnheld() {
#if QT_CONFIG(xcb)
  if (xcb_connection_t* connection = XConnection()) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply) return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return true;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
      if (screens.data->root == focus) return true;
    }
    return false;
  }
#endif
  return QGuiApplication::focusWindow() == nullptr;
}

void TakeUnheldKeyboard(QWidget& window) {
  if (!KeyboardUnheld()) return;
#if QT_CONFIG(xcb)
  if (xcb_connection_t* connection = XConnection()) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.window()->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
    return;
  }
#endif
  window.activateWindow();
}

}  // namespace platform
