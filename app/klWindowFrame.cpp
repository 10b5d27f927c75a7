#include "app/klWindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The frame the window manager gave Window, while Window is shown in it. A
// window manager frames a window before it maps it, and makes that frame in
// steps (the window sits at first at the corner of a frame not yet sized),
// so what the toolkit measures of a window not yet mapped is no frame to
// count on.
std::optional<TklFrameExtents> ShownFrame(const QWidget* Window)
{
    const QWindow* handle = Window ? Window->windowHandle() : nullptr;
    if (!handle || !handle->isExposed())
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

bool NormalState(const QWidget* Window)
{
    return !(Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

class TPlacementWatch;

// The window manager tells the frame it puts around a window in a property of
// that window, and may do so after it has moved the window: a placement that
// waits for the frame looks again at each change of its window's properties
// (once the toolkit has taken the change in).
class TFrameNews : public QAbstractNativeEventFilter {
public:
    static void Wait(TPlacementWatch* Watch);
    static void Done(TPlacementWatch* Watch);
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;

private:
    static TFrameNews& Instance();
    std::vector<QPointer<TPlacementWatch>> FWaiting;
    QPointer<QCoreApplication> FInstalledIn;
};

// What a window placed by the program needs to stand where it was put: the
// frame of its normal state, and while the program's placement waits for the
// window manager's frame, the outer top-left asked for, the frame counted to
// get there and the client top-left that came of it. Before its first show no
// frame is known, so the window is placed with a guessed one; once framed, it
// is moved so that the frame it really got stands where the program asked.
class TPlacementWatch : public QObject {
public:
    explicit TPlacementWatch(QWidget* Window) : QObject(Window), FWindow(Window)
    {
        setObjectName(QLatin1String(Name));
        Window->installEventFilter(this);
    }

    static constexpr const char* Name = "klPlacementWatch";

    static TPlacementWatch* Of(const QWidget* Window)
    {
        return Window ? Window->findChild<TPlacementWatch*>(QLatin1String(Name), Qt::FindDirectChildrenOnly) : nullptr;
    }

    QWidget* Window() const { return FWindow; }

    void setPending(bool Value)
    {
        Pending = Value;
        if (Value)
            TFrameNews::Wait(this);
        else
            TFrameNews::Done(this);
    }

    bool Pending = false;
    QPoint Outer;
    TklFrameExtents Frame;
    QPoint Client;
    QPoint FirstClient; // where the placement put the client first
    // The frame the window had when last seen framed in its normal state.
    std::optional<TklFrameExtents> NormalFrame;

    // Notes the frame of the normal state; then, once the window is framed
    // and stands in its normal state where the program put it, moves it so
    // that its outer top-left is the one asked for, where the frame it got
    // differs from the one counted. The frame the window manager reports may
    // lag behind a change of state, so the placement waits until the window
    // stands where asked with the frame counted; each move puts it where the
    // frame then known asks. A maximized window waits until it is back in its
    // normal state (the window manager puts it back where it was put first);
    // a window that something else moved is left alone.
    void Follow()
    {
        if (!FWindow->isVisible() || !NormalState(FWindow))
            return;
        const auto own = ShownFrame(FWindow);
        if (!own)
            return;
        NormalFrame = own;
        if (!Pending)
            return;
        // Where the window system has the window (the widget may be ahead of it).
        const QPoint at = FWindow->windowHandle()->geometry().topLeft();
        // Standing where asked, the watch goes on: the window manager may
        // report the frame of a new state only after the window has moved
        // into it (a maximized window put back in its normal state first
        // shows the frame it had maximized), and the window is then moved
        // again by the frame it really has.
        if (at - QPoint(own->left, own->top) == Outer)
            return;
        // Moved by something else: left alone.
        if (at != Client && at != FirstClient)
            return;
        const TklFrameExtents& f = *own;
        const QRect client(Outer + QPoint(f.left, f.top), FWindow->size());
        Frame = f;
        Client = client.topLeft();
        FWindow->setGeometry(client);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FWindow) {
            if (QWindow* h = FWindow->windowHandle(); h && h != FHandle) {
                FHandle = h;
                h->installEventFilter(this);
            }
            const QEvent::Type t = Event->type();
            if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::WindowStateChange)
                Follow();
        } else if (Watched == FHandle && Event->type() == QEvent::Expose && FHandle->isExposed()) {
            Follow();
        }
        return false;
    }

private:
    QWidget* FWindow;
    QPointer<QWindow> FHandle;
};

// The frame of Window: the one it is shown in, or for a window hidden or
// minimized the one it had when last shown in its normal state.
std::optional<TklFrameExtents> OwnFrame(const QWidget* Window)
{
    if (const auto shown = ShownFrame(Window))
        return shown;
    if (const TPlacementWatch* p = TPlacementWatch::Of(Window))
        return p->NormalFrame;
    return std::nullopt;
}

TFrameNews& TFrameNews::Instance()
{
    static TFrameNews News;
    return News;
}

void TFrameNews::Wait(TPlacementWatch* Watch)
{
    TFrameNews& n = Instance();
    std::erase_if(n.FWaiting, [Watch](const QPointer<TPlacementWatch>& W) { return !W || W == Watch; });
    n.FWaiting.emplace_back(Watch);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && n.FInstalledIn != app && QGuiApplication::platformName() == QLatin1String("xcb")) {
        app->installNativeEventFilter(&n);
        n.FInstalledIn = app;
    }
}

void TFrameNews::Done(TPlacementWatch* Watch)
{
    std::erase_if(Instance().FWaiting, [Watch](const QPointer<TPlacementWatch>& W) { return !W || W == Watch; });
}

bool TFrameNews::nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result)
{
    (void)Result;
    if (FWaiting.empty() || Type != "xcb_generic_event_t")
        return false;
    // An X event: its code in the first byte (the top bit marks one sent by
    // another client); a PropertyNotify (28) names its window at byte 4.
    const auto* bytes = static_cast<const unsigned char*>(Message);
    constexpr unsigned char PropertyNotify = 28;
    if ((bytes[0] & 0x7f) != PropertyNotify)
        return false;
    quint32 window = 0;
    std::memcpy(&window, bytes + 4, sizeof window);
    for (const QPointer<TPlacementWatch>& w : FWaiting)
        if (w && w->Window()->internalWinId() == WId(window))
            QMetaObject::invokeMethod(w.data(), [w] {
                if (w)
                    w->Follow();
            }, Qt::QueuedConnection);
    return false;
}

void FollowFrame(QWidget* Window)
{
    if (TPlacementWatch* p = TPlacementWatch::Of(Window))
        p->Follow();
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
            if (!ShownFrame(FWindow))
                return false;
            FollowFrame(FWindow);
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
    QRect outer = Window->geometry().adjusted(-f.left, -f.top, f.right, f.bottom);
    // A window placed before the window manager framed it stands where the
    // program put it until the manager has: the frame it was placed with may
    // differ from the one known now (a window of the program framed since),
    // and counting the one known now would take it somewhere else.
    const TPlacementWatch* p = TPlacementWatch::Of(Window);
    if (p && p->Pending && !ShownFrame(Window) && Window->geometry().topLeft() == p->Client)
        outer.moveTopLeft(p->Outer);
    return outer;
}

void SetOuterGeometry(QWidget* Window, const QRect& Outer)
{
    const TklFrameExtents f = WindowFrame(Window);
    QRect client = Outer.adjusted(f.left, f.top, -f.right, -f.bottom);
    client.setSize(client.size().expandedTo(QSize(0, 0)));
    if (client != Window->geometry())
        Window->setGeometry(client);
    if (!Window->isWindow())
        return;
    TPlacementWatch* p = TPlacementWatch::Of(Window);
    if (!p)
        p = new TPlacementWatch(Window);
    // The frame of a window not shown in its frame is a guess: the place asked
    // for is kept until the window manager has framed the window.
    p->setPending(!ShownFrame(Window));
    p->Outer = Outer.topLeft();
    p->Frame = f;
    p->Client = Window->geometry().topLeft();
    p->FirstClient = p->Client;
}

QRect NormalOuterGeometry(const QWidget* Window)
{
    if (NormalState(Window))
        return OuterGeometry(Window);
    const QRect normal = Window->normalGeometry();
    if (normal.isEmpty())
        return OuterGeometry(Window);
    // The frame of a maximized window is not the one it has in its normal
    // state; a window placed before it was framed and maximized since keeps
    // the client place that the frame counted then gave it.
    TklFrameExtents f = WindowFrame(Window);
    if (const TPlacementWatch* p = TPlacementWatch::Of(Window)) {
        if (p->Pending && normal.topLeft() == p->Client)
            f = p->Frame;
        else if (p->NormalFrame)
            f = *p->NormalFrame;
    }
    return normal.adjusted(-f.left, -f.top, f.right, f.bottom);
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
