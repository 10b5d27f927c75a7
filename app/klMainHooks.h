#pragma once
// Services of the main window that windows created before it (or without it,
// as in tests) call. The main window installs them when it is created; until
// then they do nothing.
#include <functional>

namespace kl {

// Brings a minimised main window back; installed by the main window.
void SetRestoreMainWindow(std::function<void()> Handler);
void RestoreMainWindow();

// Tells the main window that a modal window of the program (a dialog or a
// message box) has closed and the code that showed it goes on; installed by
// the main window.
void SetModalClosed(std::function<void()> Handler);
void ModalClosed();

// Shows the field of configuration error Index (1-based) on its tab of the
// main window; installed by the main window.
void SetGoToConfigError(std::function<void(int Index)> Handler);
void GoToConfigError(int Index);

} // namespace kl
