#pragma once
// The one way the program runs a modal window or a plain message box.
// Normally a dialog runs its own event loop and a plain box is a QMessageBox;
// tests install handlers so that nothing ever waits for a click.
#include <QString>
#include <functional>

class QDialog;

namespace kl {

using ModalHandler = std::function<int(QDialog*)>;
using PlainBoxHandler = std::function<void(const QString& caption, const QString& text)>;

// Runs `dlg` modally and answers its result (the pressed button's modal result).
// Both calls tell the main window when the window has closed (kl::ModalClosed),
// also when a test's handler stood in for it.
int ExecModal(QDialog* dlg);
// The platform's plain error box with a single OK button; waits until closed.
void PlainErrorBox(const QString& caption, const QString& text);

// Replace the behaviour of the two calls above; an empty handler restores it.
void SetModalHandler(ModalHandler handler);
void SetPlainBoxHandler(PlainBoxHandler handler);

} // namespace kl
