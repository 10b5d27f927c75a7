// The default templates come out the same whichever fonts the machine has:
// made again by kl-genfiles with every font but the DejaVu family (the
// workbooks' own font) hidden from the office, their footers and their fonts
// are those of the templates the build made with the machine's fonts.
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookFooters.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <unistd.h>

namespace {

struct TRun {
    int Code = -1;
    QByteArray Out;
};

// Runs Program in a process group of its own under Env, ended whatever
// happens after Seconds: what it printed on its output (its errors go to the
// test's own) and how it ended.
TRun RunTool(const QString& Program, const QStringList& Args, const QProcessEnvironment& Env, int Seconds)
{
    QProcess p;
    p.setProcessEnvironment(Env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(Program, Args);
    TRun r;
    if (!p.waitForStarted(30000))
        return r;
    const qint64 group = p.processId();
    const bool done = p.waitForFinished(Seconds * 1000);
    ::kill(-pid_t(group), SIGKILL);
    if (!done)
        p.waitForFinished(10000);
    r.Out = p.readAll();
    r.Code = done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// A member of the ".xlsx" file Path (a zip archive), or with "-Z1" the
// list of its members.
QByteArray XlsxPart(const QString& Path, const QString& Member)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList args = Member.startsWith(QLatin1Char('-')) ? QStringList{Member, Path}
                                                                   : QStringList{QStringLiteral("-p"), Path, Member};
    const TRun r = RunTool(QStringLiteral("unzip"), args, env, 120);
    return r.Code == 0 ? r.Out : QByteArray();
}

// The footer codes of the worksheets of the ".xlsx" file Path, in order.
QStringList XlsxFooterCodes(const QString& Path)
{
    static const QRegularExpression part(QStringLiteral("^xl/worksheets/sheet(\\d+)\\.xml$"));
    std::map<int, QString> parts;
    for (const QString& m : QString::fromUtf8(XlsxPart(Path, QStringLiteral("-Z1"))).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch sheet = part.match(m);
        if (sheet.hasMatch())
            parts[sheet.captured(1).toInt()] = m;
    }
    QStringList codes;
    for (const auto& [number, member] : parts)
        codes << kltest::XlsxFooterCode(QString::fromUtf8(XlsxPart(Path, member)));
    return codes;
}

// The fonts that the cells, footers and charts of the ".xlsx" file Path use.
QString XlsxFonts(const QString& Path)
{
    static const QRegularExpression fonts(QStringLiteral("<fonts[ >].*</fonts>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return fonts.match(QString::fromUtf8(XlsxPart(Path, QStringLiteral("xl/styles.xml")))).captured(0);
}

// A fontconfig setup that shows the fonts in Folders alone, with the
// system's aliases and its cache in Cache.
QByteArray FontsAlone(const QStringList& Folders, const QString& Cache)
{
    QByteArray conf = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const QString& f : Folders)
        conf += "  <dir>" + f.toHtmlEscaped().toUtf8() + "</dir>\n";
    conf += "  <cachedir>" + Cache.toHtmlEscaped().toUtf8() + "</cachedir>\n"
            "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
    return conf;
}

} // namespace

TEST(DefaultTemplates, AreTheSameWhateverFontsTheMachineHas)
{
    kltest::TempDir dir;
    // The folders of the DejaVu fonts, and a setup that shows them alone.
    const QProcessEnvironment machine = QProcessEnvironment::systemEnvironment();
    const TRun dejaVu = RunTool(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{file}\\n"),
                                                            QStringLiteral("DejaVu Sans")},
                                machine, 120);
    ASSERT_EQ(dejaVu.Code, 0) << "fc-list (Debian package fontconfig) did not run: " << dejaVu.Out.toStdString();
    QStringList folders;
    for (const QString& f : QString::fromUtf8(dejaVu.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!folders.contains(QFileInfo(f).path()))
            folders << QFileInfo(f).path();
    ASSERT_FALSE(folders.isEmpty()) << "no DejaVu Sans: tools/install-deps.sh installs fonts-dejavu-core";
    {
        QFile conf(dir.file(QStringLiteral("fonts.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(FontsAlone(folders, dir.file(QStringLiteral("fontcache"))));
    }
    QProcessEnvironment env = machine;
    env.insert(QStringLiteral("FONTCONFIG_FILE"), dir.file(QStringLiteral("fonts.conf")));
    const TRun shown =
        RunTool(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{family}\\n")}, env, 120);
    const QStringList families = QString::fromUtf8(shown.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(families.isEmpty()) << shown.Out.toStdString();
    for (const QString& f : families)
        ASSERT_TRUE(f.startsWith(QLatin1String("DejaVu"))) << f.toStdString();

    // The build's templates, made with the machine's fonts, against those made
    // with the DejaVu fonts alone. A run takes some seconds; the wait allows a
    // heavily loaded machine.
    const QString genfiles = QStringLiteral(KL_BUILD_DIR "/kl-genfiles");
    const TRun made = RunTool(genfiles, {dir.file(QStringLiteral("made"))}, env, 500);
    ASSERT_EQ(made.Code, 0) << made.Out.toStdString();
    const QString built = QStringLiteral(KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template");
    const QString hidden = dir.file(QStringLiteral("made/Templates/Kelo_TOV_Vyn_Template"));

    const QStringList xlsx = XlsxFooterCodes(built + QStringLiteral(".xlsx"));
    const QStringList xls = kltest::XlsFooterCodes(built + QStringLiteral(".xls"));
    ASSERT_EQ(xlsx.size(), 5);
    ASSERT_EQ(xls.size(), 5);
    for (const QString& code : xlsx + xls)
        EXPECT_EQ(kltest::FooterParts(code), (std::vector<std::string>{"&A", "", "Page &P"})) << code.toStdString();
    auto joined = [](const QStringList& Codes) { return Codes.join(QLatin1Char('|')).toStdString(); };
    EXPECT_EQ(joined(XlsxFooterCodes(hidden + QStringLiteral(".xlsx"))), joined(xlsx));
    EXPECT_EQ(joined(kltest::XlsFooterCodes(hidden + QStringLiteral(".xls"))), joined(xls));
    const QString fonts = XlsxFonts(built + QStringLiteral(".xlsx"));
    EXPECT_FALSE(fonts.isEmpty());
    EXPECT_EQ(XlsxFonts(hidden + QStringLiteral(".xlsx")).toStdString(), fonts.toStdString());
}
