#pragma once
// The window each dialog of the program belongs to. The window manager keeps
// a dialog above the window it belongs to and hides, shows and raises it with
// that window; a dialog that belongs to none of the program's windows may go
// behind them.
class QWidget;

namespace kl {

// From now on, each time a dialog without a parent window of its own is shown,
// it belongs to DialogOwner (the main window is Main). Null stops it: the main
// window calls it when it is created and when it goes.
void OwnDialogsBy(QWidget* Main);

// The window a dialog shown now belongs to: the window it is opened from, that
// is the topmost modal window other than Dialog, else the main window while it
// is shown; null when there is neither.
QWidget* DialogOwner(const QWidget* Dialog = nullptr);

} // namespace kl
