// The automation layer against a real LibreOffice, on small workbooks the
// tests make through the layer (and one fixture with the features the layer
// cannot make: formulas, an AutoFilter, frozen and split panes, styles).
#include "spreadsheet/XLAuto_LO.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/test_klXL_Support.h"
#include "tests/support/FileAccess.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <thread>

namespace {

using klxltest::Column;
using klxltest::XlsxMember;
using klxltest::StopOffice;

const QString kFeatures = QStringLiteral(KL_FIXTURES_DIR "/spreadsheet/xlauto_features.xlsx");

// True while any process of the group led by pid exists.
bool GroupAlive(pid_t pid)
{
    return pid > 0 && (::kill(-pid, 0) == 0 || errno != ESRCH);
}

// This program's child processes that have not ended.
int ChildProcesses()
{
    int n = 0;
    const QString me = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString stat = QString::fromLatin1(f.readAll());
        const QStringList rest = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest[1] == me && rest[0] != QLatin1String("Z"))
            ++n;
    }
    return n;
}

// The failure a call raises (fails the test when it raises none).
template <class F>
EOleException FailureOf(F&& f)
{
    try {
        f();
    } catch (const EOleException& e) {
        return e;
    }
    ADD_FAILURE() << "the call did not fail";
    return EOleException(0);
}

// The requests an office has read from its pipe so far: each call into the
// office is one message it reads (two reads, header and body), so the count
// grows with the number of calls, not with the amount of data.
long long OfficeReads(pid_t pid)
{
    return klxltest::ProcessIo(pid, "syscr:");
}

QByteArray Ref(int col, int row)
{
    return QByteArray(1, char('A' + col - 1)) + QByteArray::number(row);
}

// One office for the tests of the suite that can share it.
class XLAutoLO : public klxltest::OfficeSuite {
protected:
    XLWorkbookPtr NewBook() { return app().Workbooks()->Add(); }
    static XLWorksheetPtr First(const XLWorkbookPtr& wb) { return wb->Worksheets()->Item(1); }

    kltest::TempDir m_dir;
};

TEST_F(XLAutoLO, ValuesRoundTripAndTextStaysText)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    EXPECT_EQ(ws->Name(), QStringLiteral("Sheet1"));
    ws->Range("B2", "B9")->setValue(XLVariant(Column({XLVariant(12.5), XLVariant("Alpha"), XLVariant(), XLVariant(true),
                                                      XLVariant::Date(46027), XLVariant("=1+1"), XLVariant("12"),
                                                      XLVariant(QString())})),
                                    XLVariant(xlRangeValueDefault));
    const XLVariant v2 = ws->Range("B2", "B9")->Value2();
    ASSERT_TRUE(v2.isArray());
    const XLVariantArray& a = v2.array();
    ASSERT_EQ(a.RowCount(), 8);
    ASSERT_EQ(a.ColCount(), 1);
    EXPECT_EQ(a(1, 1), XLVariant(12.5));
    EXPECT_EQ(a(2, 1), XLVariant("Alpha"));
    EXPECT_TRUE(a(3, 1).isEmpty()) << a(3, 1).debugString().toStdString();
    EXPECT_EQ(a(4, 1), XLVariant(true));
    EXPECT_EQ(a(5, 1), XLVariant(46027.0));  // Value2 gives the day number
    EXPECT_EQ(a(6, 1), XLVariant("=1+1"));   // written as text, never as a formula
    EXPECT_EQ(a(7, 1), XLVariant("12"));
    EXPECT_TRUE(a(8, 1).isEmpty());
    // Value gives the date as a date; a single cell as a single value.
    EXPECT_EQ(ws->Range("B6")->Value(), XLVariant::Date(46027));
    EXPECT_EQ(ws->Range("B7")->Value(XLVariant(xlRangeValueDefault)), XLVariant("=1+1"));
    EXPECT_EQ(ws->Range("B7")->Text(), QStringLiteral("=1+1"));
    EXPECT_TRUE(ws->Range("Z100")->Value2().isEmpty());
    // A single value fills the whole range; Cells.Item counts from A1.
    ws->Range("D1", "E2")->setValue2(XLVariant(7));
    EXPECT_EQ(ws->Cells()->Item(2, 5)->Value2(), XLVariant(7.0));
    EXPECT_EQ(ws->Range("D1:E2")->Count(), 4);
    // Every cell of the sheet at once is refused, not attempted.
    EXPECT_EQ(FailureOf([&] { ws->Cells()->Value2(); }).ErrorCode, XL_E_FAILED);
    EXPECT_EQ(FailureOf([&] { ws->Cells()->Copy(); }).ErrorCode, XL_E_FAILED);
    // A whole column is not too large.
    const XLVariant col = ws->Range("B:B")->Value2();
    ASSERT_TRUE(col.isArray());
    EXPECT_EQ(col.array().RowCount(), 1048576);
    EXPECT_EQ(col.array()(3, 1), XLVariant("Alpha"));
}

TEST_F(XLAutoLO, ErrorCellsReadAsErrorsAndShowTheirText)
{
    XLWorkbookPtr wb = Open(kFeatures);
    XLWorksheetPtr ws = wb->Worksheets()->Item("data");  // names ignore letter case
    const XLVariant v = ws->Range("C2", "C4")->Value2();
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.array()(1, 1), XLVariant(46027.0));
    EXPECT_EQ(v.array()(2, 1), XLVariant(true));
    EXPECT_EQ(v.array()(3, 1), XLVariant::Error(xlErrNA));
    EXPECT_EQ(ws->Cells()->Item(4, 3)->Text(), QStringLiteral("#N/A"));
    EXPECT_EQ(ws->Range("C2")->Text(), QStringLiteral("5-Jan-26"));
    EXPECT_EQ(ws->Range("C3")->Text(), QStringLiteral("TRUE"));
    // Written error values.
    XLWorkbookPtr nb = NewBook();
    First(nb)->Range("A1")->setValue(XLVariant::Error(xlErrNA));
    EXPECT_EQ(First(nb)->Range("A1")->Value2(), XLVariant::Error(xlErrNA));
    EXPECT_EQ(First(nb)->Range("A1")->Text(), QStringLiteral("#N/A"));
}

TEST_F(XLAutoLO, CopyPutsDisplayedTextsInClipboardForm)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    ws->Range("A1", "A6")->setValue(XLVariant(Column({XLVariant("  ab  "), XLVariant("a\nb"), XLVariant("x\"y"),
                                                      XLVariant(22.75), XLVariant(), XLVariant("t\tu")})));
    ws->Range("B1")->setValue(XLVariant("right"));
    XLClipboard::Clear();
    ws->Range("A1", "A6")->Copy();
    EXPECT_EQ(XLClipboard::Text(),
              QStringLiteral("  ab  \r\n\"a\nb\"\r\nx\"y\r\n22.75\r\n\r\n\"t\tu\"\r\n"));
    ws->Range("A1", "B2")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("  ab  \tright\r\n\"a\nb\"\t\r\n"));
    // Rows past the used area copy as empty lines.
    ws->Range("C3", "C4")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("\r\n\r\n"));
    // A sheet whose cells start far from A1 copies from the right place.
    XLWorksheetPtr far = First(NewBook());
    far->Range("D7")->setValue(XLVariant("d7"));
    far->Range("E9")->setValue(XLVariant(9));
    far->Range("D7", "E9")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("d7\t\r\n\t\r\n\t9\r\n"));
    EXPECT_EQ(far->Range("E9")->Text(), QStringLiteral("9"));
    EXPECT_EQ(far->Range("E8", "E9")->Text(), QString()) << "cells showing different texts";
    // Dates copy as shown, on another sheet than the first too.
    XLWorkbookPtr fx = Open(kFeatures);
    fx->Worksheets()->Item(1)->Range("C2", "C4")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("5-Jan-26\r\nTRUE\r\n#N/A\r\n"));
    fx->Worksheets()->Item("Split")->Range("A1")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("x\r\n"));
    XLClipboard::Clear();
}

TEST_F(XLAutoLO, PasswordsOfXlsAndXlsx)
{
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        const QString path = m_dir.file(QStringLiteral("secret.") + QLatin1String(ext));
        XLWorkbookPtr wb = NewBook();
        First(wb)->Range("A1")->setValue(XLVariant("hidden value"));
        wb->SaveAs(path, XLVariant::Missing(), QStringLiteral("Pa55 word"));
        wb->Close(false);

        XLWorkbookPtr ok = Open(path, QStringLiteral("Pa55 word"));
        EXPECT_EQ(First(ok)->Range("A1")->Value2(), XLVariant("hidden value"));
        First(ok)->Range("A1")->Copy();
        EXPECT_EQ(XLClipboard::Text(), QStringLiteral("hidden value\r\n"));
        ok->Close(false);

        const EOleException wrong = FailureOf([&] { Open(path, QStringLiteral("pa55 word")); });
        EXPECT_EQ(wrong.ErrorCode, XL_E_FAILED);
        EXPECT_TRUE(wrong.Message.contains(QLatin1String("password"))) << wrong.Message.toStdString();
        EXPECT_FALSE(wrong.Message.contains(QLatin1String("pa55"))) << "the password is never shown";
        const EOleException none = FailureOf([&] { Open(path); });
        EXPECT_TRUE(none.Message.contains(QLatin1String("password"))) << none.Message.toStdString();
        EXPECT_EQ(app().Workbooks()->Count(), 0);

        // A copy saved under a new name keeps the protection of the original.
        const QString copy = m_dir.file(QStringLiteral("copy.") + QLatin1String(ext));
        XLWorkbookPtr again = Open(path, QStringLiteral("Pa55 word"));
        again->SaveAs(copy);
        again->Close(false);
        EXPECT_THROW(Open(copy), EOleException);
        XLWorkbookPtr kept = Open(copy, QStringLiteral("Pa55 word"));
        EXPECT_EQ(First(kept)->Range("A1")->Value2(), XLVariant("hidden value"));
        kept->Close(false);
    }
}

TEST_F(XLAutoLO, SaveAsXlsAndXlsxReopensWithTheirLimits)
{
    struct Case {
        const char* name;
        XLVariant format;
        int expectFormat;
        const char* lastCell;
        const char* beyondColumn;
        const char* beyondRow;
    } cases[] = {
        {"out.xls", XLVariant::Missing(), xlExcel8, "IV65536", "IW1", "A65537"},
        {"out.xlsx", XLVariant::Missing(), xlOpenXMLWorkbook, "XFD1048576", "XFE1", "A1048577"},
        {"out.XLS", XLVariant(xlExcel8), xlExcel8, "IV65536", "IW1", "A65537"},
        {"noext", XLVariant(xlOpenXMLWorkbook), xlOpenXMLWorkbook, "XFD1048576", "XFE1", "A1048577"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.file(QLatin1String(c.name));
        XLWorkbookPtr wb = NewBook();
        First(wb)->Range("A1", "B1")->setValue(XLVariant(XLVariantArray(1, 2, XLVariant("v"))));
        First(wb)->Range("C1")->setValue(XLVariant(3.25));
        wb->SaveAs(path, c.format, XLVariant::Missing(), XLVariant::Missing(), false, XLVariant::Missing(),
                   XLVariant(xlNoChange), XLVariant::Missing(), false);
        EXPECT_EQ(wb->FullName(), path);
        EXPECT_EQ(wb->FileFormat(), c.expectFormat);
        wb->Close(false);
        ASSERT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".~")).size(), 0)
            << "no temporary file is left beside the workbook";

        XLWorkbookPtr back = Open(path);
        EXPECT_EQ(back->FileFormat(), c.expectFormat);
        XLWorksheetPtr ws = First(back);
        EXPECT_EQ(ws->Range("B1")->Value2(), XLVariant("v"));
        EXPECT_EQ(ws->Range("C1")->Value2(), XLVariant(3.25));
        EXPECT_NO_THROW(ws->Range(QString::fromLatin1(c.lastCell)));
        for (const char* bad : {c.beyondColumn, c.beyondRow}) {
            const EOleException e = FailureOf([&] { ws->Range(QString::fromLatin1(bad)); });
            EXPECT_EQ(e.Message.toUpper(), QStringLiteral("OLE ERROR 800A03EC")) << bad;
        }
        back->Close(false);
    }
    // A missing folder fails and creates nothing.
    XLWorkbookPtr wb = NewBook();
    const EOleException e = FailureOf([&] { wb->SaveAs(m_dir.file(QStringLiteral("no/such/out.xlsx"))); });
    EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("no"))));
}

// A number format set by its English code shows English month names and
// stays on the cells through a save in either format.
TEST_F(XLAutoLO, NumberFormatsAreSetByTheirEnglishCodeAndKeptBySaving)
{
    for (const char* name : {"dates.xls", "dates.xlsx"}) {
        SCOPED_TRACE(name);
        XLWorkbookPtr wb = NewBook();
        XLWorksheetPtr ws = First(wb);
        EXPECT_EQ(ws->Range("A1")->NumberFormat(), QStringLiteral("General"));
        ws->Range("A1", "A2")->setValue(XLVariant(Column({XLVariant(46027), XLVariant(45998)})));
        ws->Range("A1", "A2")->setNumberFormat(QStringLiteral("dd-mmm-yyyy"));
        EXPECT_EQ(ws->Range("A2")->Text(), QStringLiteral("07-Dec-2025"));
        EXPECT_EQ(ws->Range("A1")->Value(), XLVariant::Date(46027));
        const QString code = ws->Range("A1")->NumberFormat();
        EXPECT_EQ(code.toLower(), QStringLiteral("dd-mmm-yyyy"));
        const QString path = m_dir.file(QLatin1String(name));
        wb->SaveAs(path);
        wb->Close(false);
        XLWorkbookPtr back = Open(path);
        EXPECT_EQ(First(back)->Range("A1")->Text(), QStringLiteral("05-Jan-2026"));
        EXPECT_EQ(First(back)->Range("A2")->Value(), XLVariant::Date(45998));
        EXPECT_EQ(First(back)->Range("A2")->NumberFormat().toLower(), QStringLiteral("dd-mmm-yyyy"));
        back->Close(false);
    }
}

TEST_F(XLAutoLO, ReadOnlyWorkbookKeepsTheOriginal)
{
    const QString path = m_dir.file(QStringLiteral("orig.xlsx"));
    ASSERT_TRUE(QFile::copy(kFeatures, path));
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    XLWorkbookPtr wb = Open(path);
    EXPECT_TRUE(wb->ReadOnly());
    XLWorksheetPtr ws = First(wb);
    ws->Range("A2")->setValue(XLVariant("changed"));
    ws->Range("A2")->Font()->setColor(255);
    EXPECT_EQ(ws->Range("A2")->Font()->Color(), 255) << "formatting works on a workbook opened read-only";
    EXPECT_EQ(FailureOf([&] { wb->Close(true); }).ErrorCode, XL_E_FAILED);
    const QString out = m_dir.file(QStringLiteral("copy.xlsx"));
    wb->SaveAs(out);
    wb->Close(true);  // saves the copy under its new name
    const QByteArray after = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(before, after);
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral(".~lock.orig.xlsx#"))));
    XLWorkbookPtr copy = Open(out);
    EXPECT_EQ(First(copy)->Range("A2")->Value2(), XLVariant("changed"));
    EXPECT_EQ(First(copy)->Range("A2")->Font()->Color(), 255);

    // Opened for writing, a save with the close goes back to the file.
    XLWorkbookPtr rw = Open(out, QString(), false);
    EXPECT_FALSE(rw->ReadOnly());
    First(rw)->Range("A3")->setValue(XLVariant("saved"));
    rw->Close(true);
    EXPECT_EQ(First(Open(out))->Range("A3")->Value2(), XLVariant("saved"));
}

TEST_F(XLAutoLO, SaveAsNeverReplacesTheFileOfAnOpenWorkbook)
{
    // The template is opened read-only and a second workbook is open beside
    // it; a save under either file's name (however the path is spelled) is
    // refused, as the spreadsheet program refuses it, and both files stay.
    const QString tmpl = m_dir.file(QStringLiteral("template.xlsx"));
    const QString other = m_dir.file(QStringLiteral("other.xlsx"));
    ASSERT_TRUE(QFile::copy(kFeatures, tmpl));
    ASSERT_TRUE(QFile::copy(kFeatures, other));
    ASSERT_TRUE(QFile::link(tmpl, m_dir.file(QStringLiteral("link.xlsx"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    auto bytes = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray tmplBefore = bytes(tmpl), otherBefore = bytes(other);
    XLWorkbookPtr wb = Open(tmpl);
    XLWorkbookPtr second = Open(other);
    First(wb)->Range("A2")->setValue(XLVariant("output"));
    const QString refused[] = {
        tmpl,
        m_dir.file(QStringLiteral("sub/../template.xlsx")),
        m_dir.file(QStringLiteral("link.xlsx")),
        other,
    };
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        const EOleException e = FailureOf([&] { wb->SaveAs(XLVariant(path), XLVariant(xlOpenXMLWorkbook)); });
        EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
        EXPECT_FALSE(e.Message.isEmpty());
    }
    EXPECT_EQ(bytes(tmpl), tmplBefore);
    EXPECT_EQ(bytes(other), otherBefore);
    EXPECT_EQ(wb->FullName(), tmpl);
    EXPECT_TRUE(wb->ReadOnly());

    // Under a new name it is saved; the workbook then owns that file and may
    // save over it again.
    const QString out = m_dir.file(QStringLiteral("out.xlsx"));
    wb->SaveAs(XLVariant(out));
    wb->SaveAs(XLVariant(out));
    EXPECT_EQ(bytes(tmpl), tmplBefore);
    EXPECT_EQ(First(Open(out))->Range("A2")->Value2(), XLVariant("output"));
}

TEST_F(XLAutoLO, OpenFailuresAreClear)
{
    const QString missing = m_dir.file(QStringLiteral("missing.xlsx"));
    EXPECT_TRUE(FailureOf([&] { Open(missing); }).Message.contains(QLatin1String("not found")));
    const QString empty = m_dir.file(QStringLiteral("empty.xls"));
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_TRUE(FailureOf([&] { Open(empty); }).Message.contains(QLatin1String("not a workbook")));
    const QString junk = m_dir.file(QStringLiteral("junk.xlsx"));
    {
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(2000, '\x01'));
    }
    EXPECT_TRUE(FailureOf([&] { Open(junk); }).Message.contains(QLatin1String("not a workbook")));
    EXPECT_EQ(app().Workbooks()->Count(), 0);
    // The office is still usable afterwards.
    EXPECT_NO_THROW(NewBook());
}

// A workbook of one kind under the other kind's extension is refused with
// that cause, and nothing of it stays open.
TEST_F(XLAutoLO, AWorkbookUnderTheOtherKindsExtensionIsNamedAsSuch)
{
    const struct {
        const char* saved;
        int format;
        const char* renamed;
        const char* kinds;
    } cases[] = {
        {"real.xls", xlExcel8, "renamed.xlsx", "an Excel 97-2003 (.xls) workbook, not an Excel (.xlsx) workbook"},
        {"real.xlsx", xlOpenXMLWorkbook, "renamed.xls", "an Excel (.xlsx) workbook, not an Excel 97-2003 (.xls) workbook"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renamed);
        XLWorkbookPtr wb = NewBook();
        First(wb)->Range("A1")->setValue(XLVariant("content"));
        wb->SaveAs(XLVariant(m_dir.file(QLatin1String(c.saved))), XLVariant(c.format));
        wb->Close(false);
        const QString renamed = m_dir.file(QLatin1String(c.renamed));
        ASSERT_TRUE(QFile::rename(m_dir.file(QLatin1String(c.saved)), renamed));
        const EOleException e = FailureOf([&] { Open(renamed); });
        EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
        EXPECT_EQ(e.Message, QStringLiteral("The content of the file '%1' does not match its extension: it is %2.")
                                 .arg(renamed, QLatin1String(c.kinds)))
            << e.Message.toStdString();
        EXPECT_EQ(app().Workbooks()->Count(), 0);
    }
}

TEST_F(XLAutoLO, AFolderGivenAsAWorkbookIsNamedAsAFolder)
{
    const EOleException e = FailureOf([&] { Open(m_dir.path()); });
    EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
    EXPECT_TRUE(e.Message.contains(QLatin1String("is a folder"))) << e.Message.toStdString();
    XLWorkbookPtr wb = NewBook();
    EXPECT_TRUE(FailureOf([&] { wb->SaveAs(XLVariant(m_dir.path())); }).Message.contains(QLatin1String("is a folder")));
}

// A task column as other tools write it: dates alternating with blanks, each
// cell with a style record of its own, a boolean and error cells; read raw in
// a few office calls however many format blocks the office reports.
TEST_F(XLAutoLO, ADateColumnBetweenBlanksReadsInFewOfficeCalls)
{
    const int rows = 4000;
    xlsxgen::Book book;
    book.numFmts = {QStringLiteral("dd-mmm-yyyy")};
    QByteArray data;
    for (int r = 1; r <= rows; ++r) {
        book.xfs.push_back(r % 2 ? 164 : 0);  // one record per cell
        const int style = static_cast<int>(book.xfs.size()) - 1;
        QByteArray cells = r % 2 ? xlsxgen::NumberCell(Ref(1, r), 46027 + r, style) : xlsxgen::EmptyCell(Ref(1, r), style);
        if (r == 10)
            cells += "<c r=\"B10\" t=\"b\"><v>1</v></c>";
        if (r == 20 || r == 30)
            cells += "<c r=\"B" + QByteArray::number(r) + "\" t=\"e\"><f>" + (r == 20 ? "1/0" : "NA()") + "</f><v>#N/A</v></c>";
        data += xlsxgen::Row(r, cells);
    }
    book.rows = data;
    const QString path = m_dir.file(QStringLiteral("dates.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    XLWorksheetPtr ws = First(wb);
    const pid_t pid = XLOfficeProcessId(&app());
    const long long before = OfficeReads(pid);
    ASSERT_GE(before, 0) << "the office's counters cannot be read";
    const XLVariant v = ws->Range("A1", QStringLiteral("B%1").arg(rows))->Value2();
    const long long reads = OfficeReads(pid) - before;
    ASSERT_TRUE(v.isArray());
    const XLVariantArray& a = v.array();
    EXPECT_EQ(a(1, 1), XLVariant(46028.0));
    EXPECT_TRUE(a(2, 1).isEmpty());
    EXPECT_EQ(a(rows - 1, 1), XLVariant(46027.0 + rows - 1));
    EXPECT_EQ(a(10, 2), XLVariant(true));
    EXPECT_EQ(a(20, 2), XLVariant::Error(xlErrDiv0));
    EXPECT_EQ(a(30, 2), XLVariant::Error(xlErrNA));
    EXPECT_TRUE(a(11, 2).isEmpty());
    // A call per format block would be thousands of requests.
    EXPECT_LT(reads, 200) << "office reads: " << reads;
    // Value gives the dates as dates, in as few calls.
    const long long before2 = OfficeReads(pid);
    const XLVariant dates = ws->Range("A1", QStringLiteral("A%1").arg(rows))->Value();
    EXPECT_LT(OfficeReads(pid) - before2, 200);
    EXPECT_EQ(dates.array()(rows - 1, 1), XLVariant::Date(46027.0 + rows - 1));
}

// Each copy of cells that are not all texts shown as they are exports those
// cells alone, and sees the last write; the text of one cell is asked of the
// cell.
TEST_F(XLAutoLO, EachCopyOfDisplayedTextsExportsItsOwnCellsAndSeesTheLastWrite)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    ws->Range("A1", "B3")->setValue(XLVariant(XLVariantArray(3, 2, XLVariant(2.5))));
    const long start = XLTextExportCount(&app());
    ws->Range("A1", "A3")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("2.5\r\n2.5\r\n2.5\r\n"));
    ws->Range("B1", "B3")->Copy();
    EXPECT_EQ(ws->Range("B2")->Text(), QStringLiteral("2.5"));
    EXPECT_EQ(XLTextExportCount(&app()) - start, 2);
    ws->Range("B2")->setValue(XLVariant("new"));
    ws->Range("B1", "B3")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("2.5\r\nnew\r\n2.5\r\n"));
    EXPECT_EQ(XLTextExportCount(&app()) - start, 3);
    XLClipboard::Clear();
}

// A block of texts shown as they are is copied from the texts themselves,
// without a text export, and gives what the export gives; a block that holds
// another value, or a text format of its own, comes from the export.
TEST_F(XLAutoLO, TextsShownAsTheyAreAreCopiedWithoutAnExport)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    XLVariantArray texts(8, 1);
    const char* const values[] = {"T000001", "  two blanks  ", "a\nb", "tab\there", "say \"hi\"", "=1+1", "", "Мост"};
    for (int i = 0; i < 8; ++i)
        texts(i + 1, 1) = XLVariant(QString::fromUtf8(values[i]));
    ws->Range("A1", "A8")->setValue(XLVariant(texts));
    ws->Range("B1", "B8")->setValue(XLVariant(texts));
    ws->Range("B1", "B8")->setNumberFormat(QStringLiteral("@\" kg\""));
    ws->Range("C1")->setValue(XLVariant(2.5));
    ws->Range("D1", "D8")->setValue(XLVariant(texts));
    ws->Range("D1", "D8")->setNumberFormat(QStringLiteral("@"));
    const long start = XLTextExportCount(&app());
    ws->Range("A1", "A8")->Copy();
    const QString plain = XLClipboard::Text();
    ws->Range("D1", "D8")->Copy();
    EXPECT_EQ(XLClipboard::Text(), plain);
    EXPECT_EQ(XLTextExportCount(&app()) - start, 0);
    // A text format of its own needs the export; the texts then come from it.
    ws->Range("B1", "B2")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("T000001 kg\r\n  two blanks   kg\r\n"));
    EXPECT_EQ(XLTextExportCount(&app()) - start, 1);
    ws->Range("A1", "A8")->Copy();
    EXPECT_EQ(XLClipboard::Text(), plain);
    EXPECT_EQ(plain, QStringLiteral("T000001\r\n  two blanks  \r\n\"a\nb\"\r\n\"tab\there\"\r\nsay \"hi\"\r\n=1+1\r\n\r\nМост\r\n"));
    // A number among the texts needs the export too.
    ws->Range("C1")->setValue(XLVariant("x"));
    ws->Range("A1")->setValue(XLVariant(7.0));
    ws->Range("A1", "A2")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("7\r\n  two blanks  \r\n"));
    EXPECT_EQ(XLTextExportCount(&app()) - start, 2);
    XLClipboard::Clear();
    wb->Close(false);
}

// A generator's cached formula result is not what the workbook holds: the
// workbook asks for a recalculation on load and gets it.
TEST_F(XLAutoLO, AStaleCachedFormulaResultIsNotRead)
{
    xlsxgen::Book book;
    book.fullCalcOnLoad = true;
    book.rows = xlsxgen::Row(1, xlsxgen::NumberCell("A1", 2) + xlsxgen::FormulaCell("B1", QStringLiteral("A1*3"), 999));
    const QString path = m_dir.file(QStringLiteral("stale.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLWorkbookPtr wb = Open(path);
    EXPECT_EQ(First(wb)->Range("B1")->Value2(), XLVariant(6.0));
}

// Targets the spreadsheet program refuses to save over; each is left as it was.
TEST_F(XLAutoLO, SaveAsRefusesReadOnlyAndLockedFiles)
{
    XLWorkbookPtr wb = NewBook();
    First(wb)->Range("A1")->setValue(XLVariant("mine"));
    const QString readOnly = m_dir.file(QStringLiteral("read-only.xlsx"));
    const QString locked = m_dir.file(QStringLiteral("held.xlsx"));
    for (const QString& path : {readOnly, locked}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    {
        // The lock file another office keeps beside a file it has open.
        QFile lock(m_dir.file(QStringLiteral(".~lock.held.xlsx#")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(",someone,host,14.12.2026 10:00,file:///home/someone/.config/libreoffice/4;");
    }
    struct Case { QString path; const char* reason; };
    for (const Case& c : {Case{readOnly, "read-only"}, Case{locked, "open in another program"}}) {
        SCOPED_TRACE(c.path.toStdString());
        const EOleException e = FailureOf([&] { wb->SaveAs(XLVariant(c.path)); });
        EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
        EXPECT_TRUE(e.Message.contains(QLatin1String(c.reason))) << e.Message.toStdString();
        QFile f(c.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep"));
    }
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(XLAutoLO, ASaveIntoAFolderTheUserCannotWriteFailsAndTheOfficeLives)
{
    const QString folder = m_dir.file(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Restore {
        QString f;
        ~Restore() { QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } restore{folder};
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        GTEST_SKIP() << "this user (root) may write into every folder; the check needs a user without root rights";
    XLWorkbookPtr wb = NewBook();
    const EOleException e = FailureOf([&] { wb->SaveAs(XLVariant(folder + QStringLiteral("/out.xlsx"))); });
    EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
    EXPECT_TRUE(e.Message.contains(QLatin1String("cannot be written"))) << e.Message.toStdString();
    EXPECT_NO_THROW(First(wb)->Range("A1")->setValue(XLVariant(1)));
}

TEST_F(XLAutoLO, WorksheetLookupAndUsedRange)
{
    XLWorkbookPtr wb = Open(kFeatures);
    EXPECT_EQ(wb->Worksheets()->Count(), 2);
    EXPECT_EQ(wb->Worksheets()->Item(2)->Name(), QStringLiteral("Split"));
    EXPECT_EQ(wb->Worksheets()->Item("SPLIT")->Index(), 2);
    EXPECT_EQ(FailureOf([&] { wb->Worksheets()->Item("Nope"); }).ErrorCode, DISP_E_BADINDEX);
    EXPECT_EQ(FailureOf([&] { wb->Worksheets()->Item(3); }).ErrorCode, DISP_E_BADINDEX);

    XLWorkbookPtr nb = NewBook();
    XLWorksheetPtr ws = First(nb);
    ws->Range("C5")->setValue(XLVariant(1));
    ws->Range("E20")->setValue(XLVariant("x"));
    XLRangePtr used = ws->UsedRange();
    EXPECT_EQ(used->Row(), 5);
    EXPECT_EQ(used->Column(), 3);
    EXPECT_EQ(used->Rows()->Count(), 16);
    EXPECT_EQ(used->Columns()->Count(), 3);
    EXPECT_EQ(used->Row() + used->Rows()->Count() - 1, 20) << "the last used row number";
    EXPECT_EQ(used->Address(), QStringLiteral("$C$5:$E$20"));
    XLRangePtr none = First(NewBook())->UsedRange();
    EXPECT_EQ(none->Address(), QStringLiteral("$A$1"));
}

TEST_F(XLAutoLO, ColoursAreInTheObjectModelsOrder)
{
    // The fixture's A1 has a red font and B1 a blue fill, as stored in the file.
    XLWorkbookPtr fx = Open(kFeatures);
    XLWorksheetPtr data = First(fx);
    EXPECT_EQ(data->Range("A1")->Font()->Color(), 0x0000FF);
    EXPECT_EQ(data->Range("B1")->Interior()->Color(), 0xFF0000);
    EXPECT_EQ(data->Range("C1")->Font()->Color(), 0) << "automatic font colour reads black";
    EXPECT_EQ(data->Range("C1")->Interior()->Color(), 0xFFFFFF) << "no fill reads white";

    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    for (int colour : {255, 0xC0C0C0, 0x123456, 0, 0xFFFFFF}) {
        ws->Range("B3")->Font()->setColor(colour);
        ws->Range("B3")->Interior()->setColor(colour);
        EXPECT_EQ(ws->Range("B3")->Font()->Color(), colour);
        EXPECT_EQ(ws->Range("B3")->Interior()->Color(), colour);
    }
    ws->Range("B3")->Font()->setColor(0x123456);
    const QString path = m_dir.file(QStringLiteral("colours.xlsx"));
    wb->SaveAs(path);
    wb->Close(false);
    XLWorkbookPtr back = Open(path);
    EXPECT_EQ(First(back)->Range("B3")->Font()->Color(), 0x123456);
}

// Several blocks taken together take one colour; the cells around them
// keep theirs.
TEST_F(XLAutoLO, SeveralBlocksTakeOneColourTogether)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    XLRangePtr blocks = ws->Range("A1:A3,C2:D4,F6");
    EXPECT_EQ(blocks->Count(), 3 + 6 + 1);
    EXPECT_EQ(blocks->Address(), QStringLiteral("$A$1:$A$3,$C$2:$D$4,$F$6"));
    blocks->Font()->setColor(0x0000FF);
    blocks->Interior()->setColor(0xC0C0C0);
    EXPECT_EQ(blocks->Font()->Color(), 0x0000FF);
    for (const char* cell : {"A1", "A3", "C2", "D4", "C4", "F6"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(ws->Range(cell)->Font()->Color(), 0x0000FF);
        EXPECT_EQ(ws->Range(cell)->Interior()->Color(), 0xC0C0C0);
    }
    for (const char* cell : {"B1", "A4", "E2", "C5", "F5"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(ws->Range(cell)->Font()->Color(), 0);
        EXPECT_EQ(ws->Range(cell)->Interior()->Color(), 0xFFFFFF);
    }
    // Values and layout of several blocks are not covered; a bad block is refused.
    EXPECT_EQ(FailureOf([&] { blocks->Value2(); }).ErrorCode, XL_E_FAILED);
    EXPECT_EQ(FailureOf([&] { ws->Range("A1:A3,B"); }).ErrorCode, XL_E_FAILED);
    wb->Close(false);
}

TEST_F(XLAutoLO, InsertedRowsGrowFormulasAndTakeTheFormatAbove)
{
    XLWorkbookPtr wb = Open(kFeatures);
    XLWorksheetPtr ws = First(wb);
    wb->Activate();
    ws->Activate();
    EXPECT_EQ(ws->Range("B6")->Value2(), XLVariant(10.0));
    // Two rows at row 5: the SUM over B2:B5 grows to B2:B7.
    ws->Range("A5", "A6")->EntireRow()->Rows()->Insert(XLVariant(xlDown), XLVariant::Missing());
    EXPECT_EQ(ws->Range("A7")->Value2(), XLVariant("Dan"));
    ws->Range("B5", "B6")->setValue(XLVariant(XLVariantArray(2, 1, XLVariant(100))));
    EXPECT_EQ(ws->Range("B8")->Value2(), XLVariant(210.0));
    // Row 4 has a blue fill in B: the inserted rows take it.
    EXPECT_EQ(ws->Range("B5")->Interior()->Color(), 0xFF0000);
    // Deleting rows 5 and 6 shrinks it back.
    ws->Range("A5", "A6")->EntireRow()->Rows()->Delete(XLVariant(xlUp));
    EXPECT_EQ(ws->Range("B6")->Value2(), XLVariant(10.0));
    EXPECT_EQ(ws->Range("A5")->Value2(), XLVariant("Dan"));
}

TEST_F(XLAutoLO, InsertingPastTheXlsLastRowIsRefused)
{
    const QString path = m_dir.file(QStringLiteral("full.xls"));
    XLWorkbookPtr wb = NewBook();
    First(wb)->Range("A65536")->setValue(XLVariant("last"));
    wb->SaveAs(path);
    XLWorksheetPtr ws = First(wb);
    const EOleException e = FailureOf([&] { ws->Range("A2")->EntireRow()->Insert(XLVariant(xlDown)); });
    EXPECT_EQ(e.Message.toUpper(), QStringLiteral("OLE ERROR 800A03EC"));
    EXPECT_EQ(ws->Range("A65536")->Value2(), XLVariant("last"));
    ws->Range("A65536")->setValue(XLVariant());
    EXPECT_NO_THROW(ws->Range("A2")->EntireRow()->Insert(XLVariant(xlDown)));
}

TEST_F(XLAutoLO, HideUnhideAutoFitAndSelect)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    ws->Range("A1", "C1")->setValue(XLVariant(XLVariantArray(1, 3, XLVariant("a rather long heading text"))));
    ws->Range("B1")->EntireColumn()->setHidden(true);
    EXPECT_TRUE(ws->Range("B1")->EntireColumn()->Hidden());
    ws->Range("A5")->EntireRow()->setHidden(true);
    EXPECT_TRUE(ws->Range("A5")->EntireRow()->Hidden());
    EXPECT_EQ(FailureOf([&] { ws->Range("A5")->setHidden(true); }).ErrorCode, XL_E_FAILED);
    // Hidden cells still copy.
    ws->Range("B1")->Copy();
    EXPECT_EQ(XLClipboard::Text(), QStringLiteral("a rather long heading text\r\n"));
    ws->Range("A1", "XFD1")->EntireColumn()->setHidden(false);
    EXPECT_FALSE(ws->Range("B1")->EntireColumn()->Hidden());
    ws->Range("A1", "A1048576")->EntireRow()->setHidden(false);
    EXPECT_FALSE(ws->Range("A5")->EntireRow()->Hidden());
    EXPECT_NO_THROW(ws->Range("A1", "C1")->EntireColumn()->AutoFit());
    wb->Activate();
    ws->Activate();
    EXPECT_NO_THROW(ws->Range("A1", "XFD1")->EntireColumn()->Columns()->Select());
    EXPECT_NO_THROW(app().Range("A1", "A1")->Select());
    XLWorksheetPtr other = NewBook()->Worksheets()->Item(1);
    (void)other;
    EXPECT_EQ(app().ActiveWorkbook()->Name(), QStringLiteral("Book2"));
}

// A column is fitted to the longest line of a text that wraps, as to a
// text that does not: a two-line heading over short figures keeps its words
// whole, and still wraps afterwards.
TEST_F(XLAutoLO, AutoFitCountsTheLongestLineOfAWrappedText)
{
    const QString fods = m_dir.file(QStringLiteral("wrapped.fods"));
    {
        QFile f(fods);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\" "
                "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:automatic-styles>"
                "<style:style style:name=\"wrap\" style:family=\"table-cell\"><style:table-cell-properties "
                "fo:wrap-option=\"wrap\"/></style:style></office:automatic-styles><office:body><office:spreadsheet>"
                "<table:table table:name=\"Sheet1\"><table:table-row>"
                "<table:table-cell table:style-name=\"wrap\" office:value-type=\"string\"><text:p>Growth</text:p>"
                "<text:p>Slippages</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"string\"><text:p>Slippages</text:p></table:table-cell>"
                "</table:table-row><table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                "<table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
                "</table:table></office:spreadsheet></office:body></office:document>\n");
    }
    XLWorkbookPtr wb = Open(fods);
    First(wb)->Range("A1", "B1")->EntireColumn()->AutoFit();
    const QString path = m_dir.file(QStringLiteral("wrapped.xlsx"));
    wb->SaveAs(path);
    wb->Close(false);
    const QString sheet = QString::fromUtf8(XlsxMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    static const QRegularExpression col(
        QStringLiteral("<col [^>]*max=\"(\\d+)\" min=\"(\\d+)\"[^>]* width=\"([\\d.]+)\""));
    std::map<int, double> widths;
    for (auto it = col.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (int c = m.captured(2).toInt(); c <= m.captured(1).toInt(); ++c)
            widths[c] = m.captured(3).toDouble();
    }
    ASSERT_EQ(widths.size(), 2u) << sheet.left(3000).toStdString();
    EXPECT_NEAR(widths[1], widths[2], 0.2);
    EXPECT_TRUE(XlsxMember(path, QStringLiteral("xl/styles.xml")).contains("wrapText=\"true\""));
}

TEST_F(XLAutoLO, FrozenPanesSplitAndAutoFilter)
{
    XLWorkbookPtr wb = Open(kFeatures);
    XLWorksheetPtr data = wb->Worksheets()->Item("Data");
    wb->Activate();
    data->Activate();
    EXPECT_TRUE(app().ActiveWindow()->FreezePanes());
    EXPECT_TRUE(data->AutoFilterMode());
    EXPECT_TRUE(data->Range("A2")->EntireRow()->Hidden()) << "the filter hides rows other than Bob";
    data->setAutoFilterMode(false);
    EXPECT_FALSE(data->AutoFilterMode());
    EXPECT_FALSE(data->Range("A2")->EntireRow()->Hidden()) << "removing the filter shows its rows";
    EXPECT_TRUE(app().ActiveWindow()->FreezePanes()) << "frozen panes stay";

    XLWorksheetPtr split = wb->Worksheets()->Item("Split");
    split->Activate();
    XLWindowPtr w = app().ActiveWindow();
    EXPECT_FALSE(w->FreezePanes());
    EXPECT_TRUE(w->Split());
    w->setSplit(false);
    EXPECT_FALSE(w->Split());
    EXPECT_FALSE(split->AutoFilterMode());
}

TEST_F(XLAutoLO, ClosedWorkbookObjectsFailClearly)
{
    XLWorkbookPtr wb = NewBook();
    XLWorksheetPtr ws = First(wb);
    wb->Close(false);
    EXPECT_EQ(FailureOf([&] { ws->Range("A1")->Value2(); }).ErrorCode, RPC_E_DISCONNECTED);
    EXPECT_EQ(FailureOf([&] { app().ActiveWorkbook(); }).ErrorCode, XL_E_FAILED);
}

// Each of these starts its own office.
TEST(XLAutoLOProcess, QuitLeavesNoProcess)
{
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(GroupAlive(pid));
    XLWorkbookPtr wb = app->Workbooks()->Add();
    wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant("unsaved"));
    app->Quit();
    EXPECT_FALSE(GroupAlive(pid));
    EXPECT_EQ(XLOfficeProcessId(app.get()), 0);
    EXPECT_EQ(FailureOf([&] { wb->Worksheets(); }).ErrorCode, RPC_E_DISCONNECTED);
    EXPECT_EQ(FailureOf([&] { app->Workbooks(); }).ErrorCode, RPC_S_SERVER_UNAVAILABLE);
    EXPECT_NO_THROW(app->Quit());

    // Dropping the last reference quits too.
    XLApplicationPtr other = CreateXLApplication_LO();
    const pid_t pid2 = XLOfficeProcessId(other.get());
    ASSERT_GT(pid2, 0);
    other.reset();
    EXPECT_FALSE(GroupAlive(pid2));
}

TEST(XLAutoLOProcess, HangIsKilledByTheWatchdog)
{
    const struct {
        int timeoutMs;
        const char* message;
    } cases[] = {
        {1000, "LibreOffice did not answer within 1 second and has been stopped."},
        {250, "LibreOffice did not answer within 0.25 seconds and has been stopped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        XLApplicationPtr app = CreateXLApplication_LO();
        const pid_t pid = XLOfficeProcessId(app.get());
        ASSERT_GT(pid, 0);
        XLWorkbookPtr wb = app->Workbooks()->Add();
        XLSetCallTimeout(app.get(), c.timeoutMs);
        ASSERT_TRUE(StopOffice(pid));  // the office stops answering
        QElapsedTimer t;
        t.start();
        const EOleException e = FailureOf([&] { wb->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant(1)); });
        EXPECT_EQ(e.ErrorCode, RPC_S_CALL_FAILED);
        EXPECT_EQ(e.Message, QLatin1String(c.message));
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_EQ(FailureOf([&] { app->Workbooks()->Add(); }).ErrorCode, RPC_S_SERVER_UNAVAILABLE);
        app->Quit();
        EXPECT_FALSE(GroupAlive(pid));
    }
}

TEST(XLAutoLOProcess, ABusyOfficeIsNotStoppedByTheWatchdog)
{
    // A workbook whose load takes many times the call timeout.
    kltest::TempDir dir;
    xlsxgen::Book book;
    QByteArray rows;
    for (int r = 1; r <= 150000; ++r)
        rows += xlsxgen::Row(r, xlsxgen::NumberCell(Ref(1, r), r) + xlsxgen::TextCell(Ref(2, r), QStringLiteral("Task %1").arg(r)) +
                                    xlsxgen::NumberCell(Ref(3, r), r * 0.5));
    book.rows = rows;
    const QString path = dir.file(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(book.Save(path));
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    // The office's first load also waits on the helper programs it starts:
    // it is made on a small workbook, with the usual timeout.
    xlsxgen::Book small;
    small.rows = xlsxgen::Row(1, xlsxgen::NumberCell(Ref(1, 1), 1));
    const QString first = dir.file(QStringLiteral("small.xlsx"));
    ASSERT_TRUE(small.Save(first));
    ASSERT_TRUE(app->Workbooks()->Open(first));
    // The watchdog looks at the office every timeoutMs while the office is
    // seen working on the load, and so many periods that no load of the
    // machine, which makes the load of the workbook take longer, can make it
    // outlast them. Before and after (while the call reaches the office, and
    // its answer this program) the call has the usual timeout, which no load
    // of the machine can outlast.
    constexpr int timeoutMs = 250;
    XLSetBusyPeriods(app.get(), 1000000);
    auto ticks = [pid] {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return -1LL;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return rest.size() > 12 ? rest[11].toLongLong() + rest[12].toLongLong() : -1LL;
    };
    const long long idle = ticks();
    std::atomic<bool> loaded{false};
    std::thread watcher([&] {
        // Short periods once the office has used a tenth of a second on the
        // load; the usual ones again after two looks have found it busy.
        while (!loaded && ticks() < idle + 10)
            QThread::msleep(5);
        if (!loaded)
            XLSetCallTimeout(app.get(), timeoutMs);
        while (!loaded && XLBusyLooks(app.get()) < 2)
            QThread::msleep(5);
        XLSetCallTimeout(app.get(), 0);
    });
    QElapsedTimer t;
    t.start();
    XLWorkbookPtr wb;
    EXPECT_NO_THROW(wb = app->Workbooks()->Open(path));
    loaded = true;
    watcher.join();
    ASSERT_TRUE(wb);
    EXPECT_GT(t.elapsed(), timeoutMs) << "the load was too quick to show anything";
    EXPECT_GT(XLBusyLooks(app.get()), 0) << "the watchdog never looked at the office while it worked";
    EXPECT_EQ(wb->Worksheets()->Item(1)->Range("B150000")->Value2(), XLVariant("Task 150000"));
    app->Quit();
}

// The office is kept to its user by means of its own: a workbook saved gets
// the mode that the umask leaves a new file, as it always has.
TEST(XLAutoLOProcess, ASavedWorkbookGetsTheModeTheUmaskLeaves)
{
    const struct {
        mode_t mask;
        mode_t mode;
    } cases[] = {{0, 0666}, {002, 0664}, {022, 0644}, {077, 0600}};
    kltest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        kltest::ScopedUmask scoped(c.mask);
        XLApplicationPtr app = CreateXLApplication_LO();
        const QString path = dir.file(QStringLiteral("saved-%1.xlsx").arg(c.mask, 3, 8, QLatin1Char('0')));
        app->Workbooks()->Add()->SaveAs(path);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        app->Quit();
    }
}

// While a call waits for the office, the waiting thread runs the wait hook;
// a hook that raises stops the office at once and its exception ends the
// call, as it does a start that has not connected yet.
TEST(XLAutoLOProcess, AWaitHookRunsWhileACallWaitsAndStopsTheOfficeByRaising)
{
    struct Stop : Exception {
        Stop() : Exception(QStringLiteral("stop")) {}
    };
    const std::thread::id me = std::this_thread::get_id();
    int runs = 0;
    bool elsewhere = false;
    std::function<void()> then;
    // The hook refers to this test's locals: it goes with the test, however
    // the test ends.
    struct RestoreHook {
        XLWaitHook previous;
        ~RestoreHook() { SetXLWaitHook(previous); }
    } restore{SetXLWaitHook([&] {
        ++runs;
        elsewhere = elsewhere || std::this_thread::get_id() != me;
        if (then)
            then();
    })};
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    XLWorksheetPtr ws = app->Workbooks()->Add()->Worksheets()->Item(1);

    // An office that stops answering for a while: the hook runs meanwhile,
    // and the call comes back once the office goes on. The office is stopped
    // before each call is made, however busy the machine is.
    ASSERT_TRUE(StopOffice(pid));
    runs = 0;
    then = [&] {
        if (runs == 3)
            ::kill(-pid, SIGCONT);
    };
    EXPECT_NO_THROW(ws->Range("A1")->setValue(XLVariant(2.5)));
    EXPECT_GE(runs, 3);
    EXPECT_FALSE(elsewhere) << "the hook runs on the thread that waits";
    EXPECT_EQ(ws->Range("A1")->Value2(), XLVariant(2.5));

    // A hook that raises: the office is stopped and the call ends with the
    // hook's exception, however long the office would have kept it.
    ASSERT_TRUE(StopOffice(pid));
    then = [] { throw Stop(); };
    bool stopped = false;
    try {
        ws->Range("A2")->setValue(XLVariant(1.0));
    } catch (const Stop&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(FailureOf([&] { app->Workbooks()->Add(); }).ErrorCode, RPC_S_SERVER_UNAVAILABLE);
    app->Quit();
    EXPECT_FALSE(GroupAlive(pid));

    // A start is waited for in the same way.
    // Only this program's work folders: test programs beside it make their own.
    const QStringList ours{QStringLiteral("kl-office-%1-*").arg(::getpid())};
    const QStringList before = QDir(QDir::tempPath()).entryList(ours, QDir::Dirs);
    const int children = ChildProcesses();
    stopped = false;
    try {
        CreateXLApplication_LO();
    } catch (const Stop&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(ours, QDir::Dirs), before);
    EXPECT_EQ(ChildProcesses(), children);
}

TEST(XLAutoLOProcess, QuitOfAHungOfficeLeavesNoProcess)
{
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    app->Workbooks()->Add();
    XLSetCallTimeout(app.get(), 1000);
    ASSERT_TRUE(StopOffice(pid));
    QElapsedTimer t;
    t.start();
    EXPECT_NO_THROW(app->Quit());
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(GroupAlive(pid));
}

TEST(XLAutoLOProcess, CrashedOfficeFailsEveryCall)
{
    XLApplicationPtr app = CreateXLApplication_LO();
    const pid_t pid = XLOfficeProcessId(app.get());
    ASSERT_GT(pid, 0);
    XLWorksheetPtr ws = app->Workbooks()->Add()->Worksheets()->Item(1);
    ::kill(pid, SIGKILL);
    const EOleException e = FailureOf([&] { ws->Range("A1")->Value2(); });
    EXPECT_EQ(e.ErrorCode, RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(e.Message, QStringLiteral("LibreOffice stopped unexpectedly."));
    EXPECT_EQ(FailureOf([&] { app->Workbooks()->Add(); }).ErrorCode, RPC_S_SERVER_UNAVAILABLE);
    app->Quit();
    EXPECT_FALSE(GroupAlive(pid));
}

TEST(XLAutoLOProcess, TwoOfficesRunSideBySide)
{
    XLApplicationPtr a = CreateXLApplication_LO();
    XLApplicationPtr b = CreateXLApplication_LO();
    EXPECT_NE(XLOfficeProcessId(a.get()), XLOfficeProcessId(b.get()));
    a->Workbooks()->Add()->Worksheets()->Item(1)->Range("A1")->setValue(XLVariant("a"));
    EXPECT_EQ(b->Workbooks()->Count(), 0);
    a->Quit();
    EXPECT_NO_THROW(b->Workbooks()->Add());
    b->Quit();
}

} // namespace
