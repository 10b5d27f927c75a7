#pragma once
// Support of the desktop tests: waiting for the window manager, which works
// in its own process, and reading what it shows (the caption it draws, the
// frame it puts around a window) from the X server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>

#include <xcb/xcb.h>

namespace kldesk {

// Polls Done until it holds or TimeoutMs have passed, handling events in
// between; answers whether it held. The window manager answers in its own
// time, so every look at its work waits this way.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

inline QString XProp(const QStringList& Args)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), Args);
    if (!p.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// xprop's line for a property of the root window.
inline QString RootProperty(const QString& Name)
{
    return XProp({QStringLiteral("-root"), Name});
}

// xprop's line for a property of W's window.
inline QString WindowProperty(const QWidget* W, const QString& Name)
{
    return XProp({QStringLiteral("-id"), QString::number(W->winId()), Name});
}

// The caption the window manager shows for W (its _NET_WM_NAME).
inline QString ShownCaption(const QWidget* W)
{
    const QString line = WindowProperty(W, QStringLiteral("_NET_WM_NAME"));
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    if (first < 0 || last <= first)
        return QStringLiteral("<none: %1>").arg(line);
    return line.mid(first + 1, last - first - 1);
}

// W's outer rectangle on the screen: the window with the frame that the
// window manager put around it.
inline QRect Outer(const QWidget* W)
{
    const QWindow* h = W->windowHandle();
    return h ? h->frameGeometry() : W->frameGeometry();
}

// Whether the window manager has framed W and Qt knows that frame.
inline bool Framed(const QWidget* W)
{
    return W->isVisible() && W->windowHandle() && !W->windowHandle()->frameMargins().isNull() &&
           WindowProperty(W, QStringLiteral("_NET_FRAME_EXTENTS")).contains(QLatin1Char('='));
}

// Shows W and waits until it is framed and has stopped moving.
inline bool ShowFramed(QWidget* W)
{
    W->show();
    if (!WaitFor([W] { return Framed(W); })) {
        qWarning("not framed: visible %d, extents %s", int(W->isVisible()),
                 qPrintable(WindowProperty(W, QStringLiteral("_NET_FRAME_EXTENTS"))));
        return false;
    }
    QRect last = Outer(W);
    int still = 0;
    // Settled: the same outer rectangle over a few rounds of events.
    return WaitFor([&] {
        const QRect now = Outer(W);
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 5;
    });
}

// Asks the window manager to move W's frame so that its top-left is At, as
// it does when the user drags the window by its caption.
inline bool MoveFrameTo(const QWidget* W, const QPoint& At)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const QByteArray name("_NET_MOVERESIZE_WINDOW");
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(W->winId());
    e.type = atom->atom;
    free(atom);
    // North-west gravity (the frame's corner is At), x and y given, asked
    // for by the user rather than by the program.
    constexpr quint32 NorthWest = 1, HasX = 1 << 8, HasY = 1 << 9, FromUser = 2 << 12;
    e.data.data32[0] = NorthWest | HasX | HasY | FromUser;
    e.data.data32[1] = quint32(At.x());
    e.data.data32[2] = quint32(At.y());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

inline QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace kldesk
