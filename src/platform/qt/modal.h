#pragma once

class QDialog;
class QWidget;

namespace platform {

// Shows `dialog` modally and returns its result. As it hides, the window that had the
// keyboard when it opened gets it back (the dialog's own window where that one has gone
// meanwhile): without a window manager nobody else gives it back, and the function keys of
// the main window would go nowhere until a click.
int RunModal(QDialog& dialog);

// The window that has the keyboard or is about to get it: the modal window in front, else the
// active window, else the window a modal window gave the keyboard back to as it hid, until the
// window system has told the program of any activation. A box opened right after another one
// closed finds it so, while the window system has not yet activated that window again. Null
// when no window of the program has it.
QWidget* KeyboardWindow();

// Whether no window at all holds the keyboard: the window system's focus is on no window (the
// root window, as after another program's window that had it closed without a window manager).
// Where the window system cannot be asked, whether no window of this program holds it.
bool KeyboardUnheld();

// Activates `window` when no window holds the keyboard (KeyboardUnheld): the window system
// takes the request as made now, not as of the last event the program saw, which it would
// refuse as older than the focus that another program's window took meanwhile.
void TakeUnheldKeyboard(QWidget& window);

}  // namespace platform
