#include "app/klDialogOwner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace kl {
namespace {

// Gives each dialog shown without a parent window the window it belongs to,
// before the window system shows it (the toolkit tells the window manager
// which window that is when it maps the dialog, and centres a dialog not
// placed by the program over it).
class TOwnerWatch : public QObject {
public:
    using QObject::QObject;

    QPointer<QWidget> Main;

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Show || Event->spontaneous() || !Main || !Watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(Watched);
        if (!w->isWindow() || w->windowType() != Qt::Dialog || w->parentWidget())
            return false;
        if (QWindow* h = w->windowHandle()) {
            const QWidget* owner = DialogOwner(w);
            // A dialog shown again is given the window it opens from now.
            h->setTransientParent(owner ? owner->windowHandle() : nullptr);
        }
        return false;
    }
};

// The watch of the running application (it goes with the application).
QPointer<TOwnerWatch>& Watch()
{
    static QPointer<TOwnerWatch> W;
    return W;
}

} // namespace

void OwnDialogsBy(QWidget* Main)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QPointer<TOwnerWatch>& w = Watch();
    if (!w) {
        w = new TOwnerWatch(app);
        app->installEventFilter(w);
    }
    w->Main = Main;
}

QWidget* DialogOwner(const QWidget* Dialog)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != Dialog && modal->isVisible())
        return modal;
    QWidget* main = Watch() ? Watch()->Main.data() : nullptr;
    return main && main->isVisible() ? main : nullptr;
}

} // namespace kl
