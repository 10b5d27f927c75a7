// The offices' profile seed against a real LibreOffice: offices start from a
// copy of it without the first-start restart, share one seed, never use one
// in a folder that is not private to this user, never use one changed after
// it was made, and start whatever a broken seed holds. Each test keeps its
// seeds in a cache folder of its own. The office's identity, which names
// the seed, is read from its installation's files.
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program folder of an office: its bootstrap files, and a soffice.bin that
// marks that it was started and then never answers.
class ProgramFolder {
public:
    ProgramFolder()
    {
        Write(QStringLiteral("bootstraprc"), "[Bootstrap]\nInstallMode=<installmode>\nProductKey=LibreOffice 7.4\n"
                                             "UserInstallation=$SYSUSERCONFIG/libreoffice/4\n");
        Write(QStringLiteral("versionrc"), "[Version]\nbuildid=40(Build:2)\nVendor=The Document Foundation\n");
        Write(QStringLiteral("soffice.bin"),
              "#!/bin/sh\ntouch '" + QFile::encodeName(Started()) + "'\necho 'LibreOffice 7.4.7.2'\nexec sleep 600\n");
        ::chmod(QFile::encodeName(File(QStringLiteral("soffice.bin"))).constData(), 0755);
    }
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.file(name); }
    QString Started() const { return m_dir.file(QStringLiteral("started")); }
    void Write(const QString& name, const QByteArray& text) const
    {
        QFile f(File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }
    QByteArray Read(const QString& name) const
    {
        QFile f(File(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    kltest::TempDir m_dir;
};

TEST(OfficeIdentity, IsReadFromTheInstallationWithoutStartingTheOffice)
{
    ProgramFolder folder;
    const XLOfficeIdentity first = XLReadOfficeIdentity(folder.Path());
    EXPECT_EQ(first.version, QStringLiteral("7.4"));
    EXPECT_FALSE(first.build.isEmpty());
    // An office that never answers costs nothing: it is not started.
    EXPECT_FALSE(QFileInfo::exists(folder.Started()));
    EXPECT_EQ(XLReadOfficeIdentity(folder.Path()).build, first.build);

    // Each other build installed is another identity, and another seed.
    struct Case {
        const char* name;
        std::function<void(const ProgramFolder&)> install;
        const char* version;
    };
    const QString program = folder.File(QStringLiteral("soffice.bin"));
    const std::vector<Case> cases = {
        {"another build id",
         [](const ProgramFolder& f) {
             f.Write(QStringLiteral("versionrc"), f.Read(QStringLiteral("versionrc")).replace("40(Build:2)", "40(Build:3)"));
         },
         "7.4"},
        {"a program of another size",
         [](const ProgramFolder& f) {
             f.Write(QStringLiteral("soffice.bin"), f.Read(QStringLiteral("soffice.bin")) + "# another build\n");
         },
         "7.4"},
        {"a program of another time, as a package update of the same size installs it",
         [program](const ProgramFolder&) {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(program).constData(), times, 0), 0);
         },
         "7.4"},
        {"another version",
         [](const ProgramFolder& f) {
             f.Write(QStringLiteral("bootstraprc"),
                     f.Read(QStringLiteral("bootstraprc")).replace("LibreOffice 7.4", "LibreOffice 24.8"));
         },
         "24.8"},
    };
    QList<QByteArray> builds{first.build};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.install(folder));
        const XLOfficeIdentity now = XLReadOfficeIdentity(folder.Path());
        EXPECT_EQ(now.version, QString::fromLatin1(c.version));
        EXPECT_FALSE(builds.contains(now.build));
        builds << now.build;
    }
    EXPECT_FALSE(QFileInfo::exists(folder.Started()));
}

TEST(OfficeIdentity, AnInstallationWithoutAReadableVersionHasNone)
{
    struct Case {
        const char* name;
        std::function<void(const ProgramFolder&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no bootstraprc", [](const ProgramFolder& f) { QFile::remove(f.File(QStringLiteral("bootstraprc"))); }},
        {"no product key", [](const ProgramFolder& f) { f.Write(QStringLiteral("bootstraprc"), "[Bootstrap]\n"); }},
        {"a product key without a version",
         [](const ProgramFolder& f) { f.Write(QStringLiteral("bootstraprc"), "[Bootstrap]\nProductKey=LibreOffice\n"); }},
        {"no soffice.bin", [](const ProgramFolder& f) { QFile::remove(f.File(QStringLiteral("soffice.bin"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        ASSERT_NO_FATAL_FAILURE(c.spoil(folder));
        EXPECT_EQ(XLReadOfficeIdentity(folder.Path()).version, QString());
    }
}

// The installed office's files tell the version its program answers.
TEST(OfficeIdentity, OfTheInstalledOfficeIsTheVersionItAnswers)
{
    QProcess p;
    p.start(QStringLiteral(LO_PROGRAM_DIR "/soffice.bin"), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString answer = QString::fromUtf8(p.readAllStandardOutput());
    const XLOfficeIdentity identity = XLReadOfficeIdentity(QStringLiteral(LO_PROGRAM_DIR));
    ASSERT_FALSE(identity.version.isEmpty());
    EXPECT_TRUE(answer.contains(QStringLiteral(" ") + identity.version + QLatin1Char('.'))) << answer.toStdString();
}

class OfficeProfileSeed : public ::testing::Test {
protected:
    kltest::TempDir cache;
    kltest::ScopedEnv cacheEnv{"XDG_CACHE_HOME", cache.path()};

    QString Root() const { return cache.path() + QStringLiteral("/kelo-tov-vyn"); }
    QStringList Seeds(const QString& dir) const
    {
        return QDir(dir).entryList({QStringLiteral("office-profile-*")}, QDir::AllEntries | QDir::System);
    }
    QStringList Leftovers() const
    {
        return QDir(Root()).entryList({QStringLiteral(".new-*"), QStringLiteral(".drop-*")},
                                      QDir::AllEntries | QDir::Hidden);
    }
    // A first office makes the one seed of the empty cache folder Root: Made
    // receives the count of seeds made before it, Seed its folder.
    void MakeOneSeed(const QString& Root, long& Made, QString& Seed) const
    {
        Made = XLProfileSeedsMade();
        CreateXLApplication_LO().reset();
        const QStringList seeds = Seeds(Root);
        ASSERT_EQ(seeds.size(), 1);
        Seed = Root + QLatin1Char('/') + seeds.first();
    }
    // The one seed in the cache folder ("" when there is not exactly one).
    QString Seed() const
    {
        const QStringList s = Seeds(Root());
        return s.size() == 1 ? Root() + QLatin1Char('/') + s.first() : QString();
    }
};

// The office answers: a value written into a new workbook reads back.
void ExpectWorks(XLApplication& app)
{
    XLWorkbookPtr wb = app.Workbooks()->Add();
    wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(42.5));
    EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value(), XLVariant(42.5));
}

ino_t Inode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(OfficeProfileSeed, OfficesStartFromOneSeedWithoutTheFirstStartRestart)
{
    const long made = XLProfileSeedsMade();
    XLApplicationPtr first = CreateXLApplication_LO();
    EXPECT_EQ(XLProfileSeedsMade(), made + 1);
    const XLOfficeStart one = XLOfficeStartInfo(first.get());
    EXPECT_TRUE(one.fromSeed);
    EXPECT_EQ(one.restarts, 0);
    EXPECT_FALSE(one.retriedFresh);
    ExpectWorks(*first);
    const QString seed = Seed();
    ASSERT_FALSE(seed.isEmpty()) << Seeds(Root()).join(", ").toStdString();
    // Named after the version the office itself recorded in it.
    EXPECT_TRUE(QFileInfo(seed).fileName().startsWith(
        QStringLiteral("office-profile-") + XLReadOfficeIdentity(QStringLiteral(LO_PROGRAM_DIR)).version + '-'));
    EXPECT_EQ(QFileInfo(Root()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // The office kept our settings in the seed: macros stay off in every copy.
    QFile xcu(seed + QStringLiteral("/user/registrymodifications.xcu"));
    ASSERT_TRUE(xcu.open(QIODevice::ReadOnly));
    const QByteArray settings = xcu.readAll();
    EXPECT_TRUE(settings.contains("<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value>"));
    EXPECT_TRUE(settings.contains("<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value>"));
    const ino_t inode = Inode(seed);
    first.reset();

    // The next office takes the same seed as it is.
    XLApplicationPtr second = CreateXLApplication_LO();
    EXPECT_EQ(XLProfileSeedsMade(), made + 1);
    const XLOfficeStart two = XLOfficeStartInfo(second.get());
    EXPECT_TRUE(two.fromSeed);
    EXPECT_EQ(two.restarts, 0);
    ExpectWorks(*second);
    EXPECT_EQ(Seed(), seed);
    EXPECT_EQ(Inode(seed), inode);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(", ").toStdString();
}

TEST_F(OfficeProfileSeed, AFolderThatIsNotPrivateHoldsNoSeed)
{
    struct Case {
        const char* name;
        std::function<bool(const QString& base, QString& looked)> make; // false: cannot be made here
    };
    const std::vector<Case> cases = {
        {"a link to a private folder",
         [](const QString& base, QString& looked) {
             looked = base + QStringLiteral("/real");
             return QDir().mkpath(looked) && ::chmod(QFile::encodeName(looked).constData(), 0700) == 0 &&
                    ::symlink(QFile::encodeName(looked).constData(),
                              QFile::encodeName(base + QStringLiteral("/kelo-tov-vyn")).constData()) == 0;
         }},
        {"a folder of another user",
         [](const QString& base, QString& looked) {
             looked = base + QStringLiteral("/kelo-tov-vyn");
             return geteuid() == 0 && ::mkdir(QFile::encodeName(looked).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(looked).constData(), 65534, 65534) == 0;
         }},
        {"a folder its group can write",
         [](const QString& base, QString& looked) {
             looked = base + QStringLiteral("/kelo-tov-vyn");
             return ::mkdir(QFile::encodeName(looked).constData(), 0700) == 0 &&
                    ::chmod(QFile::encodeName(looked).constData(), 0770) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir base;
        kltest::ScopedEnv env("XDG_CACHE_HOME", base.path());
        QString looked;
        if (!c.make(base.path(), looked)) {
            std::printf("skipped: %s cannot be made by this user\n", c.name);
            continue;
        }
        const long made = XLProfileSeedsMade();
        XLApplicationPtr app = CreateXLApplication_LO();
        const XLOfficeStart info = XLOfficeStartInfo(app.get());
        EXPECT_FALSE(info.fromSeed);
        // A fresh profile: the office asked once to be started again.
        EXPECT_GE(info.restarts, 1);
        EXPECT_EQ(XLProfileSeedsMade(), made);
        EXPECT_TRUE(Seeds(looked).isEmpty());
        ExpectWorks(*app);
    }
}

TEST_F(OfficeProfileSeed, ABrokenSeedStillGivesAWorkingOffice)
{
    struct Case {
        const char* name;
        std::function<void(const QString& seed)> spoil;
        bool failsToStart; // passes the seed's checks (sealed again), and the office fails on it
    };
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const std::vector<Case> cases = {
        {"empty settings", [&](const QString& s) { write(s + "/user/registrymodifications.xcu", ""); }, false},
        {"garbage settings",
         [&](const QString& s) { write(s + "/user/registrymodifications.xcu", "\xff\xfe<<<oor:items &&& garbage"); },
         false},
        {"no user folder", [](const QString& s) { QDir(s + "/user").removeRecursively(); }, false},
        {"a link in the seed's place",
         [](const QString& s) {
             const QString moved = s + QStringLiteral(".moved");
             ASSERT_EQ(::rename(QFile::encodeName(s).constData(), QFile::encodeName(moved).constData()), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(moved).constData(), QFile::encodeName(s).constData()), 0);
         },
         false},
        {"a file where the office keeps its extensions, sealed as made so",
         [&](const QString& s) {
             QDir(s + "/user/extensions").removeRecursively();
             write(s + "/user/extensions", "not a folder");
             XLResealProfileSeed(s);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir base;
        kltest::ScopedEnv env("XDG_CACHE_HOME", base.path());
        const QString root = base.path() + QStringLiteral("/kelo-tov-vyn");
        long made = 0;
        QString seed;
        ASSERT_NO_FATAL_FAILURE(MakeOneSeed(root, made, seed));
        c.spoil(seed);

        XLApplicationPtr app = CreateXLApplication_LO();
        const XLOfficeStart info = XLOfficeStartInfo(app.get());
        ExpectWorks(*app);
        if (c.failsToStart) {
            // Started once more on a fresh profile, and the seed is gone.
            EXPECT_TRUE(info.retriedFresh);
            EXPECT_FALSE(info.fromSeed);
            EXPECT_EQ(XLProfileSeedsMade(), made + 1);
            EXPECT_FALSE(QFileInfo::exists(seed));
            app.reset();
            // The next office makes it again.
            app = CreateXLApplication_LO();
            EXPECT_TRUE(XLOfficeStartInfo(app.get()).fromSeed);
            ExpectWorks(*app);
        } else {
            // Found broken, and made again.
            EXPECT_TRUE(info.fromSeed);
            EXPECT_EQ(info.restarts, 0);
            EXPECT_FALSE(info.retriedFresh);
        }
        EXPECT_EQ(XLProfileSeedsMade(), made + 2);
        EXPECT_TRUE(QFileInfo(seed).isDir() && !QFileInfo(seed).isSymLink());
        EXPECT_TRUE(QDir(root).entryList({QStringLiteral(".new-*"), QStringLiteral(".drop-*")},
                                         QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

TEST_F(OfficeProfileSeed, ASeedChangedAfterItWasMadeIsMadeAgain)
{
    // A workbook whose cached formula result is stale, that does not ask for
    // a recalculation and says it was written by a program whose results the
    // office trusts: only our settings have the office recalculate it on
    // load, so it reads right only on a profile that holds them.
    kltest::TempDir dir;
    xlsxgen::Book book;
    book.application = QStringLiteral("Microsoft Excel");
    book.rows = xlsxgen::Row(1, xlsxgen::NumberCell("A1", 2) + xlsxgen::FormulaCell("B1", QStringLiteral("A1*3"), 999));
    const QString workbook = dir.file(QStringLiteral("stale.xlsx"));
    ASSERT_TRUE(book.Save(workbook));

    struct Case {
        const char* name;
        std::function<void(const QString& seed)> change;
    };
    // 200 bytes of the settings overwritten from the one that At finds.
    const auto damage = [](const std::function<qint64(const QByteArray&)>& At) {
        return [At](const QString& s) {
            QFile xcu(s + QStringLiteral("/user/registrymodifications.xcu"));
            ASSERT_TRUE(xcu.open(QIODevice::ReadWrite));
            const qint64 at = At(xcu.readAll());
            ASSERT_TRUE(at >= 0 && at + 200 <= xcu.size());
            ASSERT_TRUE(xcu.seek(at));
            ASSERT_EQ(xcu.write(QByteArray(200, '\xff')), 200);
        };
    };
    const std::vector<Case> cases = {
        {"200 bytes in the middle of the settings overwritten",
         damage([](const QByteArray& xcu) { return xcu.size() / 2 - 100; })},
        {"200 bytes of the settings overwritten, the recalculation on load among them",
         damage([](const QByteArray& xcu) { return xcu.indexOf("RecalcMode") - 100; })},
        {"a file added",
         [](const QString& s) {
             QFile f(s + QStringLiteral("/user/extra.xcu"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("<?xml version=\"1.0\"?>\n");
         }},
        {"a file removed",
         [](const QString& s) { ASSERT_TRUE(QFile::remove(s + QStringLiteral("/user/basic/Standard/Module1.xba"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir base;
        kltest::ScopedEnv env("XDG_CACHE_HOME", base.path());
        const QString root = base.path() + QStringLiteral("/kelo-tov-vyn");
        long made = 0;
        QString seed;
        ASSERT_NO_FATAL_FAILURE(MakeOneSeed(root, made, seed));
        c.change(seed);

        XLApplicationPtr app = CreateXLApplication_LO();
        const XLOfficeStart info = XLOfficeStartInfo(app.get());
        // Made again before the office copied it, and the office started from it.
        EXPECT_EQ(XLProfileSeedsMade(), made + 2);
        EXPECT_TRUE(info.fromSeed);
        EXPECT_EQ(info.restarts, 0);
        EXPECT_FALSE(info.retriedFresh);
        XLWorkbookPtr wb = app->Workbooks()->Open(workbook, false, true);
        EXPECT_EQ(wb->Worksheets()->Item(1)->Range("B1")->Value2(), XLVariant(6.0));
        wb->Close(false);
        EXPECT_FALSE(QFileInfo::exists(seed + QStringLiteral("/user/extra.xcu")));
        EXPECT_TRUE(QDir(root).entryList({QStringLiteral(".new-*"), QStringLiteral(".drop-*")},
                                         QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

// Run only as one of the programs of the next test.
TEST_F(OfficeProfileSeed, OneOfManyPrograms)
{
    if (qEnvironmentVariable("KL_SEED_PROGRAM").isEmpty())
        GTEST_SKIP() << "started by ProgramsMakingTheSeedAtOnceAllWork";
    // The cache folder is the one the starting test set.
    kltest::ScopedEnv env("XDG_CACHE_HOME", qEnvironmentVariable("KL_SEED_PROGRAM"));
    XLApplicationPtr app = CreateXLApplication_LO();
    const XLOfficeStart info = XLOfficeStartInfo(app.get());
    EXPECT_TRUE(info.fromSeed);
    EXPECT_EQ(info.restarts, 0);
    ExpectWorks(*app);
}

TEST_F(OfficeProfileSeed, ProgramsMakingTheSeedAtOnceAllWork)
{
    constexpr int kPrograms = 8;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < kPrograms; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = kltest::TestProgramEnvironment();
        env.insert(QStringLiteral("KL_SEED_PROGRAM"), cache.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=OfficeProfileSeed.OneOfManyPrograms")});
        programs.push_back(std::move(p));
    }
    // However long a loaded machine makes them: each office's start and
    // calls end a program that hangs.
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(-1));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_FALSE(Seed().isEmpty()) << Seeds(Root()).join(", ").toStdString();
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(", ").toStdString();
}

} // namespace
