#include "app/klWindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// The frame the window manager gave Window, when it has framed it.
std::optional<TklFrameExtents> OwnFrame(const QWidget* Window)
{
    const QWindow* handle = Window ? Window->windowHandle() : nullptr;
    if (!handle)
        return std::nullopt;
    const QMargins m = handle->frameMargins();
    if (m.isNull())
        return std::nullopt;
    TklFrameExtents f;
    f.left = m.left();
    f.top = m.top();
    f.right = m.right();
    f.bottom = m.bottom();
    return f;
}

// Watches one window: after each show, at its first exposure in its frame,
// moves it into the work area where it does not lie inside it.
class TInsideWatch : public QObject {
public:
    explicit TInsideWatch(QWidget* Window) : QObject(Window), FWindow(Window) { Window->installEventFilter(this); }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FWindow && Event->type() == QEvent::Show) {
            FArmed = true;
            if (QWindow* h = FWindow->windowHandle(); h && h != FHandle) {
                FHandle = h;
                h->installEventFilter(this);
            }
        } else if (Watched == FHandle && Event->type() == QEvent::Expose && FArmed && FHandle->isExposed()) {
            if (!OwnFrame(FWindow))
                return false;
            FArmed = false;
            if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
                return false;
            const QRect outer = OuterGeometry(FWindow);
            const QRect inside = InsideWorkArea(outer, WorkArea(FWindow));
            if (inside != outer)
                MoveOuter(FWindow, inside.topLeft());
        }
        return false;
    }

private:
    QWidget* FWindow;
    QPointer<QWindow> FHandle;
    bool FArmed = false;
};

} // namespace

TklFrameExtents WindowFrame(const QWidget* Window)
{
    if (const auto own = OwnFrame(Window))
        return *own;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w != Window && w->isVisible())
                if (const auto other = OwnFrame(w))
                    return *other;
    return TklFrameExtents();
}

QRect OuterGeometry(const QWidget* Window)
{
    const TklFrameExtents f = WindowFrame(Window);
    return Window->geometry().adjusted(-f.left, -f.top, f.right, f.bottom);
}

void SetOuterGeometry(QWidget* Window, const QRect& Outer)
{
    const TklFrameExtents f = WindowFrame(Window);
    QRect client = Outer.adjusted(f.left, f.top, -f.right, -f.bottom);
    client.setSize(client.size().expandedTo(QSize(0, 0)));
    if (client != Window->geometry())
        Window->setGeometry(client);
}

void MoveOuter(QWidget* Window, const QPoint& TopLeft)
{
    QRect outer = OuterGeometry(Window);
    outer.moveTopLeft(TopLeft);
    SetOuterGeometry(Window, outer);
}

QRect InsideWorkArea(const QRect& R, const QRect& WorkArea)
{
    QRect r = R;
    const int right = WorkArea.left() + WorkArea.width();
    const int bottom = WorkArea.top() + WorkArea.height();
    if (r.left() + r.width() > right)
        r.moveLeft(right - r.width());
    if (r.top() + r.height() > bottom)
        r.moveTop(bottom - r.height());
    if (r.left() < WorkArea.left())
        r.moveLeft(WorkArea.left());
    if (r.top() < WorkArea.top())
        r.moveTop(WorkArea.top());
    return r;
}

void KeepInsideWorkArea(QWidget* Window)
{
    const char* const Watched = "klInsideWorkAreaWatch";
    if (Window && !Window->property(Watched).toBool()) {
        Window->setProperty(Watched, true);
        new TInsideWatch(Window);
    }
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
    const int w = std::min(WorkArea.width(), Min.Width);
    Min.Width = std::min(Min.Width, w);
    // Around its centre, and wholly inside the work area.
    return InsideWorkArea(QRect(Outer.left() + Outer.width() / 2 - w / 2, Outer.top() + Outer.height() / 2 - h / 2, w, h),
                          WorkArea);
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
