#pragma once

class QDialog;

namespace platform {

// Shows `dialog` modally and returns its result. As it hides, the window that had the
// keyboard when it opened gets it back (the dialog's own window where that one has gone
// meanwhile): without a window manager nobody else gives it back, and the function keys of
// the main window would go nowhere until a click.
int RunModal(QDialog& dialog);

}  // namespace platform
