#include "app/Utils_Instance.h"

#include "app/Utils_Files.h"
#include "app/Utils_Text.h"
#include "app/klDescriptorLimit.h"
#include "app/klModal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int LockTimeout = 100;     // ms the lock is waited for
constexpr int RetryPause = 50;       // ms between a second start's rounds
constexpr int IncompleteTimeout = 5000; // ms a half-sent message may take
constexpr int ListenBacklog = 50;    // connections queued for the listener
constexpr int AcceptRetryPause = 500; // ms before a connection that could not be taken is tried again
const char* const BufferProperty = "klBuffer";
const char* const HandlingProperty = "klHandling";
const char* const HeardProperty = "klHeard";  // the connection has sent a byte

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

// Whether the process may open one more descriptor and still have
// DescriptorReserve left for its own work, under its soft limit.
bool DescriptorsToSpare()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return true;
    const long long open = OpenDescriptors();
    if (open < 0)
        return errno != EMFILE && errno != ENFILE;
    return rlim_t(open + DescriptorReserve) <= lim.rlim_cur;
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

TklInstanceServer::~TklInstanceServer() { Close(); }

bool TklInstanceServer::Listen(const QString& Dir)
{
    Close();
    if (!IsInstanceFolder(Dir))
        return false;
    // The socket is bound in a new folder that only this user may enter,
    // given to this user only, and then moved to its name (over the file of
    // an instance that crashed): no other user ever finds it open to them.
    QTemporaryDir staging(Dir + QLatin1Char('/'));
    if (!staging.isValid())
        return false;
    const QByteArray bound = QFile::encodeName(staging.path() + QStringLiteral("/s"));
    const QByteArray path = QFile::encodeName(InstanceSocketPath(Dir));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (bound.size() >= qsizetype(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, bound.constData(), size_t(bound.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, ListenBacklog) != 0
        || ::chmod(bound.constData(), S_IRWXU) != 0 || ::rename(bound.constData(), path.constData()) != 0
        || ::lstat(path.constData(), &st) != 0) {
        ::close(fd);
        return false;
    }
    FListener = fd;
    FPath = path;
    FDevice = st.st_dev;
    FInode = st.st_ino;
    FNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TklInstanceServer::Accept);
    FRetry = new QTimer(this);
    FRetry->setSingleShot(true);
    FRetry->setInterval(AcceptRetryPause);
    connect(FRetry, &QTimer::timeout, FNotifier, [this] { FNotifier->setEnabled(true); });
    return true;
}

void TklInstanceServer::Close()
{
    if (FListener < 0)
        return;
    delete FRetry;
    FRetry = nullptr;
    delete FNotifier;
    FNotifier = nullptr;
    ::close(FListener);
    FListener = -1;
    // The socket file goes with the listener, unless something else has
    // taken its name since.
    struct stat st {};
    if (::lstat(FPath.constData(), &st) == 0 && st.st_dev == FDevice && st.st_ino == FInode)
        ::unlink(FPath.constData());
}

void TklInstanceServer::Accept()
{
    // The connections held already: the next waits in the queue until one
    // of them ends.
    if (!MakeRoom()) {
        FFull = true;
        FNotifier->setEnabled(false);
        return;
    }
    // A connection never takes the last few descriptors of the process: its
    // own work needs them (a thread that cannot make its wake-up descriptor
    // ends the process).
    int fd = -1;
    if (DescriptorsToSpare())
        fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    else
        errno = EMFILE;
    if (fd < 0) {
        // None waits after all, or it went before it was taken.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
            return;
        // No descriptor or memory for it (idle connections may hold them
        // until they are dropped): the connection stays queued, and the
        // listener rests until the next try rather than be called again at
        // once. It never stops listening, as a closed listener would leave
        // every later second start without the running instance.
        if (!FSaidFailing)
            qWarning("Kelo TOV Vyn could not take a connection for a second start (%s). It goes on listening and "
                     "tries again every %d ms while this lasts; this is said once.",
                     std::strerror(errno), AcceptRetryPause);
        FSaidFailing = true;
        FNotifier->setEnabled(false);
        FRetry->start();
        return;
    }
    auto* s = new QLocalSocket(this);
    if (!s->setSocketDescriptor(fd)) {
        delete s;
        ::close(fd);
        return;
    }
    Take(s);
}

// Whether one more connection may be taken: fewer than the most are held,
// or a held one that has sent nothing at all (the one silent longest) is
// dropped to make room. A second start sends its first message as soon as
// it has connected, so a connection that stays silent while others wait is
// one of a flood, or one that will try again.
bool TklInstanceServer::MakeRoom()
{
    if (int(FHeld.size()) < MaxHeldConnections)
        return true;
    for (QLocalSocket* s : FHeld) {
        int waiting = 0;
        if (s->property(HeardProperty).toBool() || s->bytesAvailable() > 0
            || ::ioctl(int(s->socketDescriptor()), FIONREAD, &waiting) != 0 || waiting > 0)
            continue;
        Release(s);
        s->abort();
        return true;
    }
    return false;
}

// A held connection has ended: the next may be taken.
void TklInstanceServer::Release(QLocalSocket* Socket)
{
    const auto it = std::find(FHeld.begin(), FHeld.end(), Socket);
    if (it == FHeld.end())
        return;
    FHeld.erase(it);
    if (FFull && FNotifier) {
        FFull = false;
        // Unless the listener rests after a failed take.
        if (!FRetry->isActive())
            FNotifier->setEnabled(true);
    }
}

void TklInstanceServer::Take(QLocalSocket* Socket)
{
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    if (!SameUser(*Socket)) {
        ++FDropped;
        Socket->abort();
        return;
    }
    FHeld.push_back(Socket);
    connect(Socket, &QLocalSocket::disconnected, this, [this, Socket] { Release(Socket); });
    connect(Socket, &QObject::destroyed, this, [this, Socket] { Release(Socket); });
    // A message that does not arrive whole in time is dropped.
    QTimer::singleShot(IncompleteTimeout, Socket, [Socket] {
        if (!Socket->property(HandlingProperty).toBool())
            Socket->abort();
    });
    connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] { Read(Socket); });
    if (Socket->bytesAvailable() > 0)
        Read(Socket);
}

void TklInstanceServer::Read(QLocalSocket* Socket)
{
    if (Socket->property(HandlingProperty).toBool())
        return;
    const QByteArray read = Socket->readAll();
    if (!read.isEmpty())
        Socket->setProperty(HeardProperty, true);
    QByteArray buf = Socket->property(BufferProperty).toByteArray() + read;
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
