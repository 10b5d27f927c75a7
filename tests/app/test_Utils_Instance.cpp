// The single-instance guard and the hand-over: both ends in this process, the
// second start on its own thread while the first answers in the event loop.
#include "app/Utils_Instance.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs Work on a thread of its own and the event loop here until it is done.
template <class F>
void RunBeside(F Work)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        Work();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    t.join();
}

QByteArray U32(std::uint32_t V)
{
    QByteArray b(4, '\0');
    qToLittleEndian(V, b.data());
    return b;
}

struct Listener {
    kltest::TempDir dir;
    TklInstanceServer server;
    std::vector<QStringList> received;
    std::vector<std::uint32_t> tags;
    std::uint32_t answer = HandOverAccepted;
    Listener()
    {
        EXPECT_TRUE(server.Listen(dir.path()));
        server.setHandler([this](std::uint32_t Tag, const QStringList& Args) {
            tags.push_back(Tag);
            received.push_back(Args);
            return answer;
        });
    }
};

} // namespace

TEST(HandOverBlock, EncodesEachArgumentWithItsEndAndAFinalEnd)
{
    struct Case { QStringList args; int bytes; };
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("C:\\a.tovx"), QStringLiteral("D:\\b.tovx")}, 42},
        {{QStringLiteral("/home/ü/x.tovx")}, 2 * (14 + 1 + 1)},
    };
    for (const Case& c : cases) {
        const QByteArray block = EncodeHandOverBlock(c.args);
        EXPECT_EQ(block.size(), c.bytes);
        QStringList back;
        ASSERT_TRUE(DecodeHandOverBlock(block, back));
        EXPECT_EQ(back, c.args);
    }
}

TEST(HandOverBlock, AnEmptyArgumentEndsTheListAndABrokenBlockIsRefused)
{
    QStringList back;
    ASSERT_TRUE(DecodeHandOverBlock(EncodeHandOverBlock({"a", "", "b"}), back));
    EXPECT_EQ(back, QStringList{"a"});
    QByteArray noEnd = EncodeHandOverBlock({"abc"});
    noEnd.chop(4); // neither the argument's end nor the list's
    EXPECT_FALSE(DecodeHandOverBlock(noEnd, back));
    EXPECT_FALSE(DecodeHandOverBlock(QByteArray("abc"), back));
}

TEST(InstanceGuard, ASecondStartHandsOverItsArgumentsInOrder)
{
    Listener l;
    std::uint32_t reply = 0;
    RunBeside([&] {
        auto s = FindRunningInstance(l.dir.path());
        ASSERT_TRUE(s);
        reply = SendCommandLine(*s, {"/x/one.tovx", "/x/two.tovx"});
    });
    EXPECT_EQ(reply, HandOverAccepted);
    ASSERT_EQ(l.received.size(), 1u);
    EXPECT_EQ(l.received[0], (QStringList{"/x/one.tovx", "/x/two.tovx"}));
    EXPECT_EQ(l.tags[0], TAG_TOVX);
}

TEST(InstanceGuard, TheFirstStartTakesTheLockAndABusyFirstMakesTheSecondShowTheBusyBox)
{
    Listener l;
    l.answer = HandOverBusy;
    kltest::ModalRecorder rec;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(l.dir.path(), {}, first));
    ASSERT_TRUE(first);
    bool second = false;
    RunBeside([&] {
        std::unique_ptr<TklInstanceLock> lock;
        second = SingleInstanceGuard(l.dir.path(), {"/x/a.tovx"}, lock);
        EXPECT_FALSE(lock);
    });
    EXPECT_TRUE(second);
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_EQ(rec.plainBoxes[0].text,
              QStringLiteral(" Kelo TOV Vyn is already running, but is busy. \n\n Please try again later. "));
    EXPECT_EQ(l.received.size(), 1u);
}

TEST(InstanceGuard, WithoutAListenerTheSecondStartEndsSilently)
{
    kltest::TempDir dir;
    std::unique_ptr<TklInstanceLock> first;
    ASSERT_FALSE(SingleInstanceGuard(dir.path(), {}, first));
    bool second = false;
    RunBeside([&] {
        std::unique_ptr<TklInstanceLock> lock;
        second = SingleInstanceGuard(dir.path(), {"/x/a.tovx"}, lock);
    });
    EXPECT_TRUE(second);
}

TEST(InstanceGuard, MalformedOrOversizedMessagesAreDroppedWithoutAnAnswer)
{
    Listener l;
    struct Case { const char* what; QByteArray message; };
    const QByteArray noEnd = QByteArray("a\0b\0", 4);
    const Case cases[] = {
        {"over the limit", U32(HandOverMsg) + U32(TAG_TOVX) + U32(MaxHandOverBytes + 2) + QByteArray(64, 'x')},
        {"odd length", U32(HandOverMsg) + U32(TAG_TOVX) + U32(3) + QByteArray(3, 'x')},
        {"no end mark", U32(HandOverMsg) + U32(TAG_TOVX) + U32(noEnd.size()) + noEnd},
        {"unknown message", U32(0x12345678u) + QByteArray(8, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool answered = true;
        RunBeside([&] {
            auto s = FindRunningInstance(l.dir.path());
            ASSERT_TRUE(s);
            s->write(c.message);
            s->flush();
            answered = s->waitForReadyRead(1000) && s->bytesAvailable() > 0;
        });
        EXPECT_FALSE(answered);
    }
    EXPECT_TRUE(l.received.empty());
    EXPECT_EQ(l.server.Dropped(), 4);
}
