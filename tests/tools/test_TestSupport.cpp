// The tests' support: a locale it cannot generate is told by what localedef
// did, and a test run as another user passes only where its body ran and
// passed as that user.
#include "tests/support/TestSupport.h"

#include <QString>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(GenerateLocale, TellsWhatLocaledefDidWhereNoLocaleIsMade)
{
    enum class Where { Folder, UnderAFile, NoLocaledef };
    const struct Case {
        const char* how;
        const char* name;
        Where where;
        std::vector<const char*> told; // none: the locale is made
        bool namesThePackage;
    } cases[] = {
        {"made", "de_DE", Where::Folder, {}, false},
        {"no such locale source", "xx_XX", Where::Folder,
         {"exit status 4", "cannot open locale definition file `xx_XX'"}, true},
        // The sources are there: nothing to do with the package.
        {"no folder for it", "de_DE", Where::UnderAFile, {"exit status 4", "cannot write output files"}, false},
        {"localedef not found", "de_DE", Where::NoLocaledef, {"localedef could not be started"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        kltest::TempDir dir;
        kltest::TempDir emptyFolder;
        const QString folder = c.where == Where::UnderAFile ? kltest::UncreatableFolder(dir) : dir.path();
        const QString path = qEnvironmentVariable("PATH");
        kltest::ScopedEnv searched("PATH", c.where == Where::NoLocaledef ? emptyFolder.path() : path);
        const QString told = kltest::GenerateLocale(folder, QString::fromLatin1(c.name));
        if (c.told.empty()) {
            EXPECT_EQ(told.toStdString(), "");
            continue;
        }
        for (const char* part : c.told)
            EXPECT_TRUE(told.contains(QLatin1String(part))) << part << " is not in: " << told.toStdString();
        EXPECT_EQ(told.contains(QLatin1String("package locales")), c.namesThePackage) << told.toStdString();
    }
}

// A uid without an account.
constexpr uid_t kNoAccount = 61006;

// What the run of the test as that user does in its body.
struct RunThere {
    const char* name;
    std::function<void()> body;
    const char* told; // in the test's failure here; none where it passes
};

void PrintTo(const RunThere& Run, std::ostream* Out)
{
    *Out << Run.name;
}

class ARunAsAnotherUser : public ::testing::TestWithParam<RunThere> {};

TEST_P(ARunAsAnotherUser, PassesOnlyWhereItsBodyPassedThere)
{
    ::testing::TestPartResultArray results;
    bool there = false;
    {
        const ::testing::ScopedFakeTestPartResultReporter record(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        there = kltest::InAProcessOfItsOwnAs(kNoAccount);
    }
    if (there) {
        GetParam().body();
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root runs a test as another user";
    if (!GetParam().told) {
        for (int i = 0; i < results.size(); ++i)
            ADD_FAILURE() << "told: " << results.GetTestPartResult(i).message();
        return;
    }
    ASSERT_EQ(results.size(), 1);
    const ::testing::TestPartResult& told = results.GetTestPartResult(0);
    EXPECT_TRUE(told.nonfatally_failed()) << told.message();
    EXPECT_THAT(told.message(), ::testing::HasSubstr(GetParam().told));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ARunAsAnotherUser,
    ::testing::Values(
        RunThere{"Passes", [] { EXPECT_EQ(::geteuid(), kNoAccount); }, nullptr},
        RunThere{"Fails", [] { ADD_FAILURE() << "failed as the user"; }, "failed as the user"},
        // A process that does not know itself the test's own (the variable
        // that tells it so has not reached it) takes itself for a user that
        // cannot switch users, and skips without running the body.
        RunThere{"DoesNotKnowItselfTheTestsOwn",
                 [] {
                     const kltest::ScopedEnv unknown("KL_TEST_OWN_PROCESS", QString());
                     if (kltest::InAProcessOfItsOwnAs(kNoAccount))
                         ADD_FAILURE() << "the body ran";
                 },
                 "only root runs a test as another user"},
        RunThere{"Aborts", [] { std::abort(); }, "in its process of its own"},
        RunThere{"EndsBeforeItsResult", [] { ::_exit(0); }, "did not run it"}),
    [](const ::testing::TestParamInfo<RunThere>& Info) { return std::string(Info.param.name); });

} // namespace
