#pragma once
// Shared by the benchmarks: LibreOffice alone, as the floor that our times
// are measured against. Its profile is warm: the installed version is
// recorded in it before its first start, and that start (which sets the
// profile up and may ask to be started again) is made once and not timed,
// so no timed start redoes the office's first-start work. FloorOffice drives
// such an office over UNO directly, with nothing of ours in between.
#include "spreadsheet/XLAuto_LO.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include <cppuhelper/bootstrap.hxx>
#include <rtl/ustring.hxx>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace klbench {

namespace uno = com::sun::star::uno;
namespace css = com::sun::star;

inline rtl::OUString ToO(const QString& S)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(S.utf16()), S.size());
}

inline QString OfficeProgram() { return QStringLiteral(LO_PROGRAM_DIR "/soffice.bin"); }

// The installed office's version, as "7.4", read from its installation's
// files as our offices read it.
inline QString InstalledOfficeVersion()
{
    return XLReadOfficeIdentity(QStringLiteral(LO_PROGRAM_DIR)).version;
}

// The version recorded in the profile in Dir ("" when none is).
inline QString RecordedVersion(const QString& Dir)
{
    QFile f(Dir + QStringLiteral("/user/registrymodifications.xcu"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto m = QRegularExpression(QStringLiteral("ooSetupLastVersion\"[^>]*><value>([^<]*)</value>"))
                       .match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The options of a headless office without a window or a first-start wizard, in the profile in Dir.
inline QStringList HeadlessArgs(const QString& Dir)
{
    return {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
            QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--nofirststartwizard"),
            QStringLiteral("--nolockcheck"),
            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(Dir).absolutePath()).toString()};
}

// Makes the warm profile in Dir: the installed version recorded (and, with
// Recalc, formulas recalculated on load, as ours does), then the office
// started once until it has set the profile up. Throws when the version is
// not recorded afterwards. Answers the version.
inline QString WarmProfile(const QString& Dir, bool Recalc)
{
    const QString version = InstalledOfficeVersion();
    if (version.isEmpty())
        throw std::runtime_error("The installed LibreOffice version could not be found.");
    if (RecordedVersion(Dir) == version)
        return version;
    QDir().mkpath(Dir + QStringLiteral("/user"));
    QFile f(Dir + QStringLiteral("/user/registrymodifications.xcu"));
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("The floor's profile could not be written.");
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
    f.write(QStringLiteral("<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                           "oor:op=\"fuse\"><value>%1</value></prop></item>\n")
                .arg(version)
                .toUtf8());
    if (Recalc)
        f.write("<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
                "oor:op=\"fuse\"><value>0</value></prop></item>\n"
                "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
                "oor:op=\"fuse\"><value>0</value></prop></item>\n");
    f.write("</oor:items>\n");
    f.close();
    // A fresh profile makes the office end with 81 once, asking to be started again.
    for (int start = 0; start < 3; ++start) {
        QProcess p;
        p.start(OfficeProgram(), HeadlessArgs(Dir) << QStringLiteral("--terminate_after_init"));
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            throw std::runtime_error("The floor's office did not set its profile up within two minutes.");
        }
        if (p.exitCode() != 81)
            break;
    }
    if (RecordedVersion(Dir) != version)
        throw std::runtime_error("The floor's profile does not record the office version.");
    return version;
}

// The load average of the machine (1, 5 and 15 minutes), as /proc shows it.
inline QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

inline double Median(std::vector<double> V)
{
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    const size_t n = V.size();
    return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

// One office in a warm profile, driven over UNO directly: started and
// connected by the constructor, quit by Quit (or, failing that, killed by the
// destructor).
class FloorOffice {
public:
    explicit FloorOffice(const QString& Profile)
    {
        static uno::Reference<uno::XComponentContext> local = [] {
            setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" LO_PROGRAM_DIR "/fundamentalrc", 1);
            return cppu::defaultBootstrap_InitialComponentContext(ToO(QStringLiteral("file://" LO_PROGRAM_DIR "/unorc")));
        }();
        const QString pipe = QStringLiteral("kl_floor_") + QUuid::createUuid().toString(QUuid::Id128);
        m_process.start(OfficeProgram(), HeadlessArgs(Profile) << QStringLiteral("--accept=pipe,name=") + pipe +
                                                                      QStringLiteral(";urp;StarOffice.ComponentContext"));
        if (!m_process.waitForStarted(30000))
            throw std::runtime_error("The floor's office did not start.");
        uno::Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
        const rtl::OUString url = ToO(QStringLiteral("uno:pipe,name=") + pipe + QStringLiteral(";urp;StarOffice.ComponentContext"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        uno::Reference<uno::XComponentContext> remote;
        while (!remote.is()) {
            try {
                remote.set(resolver->resolve(url), uno::UNO_QUERY_THROW);
            } catch (const css::connection::NoConnectException&) {
                if (m_process.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > deadline)
                    throw std::runtime_error("The floor's office could not be reached.");
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        m_desktop = css::frame::Desktop::create(remote);
    }
    ~FloorOffice()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    FloorOffice(const FloorOffice&) = delete;
    FloorOffice& operator=(const FloorOffice&) = delete;

    // A workbook opened hidden; AsTemplate opens a copy of it as a new, untitled workbook.
    uno::Reference<css::lang::XComponent> Open(const QString& Path, bool ReadOnly, bool AsTemplate = false)
    {
        uno::Sequence<css::beans::PropertyValue> args(3);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= true;
        args.getArray()[1].Name = "ReadOnly";
        args.getArray()[1].Value <<= ReadOnly;
        args.getArray()[2].Name = "AsTemplate";
        args.getArray()[2].Value <<= AsTemplate;
        uno::Reference<css::frame::XComponentLoader> loader(m_desktop, uno::UNO_QUERY_THROW);
        uno::Reference<css::lang::XComponent> doc = loader->loadComponentFromURL(
            ToO(QUrl::fromLocalFile(QDir(Path).absolutePath()).toString()), "_blank", 0, args);
        if (!doc.is())
            throw std::runtime_error("The floor's office could not open a workbook.");
        return doc;
    }

    static uno::Reference<css::sheet::XSpreadsheet> Sheet(const uno::Reference<css::lang::XComponent>& Doc,
                                                          const QString& Name)
    {
        uno::Reference<css::sheet::XSpreadsheetDocument> book(Doc, uno::UNO_QUERY_THROW);
        return uno::Reference<css::sheet::XSpreadsheet>(book->getSheets()->getByName(ToO(Name)), uno::UNO_QUERY_THROW);
    }

    // The block of cells from (Col1, Row1) to (Col2, Row2), numbered from 1.
    static uno::Reference<css::table::XCellRange> Block(const uno::Reference<css::sheet::XSpreadsheet>& Sheet, int Col1,
                                                        int Row1, int Col2, int Row2)
    {
        return Sheet->getCellRangeByPosition(Col1 - 1, Row1 - 1, Col2 - 1, Row2 - 1);
    }

    static uno::Sequence<uno::Sequence<uno::Any>> Read(const uno::Reference<css::table::XCellRange>& Range)
    {
        return uno::Reference<css::sheet::XCellRangeData>(Range, uno::UNO_QUERY_THROW)->getDataArray();
    }

    static void Write(const uno::Reference<css::table::XCellRange>& Range,
                      const uno::Sequence<uno::Sequence<uno::Any>>& Values)
    {
        uno::Reference<css::sheet::XCellRangeData>(Range, uno::UNO_QUERY_THROW)->setDataArray(Values);
    }

    // Count rows inserted before row Row (numbered from 1).
    static void InsertRows(const uno::Reference<css::sheet::XSpreadsheet>& Sheet, int Row, int Count)
    {
        if (Count > 0)
            uno::Reference<css::table::XColumnRowRange>(Sheet, uno::UNO_QUERY_THROW)->getRows()->insertByIndex(Row - 1, Count);
    }

    static void Colour(const uno::Reference<css::table::XCellRange>& Range, int Font, int Fill)
    {
        uno::Reference<css::beans::XPropertySet> props(Range, uno::UNO_QUERY_THROW);
        props->setPropertyValue("CharColor", uno::Any(sal_Int32(Font)));
        props->setPropertyValue("CellBackColor", uno::Any(sal_Int32(Fill)));
    }

    // Columns Col1 to Col2 (numbered from 1) fitted to their widest values.
    static void FitColumns(const uno::Reference<css::sheet::XSpreadsheet>& Sheet, int Col1, int Col2)
    {
        auto columns = uno::Reference<css::table::XColumnRowRange>(Block(Sheet, Col1, 1, Col2, 1), uno::UNO_QUERY_THROW)
                           ->getColumns();
        uno::Reference<css::beans::XPropertySet>(columns, uno::UNO_QUERY_THROW)->setPropertyValue("OptimalWidth",
                                                                                                  uno::Any(true));
    }

    // Doc saved as Path in the format FilterName ("Calc MS Excel 2007 XML", "Text - txt - csv (StarCalc)"),
    // with the filter's options when there are any.
    static void Save(const uno::Reference<css::lang::XComponent>& Doc, const QString& Path, const QString& FilterName,
                     const QString& Options = QString())
    {
        uno::Sequence<css::beans::PropertyValue> args(Options.isEmpty() ? 2 : 3);
        args.getArray()[0].Name = "FilterName";
        args.getArray()[0].Value <<= ToO(FilterName);
        args.getArray()[1].Name = "Overwrite";
        args.getArray()[1].Value <<= true;
        if (!Options.isEmpty()) {
            args.getArray()[2].Name = "FilterOptions";
            args.getArray()[2].Value <<= ToO(Options);
        }
        uno::Reference<css::frame::XStorable>(Doc, uno::UNO_QUERY_THROW)
            ->storeToURL(ToO(QUrl::fromLocalFile(QDir(Path).absolutePath()).toString()), args);
    }

    static void Close(const uno::Reference<css::lang::XComponent>& Doc)
    {
        uno::Reference<css::util::XCloseable>(Doc, uno::UNO_QUERY_THROW)->close(true);
    }

    // The office's process.
    pid_t Pid() const { return pid_t(m_process.processId()); }

    // The office asked to end, and waited for.
    void Quit()
    {
        try {
            m_desktop->terminate();
        } catch (const uno::Exception&) {
            // The office ends as the call returns: its bridge may go first.
        }
        m_desktop.clear();
        if (!m_process.waitForFinished(60000))
            throw std::runtime_error("The floor's office did not quit.");
    }

private:
    QProcess m_process;
    uno::Reference<css::frame::XDesktop2> m_desktop;
};

} // namespace klbench
