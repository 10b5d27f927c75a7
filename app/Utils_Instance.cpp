#include "app/Utils_Instance.h"

#include "app/Utils_Files.h"
#include "app/Utils_Text.h"
#include "app/klModal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int LockTimeout = 100;     // ms the lock is waited for
constexpr int RetryPause = 50;       // ms between a second start's rounds
constexpr int IncompleteTimeout = 5000; // ms a half-sent message may take
const char* const BufferProperty = "klBuffer";
const char* const HandlingProperty = "klHandling";

QByteArray U32(std::uint32_t Value)
{
    QByteArray b(4, '\0');
    qToLittleEndian(Value, b.data());
    return b;
}

std::uint32_t ReadU32(const QByteArray& Bytes, int Offset)
{
    return qFromLittleEndian<std::uint32_t>(Bytes.constData() + Offset);
}

// Whether the process at the other end of Socket runs as this user: the
// one that connected, or the one that listens.
bool SameUser(const QLocalSocket& Socket)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    const int fd = int(Socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == geteuid();
}

// Whether the socket's path in Dir can be listened on and connected to. The
// address holds 108 bytes with the path's closing zero, and the local server
// keeps one byte more free (for an abstract name's leading zero): a path of
// 106 bytes is the longest that works.
bool SocketPathFits(const QString& Dir)
{
    return QFile::encodeName(InstanceSocketPath(Dir)).size() + 2 <= qsizetype(sizeof(sockaddr_un::sun_path));
}

// Whether Dir is a private folder of this user (see IsPrivateFolder) whose
// path leaves room for the socket's name.
bool IsInstanceFolder(const QString& Dir)
{
    return SocketPathFits(Dir) && IsPrivateFolder(Dir);
}

// The folder of our own in the shared temporary folder.
QString OwnTempFolder() { return QDir::tempPath() + QStringLiteral("/kelo-tov-vyn-%1").arg(geteuid()); }

// Said once, when the guard finds no safe folder.
void ReportNoPrivateFolder(const QString& Dir)
{
    const QString where = Dir.isEmpty() ? QStringLiteral("neither XDG_RUNTIME_DIR nor %1 is").arg(OwnTempFolder())
                                        : Dir + QStringLiteral(" is not");
    qWarning("Kelo TOV Vyn starts without the single-instance guard: %s a folder of this user that no other "
             "user can write, with a path short enough for a local socket. A second start opens a window of "
             "its own.",
             qPrintable(where));
}

// What is left of Deadline for a wait call: -1 for no limit.
int Remaining(const QDeadlineTimer& Deadline)
{
    return Deadline.isForever() ? -1 : int(Deadline.remainingTime());
}

// Reads until Socket holds Count bytes; false when Deadline passes first or
// the socket closes.
bool WaitForBytes(QLocalSocket& Socket, qint64 Count, const QDeadlineTimer& Deadline)
{
    while (Socket.bytesAvailable() < Count) {
        if (Socket.state() != QLocalSocket::ConnectedState && Socket.bytesAvailable() < Count)
            return false;
        if (!Socket.waitForReadyRead(Remaining(Deadline)))
            return Socket.bytesAvailable() >= Count;
    }
    return true;
}

// A box of the second start: the product name filled into Line, then the
// request to try again, each formatted " %s ".
void SecondStartBox(const QString& Line)
{
    const QString product = QStringLiteral("Kelo TOV Vyn");
    const QString text = Format(QStringLiteral(" %s "), {Format(Line, {product})}) + QStringLiteral("\n\n")
                         + Format(QStringLiteral(" %s "), {QStringLiteral("Please try again later.")});
    kl::PlainErrorBox(product, text);
}

} // namespace

QByteArray EncodeHandOverBlock(const QStringList& Arguments)
{
    QByteArray block;
    for (const QString& arg : Arguments) {
        for (const QChar c : arg) {
            char u[2];
            qToLittleEndian<quint16>(c.unicode(), u);
            block.append(u, 2);
        }
        block.append(2, '\0');
    }
    block.append(2, '\0');
    return block;
}

bool DecodeHandOverBlock(const QByteArray& Block, QStringList& Arguments)
{
    Arguments.clear();
    if (Block.size() % 2 != 0)
        return false;
    const int units = int(Block.size() / 2);
    QString current;
    for (int i = 0; i < units; ++i) {
        const quint16 u = qFromLittleEndian<quint16>(Block.constData() + 2 * i);
        if (u != 0) {
            current.append(QChar(u));
            continue;
        }
        if (current.isEmpty())
            return true; // the end mark, or an empty argument, ends the list
        Arguments.append(current);
        current.clear();
    }
    Arguments.clear();
    return false;
}

QString InstanceDir()
{
    const QString env = qEnvironmentVariable("KL_INSTANCE_DIR");
    if (!env.isEmpty())
        return IsInstanceFolder(env) ? env : QString();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsInstanceFolder(runtime))
        return runtime;
    // A folder of our own in the shared temporary folder, or in /tmp where
    // the temporary folder's path is too long for a socket. One that another
    // user made first, or that others can write, is refused.
    QString own = OwnTempFolder();
    if (!SocketPathFits(own))
        own = QStringLiteral("/tmp/kelo-tov-vyn-%1").arg(geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return IsInstanceFolder(own) ? own : QString();
}

// The two names carry fixed identifiers of this program and the user's id.
QString InstanceLockPath(const QString& Dir)
{
    return Dir + QStringLiteral("/Kelo_TOV_Vyn_5D0C8E3A-6F41-4B7E-9A2D-1C3B7F905E64-%1.lock").arg(getuid());
}

QString InstanceSocketPath(const QString& Dir)
{
    return Dir + QStringLiteral("/Kelo_TOV_Vyn_A7E2F41B-0C93-4D58-B6E1-84F2D3C7A019-%1").arg(getuid());
}

// --- Listener ---------------------------------------------------------------

TklInstanceServer::TklInstanceServer(QObject* Parent) : QObject(Parent) {}

TklInstanceServer::~TklInstanceServer() = default;

bool TklInstanceServer::Listen(const QString& Dir)
{
    if (!IsInstanceFolder(Dir))
        return false;
    const QString path = InstanceSocketPath(Dir);
    QLocalServer::removeServer(path);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TklInstanceServer::Accept);
    return FServer->listen(path);
}

void TklInstanceServer::Accept()
{
    while (QLocalSocket* s = FServer->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!SameUser(*s)) {
            ++FDropped;
            s->abort();
            continue;
        }
        // A message that does not arrive whole in time is dropped.
        QTimer::singleShot(IncompleteTimeout, s, [s] {
            if (!s->property(HandlingProperty).toBool())
                s->abort();
        });
        connect(s, &QLocalSocket::readyRead, this, [this, s] { Read(s); });
        if (s->bytesAvailable() > 0)
            Read(s);
    }
}

void TklInstanceServer::Read(QLocalSocket* Socket)
{
    if (Socket->property(HandlingProperty).toBool())
        return;
    QByteArray buf = Socket->property(BufferProperty).toByteArray() + Socket->readAll();
    const auto drop = [&] {
        ++FDropped;
        Socket->setProperty(BufferProperty, QByteArray());
        Socket->abort();
    };
    while (buf.size() >= 4) {
        const std::uint32_t msg = ReadU32(buf, 0);
        if (msg == intInstanceMsg) {
            Socket->write(U32(intInstanceMsg));
            Socket->flush();
            buf.remove(0, 4);
            continue;
        }
        if (msg != HandOverMsg) {
            drop();
            return;
        }
        if (buf.size() < 12)
            break;
        const std::uint32_t tag = ReadU32(buf, 4);
        const std::uint32_t count = ReadU32(buf, 8);
        if (count > MaxHandOverBytes || count % 2 != 0) {
            drop();
            return;
        }
        if (buf.size() < qsizetype(12 + count))
            break;
        QStringList args;
        if (!DecodeHandOverBlock(buf.mid(12, count), args)) {
            drop();
            return;
        }
        buf.remove(0, 12 + count);
        Socket->setProperty(BufferProperty, buf);
        Socket->setProperty(HandlingProperty, true);
        // The handler may run dialogs, whose event loops may see the sender
        // go and its connection freed. So it runs from the event loop, not
        // inside the connection's signal, with the message copied out, and
        // the answer goes back only when the connection is still there.
        QTimer::singleShot(0, this, [this, Connection = QPointer<QLocalSocket>(Socket), tag, args] {
            const std::uint32_t answer = FHandler ? FHandler(tag, args) : HandOverBusy;
            if (!Connection)
                return;
            Connection->setProperty(HandlingProperty, false);
            if (Connection->state() == QLocalSocket::ConnectedState) {
                Connection->write(U32(answer));
                Connection->flush();
                Connection->disconnectFromServer();
            }
        });
        return;
    }
    Socket->setProperty(BufferProperty, buf);
}

// --- Lock ---------------------------------------------------------------------

TklInstanceLock::TklInstanceLock(const QString& Dir) : FLock(std::make_unique<QLockFile>(InstanceLockPath(Dir)))
{
    // The lock of an instance that ended without removing it is taken over.
    FLock->setStaleLockTime(0);
}

TklInstanceLock::~TklInstanceLock() = default;

bool TklInstanceLock::TryLock()
{
    return FLock->tryLock(LockTimeout);
}

// --- Second start -------------------------------------------------------------

std::unique_ptr<QLocalSocket> FindRunningInstance(const QString& Dir, int Wait)
{
    const QDeadlineTimer deadline(Wait);
    auto s = std::make_unique<QLocalSocket>();
    s->connectToServer(InstanceSocketPath(Dir));
    if (!s->waitForConnected(Remaining(deadline)))
        return nullptr;
    // Nothing goes to a listener of another user.
    if (!SameUser(*s))
        return nullptr;
    s->write(U32(intInstanceMsg));
    if (!s->waitForBytesWritten(Remaining(deadline)) && s->bytesToWrite() > 0)
        return nullptr;
    if (!WaitForBytes(*s, 4, deadline))
        return nullptr;
    if (ReadU32(s->read(4), 0) != intInstanceMsg)
        return nullptr;
    return s;
}

std::uint32_t SendCommandLine(QLocalSocket& Socket, const QStringList& Arguments, int Wait)
{
    const QDeadlineTimer deadline(Wait);
    const QByteArray block = EncodeHandOverBlock(Arguments);
    Socket.write(U32(HandOverMsg) + U32(TAG_TOVX) + U32(std::uint32_t(block.size())) + block);
    Socket.flush();
    // The running instance answers before it opens what it was given, so
    // the answer never waits for the user.
    if (!WaitForBytes(Socket, 4, deadline)) {
        Socket.abort();
        return 0;
    }
    return ReadU32(Socket.read(4), 0);
}

bool SingleInstanceGuard(const QString& Dir, const QStringList& Arguments, std::unique_ptr<TklInstanceLock>& Lock,
                         bool* Taken, int Wait)
{
    if (Taken)
        *Taken = false;
    if (!IsInstanceFolder(Dir)) {
        ReportNoPrivateFolder(Dir);
        return false;
    }
    auto lock = std::make_unique<TklInstanceLock>(Dir);
    const QDeadlineTimer deadline(Wait);
    std::unique_ptr<QLocalSocket> running;
    // The lock is held, but its holder may not listen yet, or may have just
    // ended: each round tries the lock (which waits a little) and the socket.
    for (;;) {
        if (lock->TryLock()) {
            Lock = std::move(lock);
            return false;
        }
        running = FindRunningInstance(Dir, Remaining(deadline));
        if (running || deadline.hasExpired())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(RetryPause));
    }
    if (!running) {
        // Stopped, hung, or never listening: the user is told that the
        // arguments went nowhere.
        SecondStartBox(QStringLiteral("%s is already running, but does not answer."));
        return true;
    }
    const std::uint32_t answer = SendCommandLine(*running, Arguments, Remaining(deadline));
    if (Taken)
        *Taken = answer == HandOverAccepted;
    // An accepted hand-over brings the running instance forward on its own side.
    if (answer == HandOverBusy)
        SecondStartBox(QStringLiteral("%s is already running, but is busy."));
    else if (answer == 0)
        SecondStartBox(QStringLiteral("%s is already running, but does not answer."));
    return true;
}

void GiveUpInstanceGuard(const QString& Dir, std::unique_ptr<TklInstanceLock>& Lock)
{
    if (!Lock)
        return;
    Lock.reset();
    qWarning("Kelo TOV Vyn runs without the single-instance guard: it cannot listen for a second start in %s. "
             "A second start opens a window of its own.",
             qPrintable(Dir));
}
