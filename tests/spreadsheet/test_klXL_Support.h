#pragma once
// What the spreadsheet tests share: the read-write fixture workbook, the
// message or the result code of a raised exception, a one-column value
// array, and the fixture of
// the façade's suites against a real LibreOffice.
#include "tests/spreadsheet/test_klXL_Fake.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "spreadsheet/XLAuto.h"
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/klXL.h"
#include "spreadsheet/klXL_Adapter.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <initializer_list>

namespace klxltest {

inline const QString kFormats = QStringLiteral(KL_FIXTURES_DIR "/spreadsheet/readwrite_formats.xlsx");

// The message of the exception Run raises (fails the test when none).
template <class F>
QString MessageOf(F&& Run)
{
    try {
        Run();
    } catch (const Exception& e) {
        return e.Message;
    }
    ADD_FAILURE() << "no exception";
    return QStringLiteral("<none>");
}

// The result code of the automation failure Run raises (fails the test when
// it raises none).
template <class F>
uint32_t FailureCode(F&& Run)
{
    try {
        Run();
    } catch (const EOleException& e) {
        return e.ErrorCode;
    }
    ADD_FAILURE() << "the call did not fail";
    return 0;
}

// Stops the office's process group and waits until the office is stopped:
// the signal takes effect only once the office's threads next run, which on
// a busy machine can be after the next call has been answered.
inline bool StopOffice(pid_t pid)
{
    if (pid <= 0 || ::kill(-pid, SIGSTOP) != 0)
        return false;
    for (int i = 0; i < 10000; ++i) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stat = f.readAll();
        const char state = stat.mid(stat.lastIndexOf(')') + 2, 1).at(0);
        if (state == 'T' || state == 't')
            return true;
        QThread::msleep(1);
    }
    return false;
}

// A counter of what the process pid has read and written, as /proc/<pid>/io
// names it ("syscr:" the reads it made, "wchar:" the bytes it wrote to files
// and pipes); -1 when it cannot be read.
inline long long ProcessIo(pid_t pid, const char* counter)
{
    QFile f(QStringLiteral("/proc/%1/io").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(counter))
            return line.mid(int(qstrlen(counter))).trimmed().toLongLong();
    return -1;
}

// A member of a saved ".xlsx" workbook (a zip archive), read with unzip.
inline QByteArray XlsxMember(const QString& Path, const QString& Member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Path, Member});
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

// The values as one column, rows 1..n.
inline XLVariantArray Column(std::initializer_list<XLVariant> values)
{
    XLVariantArray a(static_cast<int>(values.size()), 1);
    int i = 1;
    for (const XLVariant& v : values)
        a(i++, 1) = v;
    return a;
}

// Makes objXL in XL (on the generation the store reports) with the recording fake
// holding the one worksheet Sheet, opens Path under the two labels, checks
// that Sheet is found and empties the call log.
inline void OpenOnFake(klfake::XLGuard& XL, klfake::Install& Fake, const QString& Path, const QString& FileLabel,
                       const QString& WSLabel, const QString& Sheet)
{
    klfake::MakeXL(XL);
    Fake->SheetNames = {Sheet};
    objXL->setFileLabel(FileLabel);
    objXL->setWSLabel(WSLabel);
    objXL->OpenXL(false);
    objXL->OpenWorkbook(Path, QString(), QString(), true);
    ASSERT_TRUE(objXL->WSExists(Sheet));
    Fake->Log.clear();
}

// One office for a suite of the automation layer against LibreOffice;
// whatever a test leaves open is closed after it.
class OfficeSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_app = CreateXLApplication_LO(); }
    static void TearDownTestSuite()
    {
        if (s_app)
            s_app->Quit();
        s_app.reset();
    }
    void TearDown() override
    {
        if (s_app)
            while (s_app->Workbooks()->Count() > 0)
                s_app->Workbooks()->Item(1)->Close(false);
    }
    XLApplication& app() { return *s_app; }
    XLWorkbookPtr Open(const QString& path, const QString& password = QString(), bool readOnly = true)
    {
        return app().Workbooks()->Open(path, false, readOnly, XLVariant::Missing(), password, QString(), true,
                                       XLVariant::Missing(), XLVariant::Missing(), XLVariant::Missing(), false,
                                       XLVariant::Missing(), false);
    }
    static inline XLApplicationPtr s_app;
};

// One office for a suite of the façade against LibreOffice (the newest
// generation reported installed); each test's open workbook is closed after it.
class XLOfficeSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_store = std::make_unique<klfake::Store>();
        s_store->SetInstalled(QStringLiteral("Excel.Application.15"));
        klfake::MakeXL(s_xl);
        objXL->OpenXL(false);
    }
    static void TearDownTestSuite()
    {
        objXL->CloseXL();
        s_xl.reset();
        s_store.reset();
    }
    void TearDown() override
    {
        if (objXL->CurrentAdapter()->XLWB)
            objXL->CloseWorkbook(false);
    }
    // Opens Path under the two labels and makes Sheet the current worksheet.
    void OpenSheet(const QString& Path, const QString& FileLabel, const QString& WSLabel, const QString& Sheet)
    {
        objXL->setFileLabel(FileLabel);
        objXL->setWSLabel(WSLabel);
        objXL->OpenWorkbook(Path, QString(), QString(), true);
        ASSERT_TRUE(objXL->WSExists(Sheet));
        objXL->InitWS();
    }
    XLWorksheet& WS() { return *objXL->CurrentAdapter()->XLWS; }

    kltest::TempDir dir;
    static inline std::unique_ptr<klfake::Store> s_store;
    static inline klfake::XLGuard s_xl;
};

} // namespace klxltest
