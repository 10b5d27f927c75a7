// The tests' guard for replacing a global: the old value comes back on every
// way out, and an owned replacement is freed only once the global no longer
// points at it.
#include "tests/support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Service {
    virtual ~Service() = default;
};

Service* g_service = nullptr;
std::string g_text = "kept";

// Records, as it goes, where the global pointed.
struct Watched : Service {
    explicit Watched(Service** SeenAtFree) : m_seen(SeenAtFree) {}
    ~Watched() override { *m_seen = g_service; }
    Service** m_seen;
};

TEST(ScopedGlobal, PutsTheOldValueBackOnEveryExit)
{
    Service original;
    g_service = &original;
    struct Case { const char* how; bool throws; };
    for (const Case c : {Case{"normal end", false}, Case{"exception", true}}) {
        SCOPED_TRACE(c.how);
        Service local;
        try {
            kltest::ScopedGlobal swap(g_service, &local);
            kltest::ScopedGlobal keep(g_text);
            g_text = "changed";
            EXPECT_EQ(g_service, &local);
            EXPECT_EQ(swap.Saved(), &original);
            if (c.throws)
                throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(g_service, &original);
        EXPECT_EQ(g_text, "kept");
    }
    g_service = nullptr;
}

TEST(ScopedGlobal, FreesAnOwnedReplacementAfterRestoring)
{
    Service* seenAtFree = reinterpret_cast<Service*>(1);
    {
        kltest::ScopedGlobal owned(g_service, std::make_unique<Watched>(&seenAtFree));
        EXPECT_NE(g_service, nullptr);
    }
    EXPECT_EQ(seenAtFree, nullptr);
    EXPECT_EQ(g_service, nullptr);
}

} // namespace
