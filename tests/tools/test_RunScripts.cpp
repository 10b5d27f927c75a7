// What the two scripts of the README build: tools/run.sh only what the
// program needs to run (the program, its templates and sample, its user
// documents), so that its window comes without waiting for the tests and
// the benchmarks; tools/test.sh everything, the tests and benchmarks too.
// Each script runs from a copy of tools/ with stand-ins for the package
// check, cmake, the program and the test runner; the targets it asks cmake
// to build are followed through the target graph of this build tree, as its
// make would build them.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The value of Key in the CMakeCache.txt of this build tree.
QString CacheValue(const QString& Key)
{
    QFile f(QStringLiteral(KL_BUILD_DIR "/CMakeCache.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(QStringLiteral("^%1:[A-Z]+=(.*)$").arg(QRegularExpression::escape(Key)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(f.readAll())).captured(1).trimmed();
}

void WriteScript(const QString& Path, const QByteArray& Text)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Text);
    f.close();
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

QString ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every target that building Targets builds ("all" for the whole build), by
// the rules "<goal>: <what it needs>" of the build tree's make files, where
// a target is the goal ".../CMakeFiles/<target>.dir/all".
std::set<QString> TargetsBuilt(const QStringList& Targets)
{
    std::map<QString, QStringList> needs;
    static const QRegularExpression rule(QStringLiteral("^(\\S+): (\\S+/all)$"), QRegularExpression::MultilineOption);
    const QString rules = ReadAll(QStringLiteral(KL_BUILD_DIR "/CMakeFiles/Makefile2"));
    for (auto it = rule.globalMatch(rules); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        needs[m.captured(1)] << m.captured(2);
    }
    static const QRegularExpression target(QStringLiteral("(?:^|/)CMakeFiles/([^/]+)\\.dir/all$"));
    std::vector<QString> todo;
    for (const QString& t : Targets) {
        if (t == QLatin1String("all")) {
            todo.push_back(t);
            continue;
        }
        for (const auto& [goal, _] : needs)
            if (target.match(goal).captured(1) == t)
                todo.push_back(goal);
    }
    std::set<QString> seen, built;
    while (!todo.empty()) {
        const QString goal = todo.back();
        todo.pop_back();
        if (!seen.insert(goal).second)
            continue;
        const QString name = target.match(goal).captured(1);
        if (!name.isEmpty())
            built.insert(name);
        const auto it = needs.find(goal);
        if (it != needs.end())
            todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
    return built;
}

} // namespace

TEST(RunScripts, RunBuildsWhatTheProgramNeedsAndTestBuildsEverything)
{
    if (CacheValue(QStringLiteral("CMAKE_GENERATOR")) != QLatin1String("Unix Makefiles"))
        GTEST_SKIP() << "the target graph is read from a tree configured as tools/build.sh does, with Unix Makefiles";

    const struct {
        const char* script;
        const char* started; // what the script ends by starting
        std::vector<const char*> built, notBuilt;
    } cases[] = {
        {"run.sh",
         "program",
         {"kelo-tov-vyn", "kl-genfiles", "kl_genfiles_run", "kl-gendocs", "kl_docs"},
         {"kl_testsupport", "test_app", "test_engine", "test_ui", "test_desktop", "bench_process", "bench_writer"}},
        {"test.sh",
         "tests",
         {"kelo-tov-vyn", "kl_genfiles_run", "kl_docs", "kl_testsupport", "test_app", "test_model", "test_spreadsheet",
          "test_engine", "test_controls", "test_ui", "test_tools", "test_desktop", "bench_process", "bench_writer"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        kltest::TempDir dir;
        const QString project = dir.file(QStringLiteral("project"));
        const QString bin = dir.file(QStringLiteral("bin"));
        for (const QString& d : {project + QStringLiteral("/tools"), project + QStringLiteral("/build"), bin})
            ASSERT_TRUE(QDir().mkpath(d));
        for (const char* tool : {"run.sh", "test.sh", "build.sh", "install-deps.sh"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KL_SOURCE_DIR "/tools/") + QLatin1String(tool),
                                    project + QStringLiteral("/tools/") + QLatin1String(tool)));
        // The packages are there; a build records the targets asked for.
        WriteScript(bin + QStringLiteral("/dpkg-query"), "#!/bin/sh\nprintf 'install ok installed'\n");
        WriteScript(bin + QStringLiteral("/cmake"),
                    "#!/bin/sh\n"
                    "[ \"$1\" = --build ] || exit 0\n"
                    "echo \"$@\" >>\"$KL_OUT/builds\"\n");
        WriteScript(bin + QStringLiteral("/ctest"), "#!/bin/sh\necho tests >>\"$KL_OUT/started\"\n");
        WriteScript(project + QStringLiteral("/build/kelo-tov-vyn"), "#!/bin/sh\necho program >>\"$KL_OUT/started\"\n");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        env.insert(QStringLiteral("KL_OUT"), dir.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {project + QStringLiteral("/tools/") + QLatin1String(c.script)});
        ASSERT_TRUE(p.waitForFinished(300000)) << "the script did not finish";
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        EXPECT_EQ(ReadAll(dir.file(QStringLiteral("started"))).trimmed(), QLatin1String(c.started));

        // The one build: "--build build -j<n>" and any "--target <name>".
        const QStringList builds = ReadAll(dir.file(QStringLiteral("builds"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(builds.size(), 1);
        const QStringList args = builds.front().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList targets;
        for (qsizetype i = 0; i + 1 < args.size(); ++i)
            if (args[i] == QLatin1String("--target"))
                targets << args[i + 1];
        if (targets.isEmpty())
            targets << QStringLiteral("all");
        const std::set<QString> built = TargetsBuilt(targets);
        for (const char* t : c.built)
            EXPECT_TRUE(built.count(QLatin1String(t))) << "not built: " << t;
        for (const char* t : c.notBuilt)
            EXPECT_FALSE(built.count(QLatin1String(t))) << "built: " << t;
    }
}
