#include "app/klWindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TklFrameExtents WindowFrame(const QWidget* Window)
{
    TklFrameExtents f;
    if (Window && Window->isVisible()) {
        const QRect outer = Window->frameGeometry();
        const QRect inner = Window->geometry();
        if (outer != inner) {
            f.left = inner.left() - outer.left();
            f.top = inner.top() - outer.top();
            f.right = outer.right() - inner.right();
            f.bottom = outer.bottom() - inner.bottom();
        }
    }
    return f;
}

QRect WorkArea(const QWidget* Window)
{
    const QScreen* s = Window ? Window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
