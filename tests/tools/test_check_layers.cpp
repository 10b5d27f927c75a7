// The layer check: a source tree whose folders include only downward passes;
// an include of a higher layer, in any spelling, fails and is named with its
// file and line. This checkout itself passes.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const QString Script = QStringLiteral(KL_SOURCE_DIR "/tools/check-layers.sh");

struct CheckRun {
    int exitCode = -1;
    QString output;
};

CheckRun CheckLayers(const QString& Root)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {Script, Root});
    EXPECT_TRUE(p.waitForFinished(300000)) << "the check did not finish";
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Writes each (relative path, text) pair below Dir.
void Write(const kltest::TempDir& Dir, const std::vector<std::pair<QString, QString>>& Files)
{
    for (const auto& [path, text] : Files) {
        const QString full = Dir.file(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
}

} // namespace

TEST(CheckLayers, DownwardIncludesPassAndUpwardOnesFail)
{
    // Units that keep to the order app <- spreadsheet <- model <- engine <- controls <- ui.
    const std::vector<std::pair<QString, QString>> clean = {
        {"app/a.cpp", "#include \"app/a.h\"\n#include <QString>\n"},
        {"spreadsheet/s.cpp", "#include \"app/a.h\"\n#include \"spreadsheet/s.h\"\n"},
        {"model/m.h", "#include \"spreadsheet/s.h\"\n"},
        {"engine/e.cpp", "#include \"model/m.h\"\n"},
        {"controls/c.cpp", "#include \"engine/e.h\"\n"},
        {"ui/u.cpp", "#include \"controls/c.h\"\n#include \"engine/e.h\"\n#include \"app/a.h\"\n"},
        // Tests are no layer: they may include anything.
        {"tests/app/t.cpp", "#include \"ui/u.h\"\n"},
    };
    struct Case { const char* name; QString path; QString text; QString reported; };
    const Case cases[] = {
        {"app reads the model", "app/b.cpp", "#include \"app/a.h\"\n#include \"model/m.h\"\n",
         "app/b.cpp:2: app includes the higher layer model"},
        {"angle brackets and spaces", "spreadsheet/t.h", "  #  include <model/m.h>\n",
         "spreadsheet/t.h:1: spreadsheet includes the higher layer model"},
        {"engine reads the grid", "engine/f.h", "#include \"controls/c.h\"\n",
         "engine/f.h:1: engine includes the higher layer controls"},
        {"a unit in a subfolder", "model/sub/n.cpp", "#include \"engine/e.h\"\n",
         "model/sub/n.cpp:1: model includes the higher layer engine"},
    };
    {
        kltest::TempDir dir;
        Write(dir, clean);
        const CheckRun r = CheckLayers(dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kltest::TempDir dir;
        Write(dir, clean);
        Write(dir, {{c.path, c.text}});
        const CheckRun r = CheckLayers(dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.output.contains(c.reported)) << r.output.toStdString();
    }
}

TEST(CheckLayers, ThisCheckoutKeepsTheOrder)
{
    const CheckRun r = CheckLayers(QStringLiteral(KL_SOURCE_DIR));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}
