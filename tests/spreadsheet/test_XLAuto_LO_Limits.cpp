// What keeps an outside workbook from taking the machine: the unpacked size
// of a workbook is counted before the office opens it, and the office runs
// under a memory limit and makes no core dumps.
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/ZipForge.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// An .xlsx whose worksheet is one deflated member that unpacks to at least
// Unpacked bytes (and less than 258 more).
QByteArray ZipBomb(long long Unpacked)
{
    const long long matches = (Unpacked - 1 + 257) / 258;
    const QByteArray data = zipforge::RepeatedA(matches);
    const quint32 size = quint32(1 + matches * 258);
    const QByteArray name = "xl/worksheets/sheet1.xml";
    QByteArray out, dir;
    auto u16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](QByteArray& b, quint32 v) { u16(b, v & 0xFFFF); u16(b, v >> 16); };
    u32(out, 0x04034b50); u16(out, 20); u16(out, 0); u16(out, 8); u16(out, 0); u16(out, 0x21);
    u32(out, 0); u32(out, quint32(data.size())); u32(out, size); u16(out, quint32(name.size())); u16(out, 0);
    out += name + data;
    u32(dir, 0x02014b50); u16(dir, 20); u16(dir, 20); u16(dir, 0); u16(dir, 8); u16(dir, 0); u16(dir, 0x21);
    u32(dir, 0); u32(dir, quint32(data.size())); u32(dir, size); u16(dir, quint32(name.size()));
    u16(dir, 0); u16(dir, 0); u16(dir, 0); u16(dir, 0); u32(dir, 0); u32(dir, 0);
    dir += name;
    const quint32 dirOffset = quint32(out.size());
    out += dir;
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, 1); u16(out, 1);
    u32(out, quint32(dir.size())); u32(out, dirOffset); u16(out, 0);
    return out;
}

XLWorkbookPtr Open(XLApplication& App, const QString& Path)
{
    return App.Workbooks()->Open(Path, false, true, XLVariant::Missing(), QString(), QString(), true,
                                 XLVariant::Missing(), XLVariant::Missing(), XLVariant::Missing(), false,
                                 XLVariant::Missing(), false);
}

// A workbook of a few megabytes that unpacks to more than 512 MB is refused
// before the office sees it, with the sizes in the message; the office goes
// on working.
TEST(XLAutoLOProcess, AWorkbookThatUnpacksBeyondTheLimitIsNotOpened)
{
    kltest::TempDir dir;
    const QString bomb = dir.file(QStringLiteral("bomb.xlsx"));
    {
        QFile f(bomb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ZipBomb(600LL << 20));
    }
    EXPECT_LT(QFileInfo(bomb).size(), 5 << 20);
    XLApplicationPtr app = CreateXLApplication_LO();
    try {
        Open(*app, bomb);
        ADD_FAILURE() << "the workbook was opened";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
        EXPECT_EQ(e.Message, QStringLiteral("The file '%1' unpacks to 600 MB, more than the 512 MB a workbook may "
                                            "take; it was not opened.")
                                 .arg(bomb))
            << e.Message.toStdString();
    }
    EXPECT_EQ(app->Workbooks()->Count(), 0);
    // An ordinary workbook still opens.
    xlsxgen::Book book;
    book.rows = xlsxgen::Row(1, xlsxgen::TextCell("A1", QStringLiteral("fine")));
    const QString small = dir.file(QStringLiteral("small.xlsx"));
    ASSERT_TRUE(book.Save(small));
    EXPECT_EQ(Open(*app, small)->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant("fine"));
    app->Quit();
}

// The office's limits: an address space of half the machine's memory (at
// least 3 GiB), and no core file.
TEST(XLAutoLOProcess, TheOfficeRunsUnderAMemoryLimitWithoutCoreDumps)
{
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    struct rlimit memory {}, core {};
    ASSERT_EQ(prlimit(pid, RLIMIT_AS, nullptr, &memory), 0);
    ASSERT_EQ(prlimit(pid, RLIMIT_CORE, nullptr, &core), 0);
    const long long half = sysconf(_SC_PHYS_PAGES) / 2 * sysconf(_SC_PAGESIZE);
    EXPECT_EQ(memory.rlim_cur, rlim_t(std::max(half, 3LL << 30)));
    EXPECT_EQ(memory.rlim_max, memory.rlim_cur);
    EXPECT_EQ(core.rlim_cur, rlim_t(0));
    EXPECT_EQ(core.rlim_max, rlim_t(0));
    // It works under them.
    XLWorkbookPtr wb = app->Workbooks()->Add();
    wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(1));
    EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1")->Value2(), XLVariant(1.0));
    app->Quit();
}

} // namespace
