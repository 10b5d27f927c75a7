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
#include <initializer_list>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kldesk {

// Polls Done until it holds or TimeoutMs have passed, handling events in
// between; answers whether it held. The window manager answers in its own
// time, so every look at its work waits this way. The bound only ends a wait
// for what never comes: on a busy machine the manager and the X server may
// take many seconds for one step.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 60000)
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

// Whether the window manager has framed W, Qt knows that frame, and W is on
// screen where the user sees it. The manager tells the frame before it maps
// the window; until the window is exposed the program may still be placing
// it, and a user's move comes only once it can be seen.
inline bool Framed(const QWidget* W)
{
    return W->isVisible() && W->windowHandle() && W->windowHandle()->isExposed() &&
           !W->windowHandle()->frameMargins().isNull() &&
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

// The application's connection to the X server.
inline xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atom named Name.
inline xcb_atom_t Atom(xcb_connection_t* C, const QByteArray& Name)
{
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(Name.size()), Name.constData()), nullptr);
    const xcb_atom_t a = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    return a;
}

// A request of Type about W's window, to fill in and send with SendToRoot.
inline xcb_client_message_event_t WindowMessage(xcb_connection_t* C, const QWidget* W, const QByteArray& Type)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(W->winId());
    e.type = Atom(C, Type);
    return e;
}

// Sends a request to the window manager as a client message to the root window.
inline void SendToRoot(xcb_connection_t* C, const xcb_client_message_event_t& E)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    xcb_send_event(C, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&E));
    xcb_flush(C);
}

// Asks the window manager to move W's frame so that its top-left is At, as
// it does when the user drags the window by its caption.
inline bool MoveFrameTo(const QWidget* W, const QPoint& At)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    xcb_client_message_event_t e = WindowMessage(c, W, "_NET_MOVERESIZE_WINDOW");
    // North-west gravity (the frame's corner is At), x and y given, asked
    // for by the user rather than by the program.
    constexpr quint32 NorthWest = 1, HasX = 1 << 8, HasY = 1 << 9, FromUser = 2 << 12;
    e.data.data32[0] = NorthWest | HasX | HasY | FromUser;
    e.data.data32[1] = quint32(At.x());
    e.data.data32[2] = quint32(At.y());
    SendToRoot(c, e);
    return true;
}

// Asks the window manager to activate W as it does when the user comes back
// to it from another window (a click on it, a task bar, Alt+Tab).
inline bool ActivateAsUser(const QWidget* W)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    xcb_client_message_event_t e = WindowMessage(c, W, "_NET_ACTIVE_WINDOW");
    // Asked for by the user (a pager), at the current time.
    e.data.data32[0] = 2;
    e.data.data32[1] = XCB_CURRENT_TIME;
    SendToRoot(c, e);
    return true;
}

// The server's keyboard map: the key that gives a key symbol without a
// modifier.
class TKeyMap {
public:
    explicit TKeyMap(xcb_connection_t* C) : FSetup(xcb_get_setup(C))
    {
        FCount = FSetup->max_keycode - FSetup->min_keycode + 1;
        FMap = xcb_get_keyboard_mapping_reply(C, xcb_get_keyboard_mapping(C, FSetup->min_keycode, uint8_t(FCount)),
                                              nullptr);
    }
    ~TKeyMap() { free(FMap); }
    TKeyMap(const TKeyMap&) = delete;
    TKeyMap& operator=(const TKeyMap&) = delete;

    // The key code of Sym; -1 when no key gives it.
    int Code(xcb_keysym_t Sym) const
    {
        if (!FMap)
            return -1;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(FMap);
        const int per = FMap->keysyms_per_keycode;
        for (int k = 0; k < FCount; ++k)
            if (syms[k * per] == Sym)
                return FSetup->min_keycode + k;
        return -1;
    }

private:
    const xcb_setup_t* FSetup;
    int FCount = 0;
    xcb_get_keyboard_mapping_reply_t* FMap = nullptr;
};

// Types Text as the keyboard does: each character's key is pressed and
// released in the window that has the X input focus, the one the window
// manager gave it to. Only characters of the keyboard map without a
// modifier are typed.
inline bool TypeToFocus(const QString& Text)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const TKeyMap keys(c);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The server does not fill in the window a sent event is for.
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focused = focus ? focus->focus : xcb_window_t(XCB_NONE);
    free(focus);
    bool typed = true;
    for (const QChar ch : Text) {
        // Latin-1 characters are their own key symbols.
        const int code = keys.Code(ch.unicode());
        if (code < 0) {
            typed = false;
            continue;
        }
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e{};
            e.response_type = type;
            e.detail = xcb_keycode_t(code);
            e.time = XCB_CURRENT_TIME;
            e.root = root;
            e.event = focused;
            e.same_screen = 1;
            // The server hands it to the window with the input focus.
            xcb_send_event(c, 1, XCB_SEND_EVENT_DEST_ITEM_FOCUS, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&e));
        }
    }
    xcb_flush(c);
    return typed;
}

// Waits until the window manager has handled every event the X server sent
// it before this call: it answers a request for the frame extents of a new
// window only once it has come to it, after those events.
inline bool WindowManagerCaughtUp()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = probe;
    e.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    SendToRoot(c, e);
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    const bool answered = WaitFor([c, probe, extents] {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool set = r && r->value_len > 0;
        free(r);
        return set;
    });
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

// Presses the keys of Chord in turn and lets them go in the reverse order,
// as the user does on the keyboard. The keys come as the server's own input,
// so that the window manager's key bindings (Alt+F4) see them too.
inline bool PressChord(std::initializer_list<xcb_keysym_t> Chord)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const TKeyMap keys(c);
    std::vector<uint8_t> codes;
    for (const xcb_keysym_t sym : Chord) {
        const int code = keys.Code(sym);
        if (code < 0)
            return false;
        codes.push_back(uint8_t(code));
    }
    // The window manager acts on its key bindings by what it knows of the
    // windows; on a busy machine it may lag behind what the server has done
    // (a window just shown and focused), and a chord pressed then went
    // untaken (the first Alt+F4 of a run, 3 times in 24 under load). So it
    // is waited for first.
    if (!WindowManagerCaughtUp())
        return false;
    for (const uint8_t code : codes)
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}

// Clicks the first mouse button at At (on the screen), as the server's own
// input, whatever window lies there: a frame the window manager drew too.
inline bool ClickAt(const QPoint& At)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(At.x()), int16_t(At.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}

inline QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace kldesk
