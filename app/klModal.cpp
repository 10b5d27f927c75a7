/*
 * Runs modal dialogs and plain error boxes through replaceable handlers, falling back to Qt's own
 * while a handler is empty. ModalClosed follows on both paths, after the window or handler has
 * returned.
 */
#include "app/klModal.h"

#include "app/klMainHooks.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace kl {
namespace {
ModalHandler& modalHandler()
{
    // Built on first use, so it exists even when set during another file's static initialization.
    static ModalHandler h;
    return h;
}
PlainBoxHandler& plainHandler()
{
    static PlainBoxHandler h;
    return h;
}
} // namespace

int ExecModal(QDialog* dlg)
{
    const int result = modalHandler() ? modalHandler()(dlg) : dlg->exec();
    ModalClosed();
    return result;
}

void PlainErrorBox(const QString& caption, const QString& text)
{
    if (plainHandler()) {
        plainHandler()(caption, text);
    } else {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
    ModalClosed();
}

void SetModalHandler(ModalHandler handler) { modalHandler() = std::move(handler); }
void SetPlainBoxHandler(PlainBoxHandler handler) { plainHandler() = std::move(handler); }

} // namespace kl
