#include "platform/qt/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace platform {
namespace {

// Watches one showing of a dialog and, as it hides, activates the window it opened over.
class KeyboardHandBack : public QObject {
 public:
  explicit KeyboardHandBack(QDialog& dialog) : dialog_(&dialog), opener_(Opener()) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A hide the window system makes (a minimized dialog) is not a close.
    if (watched == dialog_ && event->type() == QEvent::Hide && !event->spontaneous()) HandBack();
    return QObject::eventFilter(watched, event);
  }

 private:
  // With a modal window up, only it can open another (also before its activation has arrived).
  static QWidget* Opener() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
  }

  void HandBack() {
    QWidget* to = opener_;
    // A popup that opened the dialog ended as it lost the keyboard to it.
    if (!to || to == dialog_ || !to->isVisible()) {
      to = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
    }
    if (to && to->isVisible()) to->activateWindow();
  }

  QPointer<QDialog> dialog_;
  QPointer<QWidget> opener_;
};

}  // namespace

int RunModal(QDialog& dialog) {
  KeyboardHandBack handBack(dialog);
  return dialog.exec();
}

}  // namespace platform
