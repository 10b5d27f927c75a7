#pragma once
// The single-instance guard and the hand-over of a second start's arguments.
//
// The first instance holds a lock file and listens on a local socket that
// only its own user may open, both in a folder no other user can write. A
// second start finds the lock taken, connects to the socket, makes sure the
// listener runs as the same user, asks whether the listener belongs to this
// program (the instance message, answered with itself) and then sends its
// arguments in one hand-over message:
//
//   u32 HandOverMsg, u32 tag (TAG_TOVX), u32 byte count, the block
//
// all numbers little-endian. The block holds each argument as UTF-16LE code
// units ended by a 16-bit zero, then one more 16-bit zero. The listener
// answers with a u32: HandOverAccepted or HandOverBusy. A message from
// another user, longer than MaxHandOverBytes, or whose block is not a
// complete list is dropped without an answer.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLocalSocket;
class QLockFile;
class QSocketNotifier;
class QTimer;

// The hand-over tag: the letters T, O, V, X with T in the high byte.
constexpr std::uint32_t TAG_TOVX = 0x544F5658u;
// The instance message; the running instance answers it with itself.
constexpr std::uint32_t intInstanceMsg = 0xC1A5B3D7u;
// The message that carries the block.
constexpr std::uint32_t HandOverMsg = 0x0000004Au;
// Answers to the hand-over.
constexpr std::uint32_t HandOverAccepted = 543121u;
constexpr std::uint32_t HandOverBusy = 121u;
// The largest block accepted: a command line of 32768 code units.
constexpr std::uint32_t MaxHandOverBytes = 65536u;
// How long, in ms, a second start waits in all for the running instance to
// take its connection, answer the instance message and answer the hand-over.
// Generous: a running instance that is still starting, or on a heavily
// loaded machine, may take seconds.
constexpr int InstanceAnswerWait = 20000;
// The most connections the listener holds at once.
constexpr int MaxHeldConnections = 8;
// The descriptors of the process that the listener never takes a connection
// from: the program's own work needs them.
constexpr int DescriptorReserve = 8;

// The block of the arguments: each as UTF-16LE code units and a zero, then a zero.
QByteArray EncodeHandOverBlock(const QStringList& Arguments);
// The arguments of a block up to the first empty one. False when the block
// is not made of whole code units or holds no end mark.
bool DecodeHandOverBlock(const QByteArray& Block, QStringList& Arguments);

// The folder that holds the lock file and the socket, a folder of this user
// that no other user can write and whose path leaves room for the socket's
// name: the user's runtime folder, else a folder of our own made with mode
// 0700 in the temporary folder (in /tmp where the temporary folder's path is
// too long). Empty when neither is safe (another user made ours first, or
// others can write it): the program then starts without the guard.
// KL_INSTANCE_DIR overrides the choice (tests), checked the same way.
QString InstanceDir();
QString InstanceLockPath(const QString& Dir);
QString InstanceSocketPath(const QString& Dir);

// The running instance's listener. It answers the instance message at any
// time and hands each complete hand-over to its handler, whose answer
// (HandOverAccepted or HandOverBusy) goes back to the sender once the handler
// has returned. The sender waits a bounded time for it: a handler answers at
// once and leaves what takes longer (an open and its dialogs) to run after.
// A connection that has not sent a whole message within a few seconds is
// dropped. The listener holds only a few connections at once, and takes
// none of the last few descriptors of the process, so that a flood of them
// never takes the descriptors that the program's own work needs: the rest
// wait queued until a held one ends. While others wait, a
// held connection that has sent nothing at all makes room for the next (the
// one silent longest first); a second start sends its first message as it
// connects, and one dropped before that tries again. When a connection
// cannot be taken (the process has no file descriptor left, say), the
// listener goes on listening: it tries again a moment later, and the
// connections wait for it meanwhile.
class TklInstanceServer : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<std::uint32_t(std::uint32_t Tag, const QStringList& Arguments)>;

    explicit TklInstanceServer(QObject* Parent = nullptr);
    ~TklInstanceServer() override;

    // Listens on the socket of Dir, which only this user may open (an old
    // socket file left by a crashed instance is replaced). False when that
    // fails, or when Dir is not a folder of this user that no other user can
    // write. The socket file goes with the listener.
    bool Listen(const QString& Dir);
    void setHandler(THandler Handler) { FHandler = std::move(Handler); }
    // Hand-overs dropped as malformed, oversized or from another user.
    int Dropped() const { return FDropped; }

private:
    void Accept();
    bool MakeRoom();
    void Release(QLocalSocket* Socket);
    void Take(QLocalSocket* Socket);
    void Read(QLocalSocket* Socket);
    void Close();

    int FListener = -1;                    // the listening socket
    QSocketNotifier* FNotifier = nullptr;  // a connection waits on it
    QTimer* FRetry = nullptr;              // the next try after a connection could not be taken
    bool FSaidFailing = false;             // the log has said that a connection could not be taken
    bool FFull = false;                    // the held connections rest the notifier until one ends
    std::vector<QLocalSocket*> FHeld;      // the connections held, oldest first
    QByteArray FPath;                      // the socket file, and its identity
    std::uint64_t FDevice = 0, FInode = 0;
    THandler FHandler;
    int FDropped = 0;
};

// The lock of the first instance, held until the process ends.
class TklInstanceLock {
public:
    explicit TklInstanceLock(const QString& Dir);
    ~TklInstanceLock();
    // Takes the lock, waiting up to 100 ms; false when another instance holds
    // it or it cannot be made.
    bool TryLock();

private:
    std::unique_ptr<QLockFile> FLock;
};

// The second start's side. The socket of the running instance that answers
// the instance message within Wait ms; null when none does, and before a
// byte is sent when the listener runs as another user.
std::unique_ptr<QLocalSocket> FindRunningInstance(const QString& Dir, int Wait = InstanceAnswerWait);
// Sends the hand-over over Socket and waits up to Wait ms for the answer; 0,
// and the connection dropped, when none came.
std::uint32_t SendCommandLine(QLocalSocket& Socket, const QStringList& Arguments, int Wait = InstanceAnswerWait);

// The program's first action. True when another instance runs: the caller
// then ends. Taken, when given, says whether the running instance took
// Arguments; when it did not, the user has been told why: the busy box, or
// the box saying that the running instance does not answer, shown when it
// has not answered the instance message and the hand-over within Wait ms.
// While the lock is held but no instance listens yet (it is still starting),
// the lock and the socket are tried again until then; a lock that comes free
// is taken. False for the first instance, which then holds Lock (kept by
// the caller for the life of the process).
// When Dir is empty or not private to this user, the program starts without
// the guard: false, no Lock, and one line in the log says so.
bool SingleInstanceGuard(const QString& Dir, const QStringList& Arguments, std::unique_ptr<TklInstanceLock>& Lock,
                         bool* Taken = nullptr, int Wait = InstanceAnswerWait);

// For a first instance that cannot listen in Dir after all: releases Lock,
// so that a later start opens a window of its own rather than waiting on an
// instance that never answers, and one line in the log says so.
void GiveUpInstanceGuard(const QString& Dir, std::unique_ptr<TklInstanceLock>& Lock);
