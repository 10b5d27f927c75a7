#include "app/klModal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace kl {
namespace {
ModalHandler& modalHandler()
{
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
    if (modalHandler())
        return modalHandler()(dlg);
    return dlg->exec();
}

void PlainErrorBox(const QString& caption, const QString& text)
{
    if (plainHandler()) {
        plainHandler()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void SetModalHandler(ModalHandler handler) { modalHandler() = std::move(handler); }
void SetPlainBoxHandler(PlainBoxHandler handler) { plainHandler() = std::move(handler); }

} // namespace kl
