#include "app/klWindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

QRect FitRectToWorkArea(const QRect& Outer, TklMinSize& Min, const QRect& WorkArea)
{
    const int h = std::min(WorkArea.height(), Min.Height);
    Min.Height = std::min(Min.Height, h);
    const int top = std::max(Outer.top() + Outer.height() / 2 - h / 2, WorkArea.top());
    const int w = std::min(WorkArea.width(), Min.Width);
    Min.Width = std::min(Min.Width, w);
    const int left = std::max(Outer.left() + Outer.width() / 2 - w / 2, WorkArea.left());
    return QRect(left, top, w, h);
}

QRect AutoSizeRect(const QRect& Outer, const QSize& Wanted, TklMinSize& Min, const QRect& WorkArea,
                   QSize& AutoSize)
{
    const int waBottom = WorkArea.top() + WorkArea.height();
    const int waRight = WorkArea.left() + WorkArea.width();

    int h = std::min(Wanted.height(), WorkArea.height());
    Min.Height = std::min(Min.Height, h);
    AutoSize.setHeight(h);
    int t = Outer.top();
    if (t + h > waBottom) {
        t = std::max(waBottom - h, WorkArea.top());
        if (t + h > waBottom) {
            h = std::max(waBottom - WorkArea.top(), Min.Height);
            t = WorkArea.top();
        }
    }

    int w = std::min(Wanted.width(), WorkArea.width());
    Min.Width = std::min(Min.Width, w);
    AutoSize.setWidth(w);
    int l = std::max(Outer.left(), WorkArea.left());
    if (l + w > waRight) {
        l = std::max(waRight - w, WorkArea.left());
        if (l + w > waRight) {
            w = std::max(waRight - WorkArea.left(), Min.Width);
            l = WorkArea.left();
        }
    }
    return QRect(l, t, w, h);
}

QPoint CentrePos(const QSize& Size, const QRect& WorkArea)
{
    return QPoint(WorkArea.left() + (WorkArea.width() - Size.width()) / 2,
                  WorkArea.top() + (WorkArea.height() - Size.height()) / 2);
}

QPoint CentrePosInside(const QSize& Size, const QRect& WorkArea)
{
    return QPoint(WorkArea.left() + std::max(0, (WorkArea.width() - Size.width()) / 2),
                  WorkArea.top() + std::max(0, (WorkArea.height() - Size.height()) / 2));
}
