#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Windows on their screen. Every window opens wholly inside the area its screen leaves to
// windows (panels and docks excluded); a window laid out for more than that area shrinks to
// it and scrolls. `room` is that area, `frame` what the window manager puts around a window.
namespace platform {

// The inside size of a window designed at `design`: the design where the room holds it with
// its frame, else as much as the room holds, with room kept for the scroll bar (`scrollBar`
// thick) that the other direction then needs; never less than `minimum`.
QSize FittedSize(QSize design, QMargins frame, const QRect& room, int scrollBar, QSize minimum = {});

// The top left of a window `size` large (frame included) that wants `wanted`: moved as little
// as it takes to lie wholly in `room`; one larger than the room keeps its top left in it.
QPoint KeptInside(QPoint wanted, QSize size, const QRect& room);

// Where a window `size` large (frame included) opens beside `other` on `room`: wholly in the
// room, beside it where there is room (to its right, else below, left or above it), else where
// it covers the least of it, the room's bottom right corner before other places as good.
QPoint PlaceBeside(const QRect& other, QSize size, const QRect& room);

// A window laid out by hand at a fixed size (its present one): its controls move into a
// scroll area as large as the window, and each time the window is shown it takes the size
// that FittedSize gives on its screen, scrolling what it cannot show, and lies wholly on the
// screen. Returns the widget that holds the controls from then on. Called once the window has
// made its controls.
QWidget* FitOnScreen(QWidget& window);
// A window that lays out its own controls for the size it has: each time it is shown it
// shrinks where its screen is smaller (never below its minimum size) and lies wholly on it.
void KeepOnScreen(QWidget& window);
// What the window manager puts around `window`; before it has framed it, what it put around
// another of the program's framed windows (none without one).
QMargins WindowFrame(const QWidget& window);
// The widget that holds a window's controls: the scrolled one of a window given to
// FitOnScreen, else the window itself.
QWidget* ControlsOf(QWidget& window);

}  // namespace platform
