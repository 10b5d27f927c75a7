/*
 * Stands in for the spreadsheet program by building its object tree on demand: the factory set by
 * Install makes a FakeApplication, and each step down to workbooks, sheets and ranges creates a
 * new object holding the same shared State. A method hands its name and log line to State::Call,
 * which may throw, and only then answers, with a fixed value or from State. Setters are logged but
 * store nothing, so a test changes later answers in State itself. Store writes the settings that
 * say which generation is installed, and MakeXL then builds a façade on them, in that order.
 */
#pragma once
// A recording fake of the automation layer for the façade's tests: every call
// on any of its objects is appended to one log as a line such as
//   Workbooks.Open(Text("/w/a.xlsx"), Boolean(false), ...)
//   WS[Sheet1].Range(Text("B3"), Text("B3")).Value(Number(10))
// and any call can be made to fail (with a result code and a description) by
// its name without arguments ("Workbooks.Open", "Range.Select", ...).
//
// Install it with Install(); it replaces CreateXLApplication until the
// object is destroyed.
#include "spreadsheet/XLAuto.h"

#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "spreadsheet/klXL.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable test output of texts (and of lists of them).
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace klfake {

// Registered by State::Fail under a call's name and used up by State::Call. An entry that has
// counted down to 0 stays in the map but lets the call through.
struct Failure {
    uint32_t Code = XL_E_FAILED;
    QString Description;
    int Times = -1;  // fail this many times (-1: always)
};

// Shared by all fakes of one Install, so a change made here is seen by objects the façade already
// holds. The defaults describe a workbook with one worksheet whose used range is the single cell
// A1.
struct State {
    QStringList Log;
    // The order is the worksheet order: the name at position 0 is worksheet 1.
    QStringList SheetNames{QStringLiteral("Sheet1")};
    // Rows and columns count from 1. With UsedFirstRow 3 and UsedRowCount 5 the used range answers
    // Row() with 3 and Rows()->Count() with 5.
    int UsedFirstRow = 1, UsedFirstCol = 1, UsedRowCount = 1, UsedColCount = 1;
    // What the window answers. Window.setFreezePanes and Window.setSplit leave these two as they
    // are, so a test sets them directly.
    bool FreezePanes = false;
    bool Split = false;
    // Counts the applications really handed out; a creation made to fail is logged but not
    // counted.
    int AppsCreated = 0;
    QMap<QString, Failure> Failures;
    // Called with the call's name before it is logged (for example to set the
    // cancel flag between two worksheets).
    std::function<void(const QString&)> OnCall;
    // What Range.Value answers, by the range's path (Empty when not set).
    std::function<XLVariant(const QString&)> ValueOf;

    void Fail(const QString& Name, uint32_t Code = XL_E_FAILED, const QString& Description = QString(),
              int Times = -1)
    {
        // A name has one entry, so registering it again replaces code, description and remaining
        // count together.
        Failures[Name] = Failure{Code, Description, Times};
    }

    // Logs Line and raises the failure registered for Name, if any.
    void Call(const QString& Name, const QString& Line)
    {
        // Runs before the lookup below, so the hook can still register a failure for this very
        // call. If the hook itself throws, the call leaves no log line.
        if (OnCall)
            OnCall(Name);
        // Logged before the failure is raised, so a test also finds the failed attempt in the log.
        Log.append(Line);
        auto it = Failures.find(Name);
        if (it == Failures.end() || it->Times == 0)
            return;
        // With Times 2 the first call lowers it to 1 and throws, the second lowers it to 0 and
        // throws, and the third returns at the test above. A negative count is left alone and goes
        // on failing.
        if (it->Times > 0)
            --it->Times;
        // Leaves through the fake method that called, so that method gives no answer and creates
        // no child object.
        throw EOleException(it->Code, it->Description);
    }

    // The log lines that start with Prefix.
    QStringList Calls(const QString& Prefix) const
    {
        // Keeps the order of the log and compares case-sensitively. The prefix is plain text:
        // "Workbook" also finds the "Workbooks.Open" lines, while "Workbook." does not. Range
        // calls start with the path of their worksheet, not with "Range".
        QStringList r;
        for (const QString& l : Log)
            if (l.startsWith(Prefix))
                r.append(l);
        return r;
    }
};

// Gives the argument part of a log line, in parentheses and separated by commas; an empty list
// gives "()". Test expectations depend on this exact spacing.
inline QString Args(std::initializer_list<XLVariant> args)
{
    QStringList parts;
    for (const XLVariant& a : args)
        parts.append(a.debugString());
    return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// P is the path of the owning range without ".Font"; each method adds that part itself.
class FakeFont : public XLFont {
public:
    FakeFont(std::shared_ptr<State> s, QString path) : S(std::move(s)), P(std::move(path)) {}
    int Color() override { S->Call("Font.Color", P + ".Font.Color"); return 0; }
    void setColor(int v) override { S->Call("Font.setColor", P + ".Font.setColor" + Args({v})); }
    std::shared_ptr<State> S;
    QString P;
};

// Works like FakeFont: P is the range's own path. The colour it answers is white, whatever was set
// before.
class FakeInterior : public XLInterior {
public:
    FakeInterior(std::shared_ptr<State> s, QString path) : S(std::move(s)), P(std::move(path)) {}
    int Color() override { S->Call("Interior.Color", P + ".Interior.Color"); return 0xFFFFFF; }
    void setColor(int v) override { S->Call("Interior.setColor", P + ".Interior.setColor" + Args({v})); }
    std::shared_ptr<State> S;
    QString P;
};

// Knows its cells only by P, the chain of calls that led to it, so a log line shows how the façade
// reached the range. No cell contents are kept: a value written with setValue cannot be read back.
class FakeRange : public XLRange, public std::enable_shared_from_this<FakeRange> {
public:
    // Kind: 0 cells, 1 rows collection, 2 columns collection.
    FakeRange(std::shared_ptr<State> s, QString path, int count = 1, int row = 1, int col = 1)
        : S(std::move(s)), P(std::move(path)), N(count), R(row), C(col) {}
    int Row() override { S->Call("Range.Row", P + ".Row"); return R; }
    int Column() override { S->Call("Range.Column", P + ".Column"); return C; }
    int Count() override { S->Call("Range.Count", P + ".Count"); return N; }
    QString Address() override { S->Call("Range.Address", P + ".Address"); return QString(); }
    XLVariant Value(const XLVariant& t) override
    {
        S->Call("Range.Value", P + ".Value" + Args({t}));
        // ValueOf is given the path alone, without the ".Value" part and without the requested
        // type. It runs after the call is logged.
        return S->ValueOf ? S->ValueOf(P) : XLVariant();
    }
    void setValue(const XLVariant& v, const XLVariant& t) override
    {
        S->Call("Range.setValue", P + ".setValue" + Args({v, t}));
    }
    // Does not ask ValueOf, so it answers Empty even where Value has something to give.
    XLVariant Value2() override { S->Call("Range.Value2", P + ".Value2"); return XLVariant(); }
    void setValue2(const XLVariant& v) override { S->Call("Range.setValue2", P + ".setValue2" + Args({v})); }
    QString Text() override { S->Call("Range.Text", P + ".Text"); return QString(); }
    QString NumberFormat() override { S->Call("Range.NumberFormat", P + ".NumberFormat"); return QString(); }
    void setNumberFormat(const QString& v) override
    {
        S->Call("Range.setNumberFormat", P + ".setNumberFormat" + Args({XLVariant(v)}));
    }
    void Select() override { S->Call("Range.Select", P + ".Select"); }
    void Copy(const XLVariant& d) override { S->Call("Range.Copy", P + ".Copy" + Args({d})); }
    // The ranges made by Sub start with count, row and column 1 again; they do not take over those
    // of this range.
    XLRangePtr EntireRow() override { S->Call("Range.EntireRow", P + ".EntireRow"); return Sub(".EntireRow"); }
    XLRangePtr EntireColumn() override { S->Call("Range.EntireColumn", P + ".EntireColumn"); return Sub(".EntireColumn"); }
    XLRangePtr Rows() override { S->Call("Range.Rows", P + ".Rows"); return Sub(".Rows"); }
    XLRangePtr Columns() override { S->Call("Range.Columns", P + ".Columns"); return Sub(".Columns"); }
    XLRangePtr Item(int r, int c) override
    {
        S->Call("Range.Item", P + ".Item" + Args({r, c}));
        // The arguments become part of the new path, so calls on different cells stay apart in the
        // log.
        return Sub(".Item" + Args({r, c}));
    }
    bool Hidden() override { S->Call("Range.Hidden", P + ".Hidden"); return false; }
    void setHidden(bool v) override { S->Call("Range.setHidden", P + ".setHidden" + Args({v})); }
    void AutoFit() override { S->Call("Range.AutoFit", P + ".AutoFit"); }
    double Width() override { S->Call("Range.Width", P + ".Width"); return 0; }
    void setWidth(double v) override { S->Call("Range.setWidth", P + ".setWidth" + Args({v})); }
    double Height() override { S->Call("Range.Height", P + ".Height"); return 0; }
    bool WrapText() override { S->Call("Range.WrapText", P + ".WrapText"); return false; }
    void setWrapText(bool v) override { S->Call("Range.setWrapText", P + ".setWrapText" + Args({v})); }
    // Only logged: no cells move, and the used row and column counts in State stay the same.
    void Delete(const XLVariant& sh) override { S->Call("Range.Delete", P + ".Delete" + Args({sh})); }
    void Insert(const XLVariant& sh, const XLVariant& co) override
    {
        S->Call("Range.Insert", P + ".Insert" + Args({sh, co}));
    }
    // Passes P without ".Font", because FakeFont adds it; passing it here too would double it in
    // the log.
    XLFontPtr Font() override { S->Call("Range.Font", P + ".Font"); return std::make_shared<FakeFont>(S, P); }
    XLInteriorPtr Interior() override
    {
        S->Call("Range.Interior", P + ".Interior");
        return std::make_shared<FakeInterior>(S, P);
    }

    // Extends the path without logging; the caller has already logged the step.
    XLRangePtr Sub(const QString& what) { return std::make_shared<FakeRange>(S, P + what); }

    std::shared_ptr<State> S;
    QString P;
    // Fixed at construction. N answers Count(), R and C answer Row() and Column().
    int N, R, C;
};

// A worksheet of the fake holds no charts.
class FakeChartObjects : public XLChartObjects {
public:
    FakeChartObjects(std::shared_ptr<State> s, QString path) : S(std::move(s)), P(std::move(path)) {}
    int Count() override { S->Call("ChartObjects.Count", P + ".Count"); return 0; }
    XLChartObjectPtr Item(const XLVariant& i) override
    {
        S->Call("ChartObjects.Item", P + ".Item" + Args({i}));
        // Fails for whatever index is given, in keeping with the count of 0 above, but only after
        // the attempt is in the log.
        throw EOleException(DISP_E_BADINDEX);
    }
    std::shared_ptr<State> S;
    QString P;
};

// Takes its name and index when it is looked up, so a later change to SheetNames does not rename a
// worksheet already handed out.
class FakeWorksheet : public XLWorksheet {
public:
    FakeWorksheet(std::shared_ptr<State> s, QString name, int index)
        : S(std::move(s)), NameV(std::move(name)), Idx(index) {}
    // Builds the path from the stored name directly; going through Name() would add a log line to
    // every call.
    QString P() const { return QStringLiteral("WS[") + NameV + QStringLiteral("]"); }
    QString Name() override { S->Call("Worksheet.Name", P() + ".Name"); return NameV; }
    int Index() override { S->Call("Worksheet.Index", P() + ".Index"); return Idx; }
    XLRangePtr Range(const XLVariant& a, const XLVariant& b) override
    {
        // The same text serves as log line and as the path of the new range, so later calls on the
        // range begin with the line that created it.
        const QString path = P() + ".Range" + Args({a, b});
        S->Call("Worksheet.Range", path);
        return std::make_shared<FakeRange>(S, path);
    }
    XLRangePtr Cells() override
    {
        S->Call("Worksheet.Cells", P() + ".Cells");
        return std::make_shared<FakeRange>(S, P() + ".Cells");
    }
    XLRangePtr UsedRange() override
    {
        S->Call("Worksheet.UsedRange", P() + ".UsedRange");
        // Row and column are copied from State here, whereas the counts are read later, when
        // Rows() or Columns() is called.
        auto used = std::make_shared<FakeUsed>(S, P() + ".UsedRange", S->UsedFirstRow, S->UsedFirstCol);
        return used;
    }
    // Answers false even after setAutoFilterMode(true).
    bool AutoFilterMode() override { S->Call("Worksheet.AutoFilterMode", P() + ".AutoFilterMode"); return false; }
    void setAutoFilterMode(bool v) override
    {
        S->Call("Worksheet.setAutoFilterMode", P() + ".setAutoFilterMode" + Args({v}));
    }
    void Activate() override { S->Call("Worksheet.Activate", P() + ".Activate"); }
    XLChartObjectsPtr ChartObjects() override
    {
        S->Call("Worksheet.ChartObjects", P() + ".ChartObjects");
        return std::make_shared<FakeChartObjects>(S, P() + ".ChartObjects");
    }
    std::vector<int> RowPageBreaks() override
    {
        S->Call("Worksheet.RowPageBreaks", P() + ".RowPageBreaks");
        return {};
    }

    // The used range answers its first row and column and the counts of its
    // Rows and Columns collections from the state.
    class FakeUsed : public FakeRange {
    public:
        // The count of the used range itself stays 1, however many rows and columns State gives;
        // only its two collections carry the real counts.
        FakeUsed(std::shared_ptr<State> s, QString path, int row, int col) : FakeRange(std::move(s), std::move(path), 1, row, col) {}
        XLRangePtr Rows() override
        {
            S->Call("Range.Rows", P + ".Rows");
            return std::make_shared<FakeRange>(S, P + ".Rows", S->UsedRowCount);
        }
        XLRangePtr Columns() override
        {
            S->Call("Range.Columns", P + ".Columns");
            return std::make_shared<FakeRange>(S, P + ".Columns", S->UsedColCount);
        }
    };

    std::shared_ptr<State> S;
    QString NameV;
    int Idx;
};

class FakeSheets : public XLSheets {
public:
    explicit FakeSheets(std::shared_ptr<State> s) : S(std::move(s)) {}
    int Count() override { S->Call("Worksheets.Count", "Worksheets.Count"); return int(S->SheetNames.size()); }
    // Finds a worksheet by number or by name and makes a new object for each lookup. The lookup is
    // logged before the index is checked, so a failed one shows up too.
    XLWorksheetPtr Item(const XLVariant& index) override
    {
        S->Call("Worksheets.Item", "Worksheets.Item" + Args({index}));
        // The kind of the variant decides, not its content: a text "2" is searched as a name,
        // while a number 2 means the second worksheet.
        if (index.isNumber()) {
            const int i = index.toInt();
            // Valid numbers run from 1 to the size of the list. With two names, 2 gives
            // SheetNames[1], while 0 and 3 raise DISP_E_BADINDEX.
            if (i < 1 || i > S->SheetNames.size())
                throw EOleException(DISP_E_BADINDEX);
            return std::make_shared<FakeWorksheet>(S, S->SheetNames[i - 1], i);
        }
        // Upper and lower case are treated alike, so "SHEET1" finds "Sheet1". The worksheet gets
        // its name as spelt in SheetNames, and its index counts from 1.
        for (int i = 0; i < S->SheetNames.size(); ++i)
            if (S->SheetNames[i].compare(index.text(), Qt::CaseInsensitive) == 0)
                return std::make_shared<FakeWorksheet>(S, S->SheetNames[i], i + 1);
        throw EOleException(DISP_E_BADINDEX);
    }
    std::shared_ptr<State> S;
};

// Has no identity of its own: all workbooks of one Install show the same worksheets from State,
// whichever way they were obtained.
class FakeWorkbook : public XLWorkbook {
public:
    explicit FakeWorkbook(std::shared_ptr<State> s) : S(std::move(s)) {}
    QString Name() override { S->Call("Workbook.Name", "Workbook.Name"); return QString(); }
    QString FullName() override { S->Call("Workbook.FullName", "Workbook.FullName"); return QString(); }
    int FileFormat() override { S->Call("Workbook.FileFormat", "Workbook.FileFormat"); return xlOpenXMLWorkbook; }
    // Answers true however the workbook was opened.
    bool ReadOnly() override { S->Call("Workbook.ReadOnly", "Workbook.ReadOnly"); return true; }
    XLSheetsPtr Worksheets() override
    {
        S->Call("Workbook.Worksheets", "Workbook.Worksheets");
        return std::make_shared<FakeSheets>(S);
    }
    void Activate() override { S->Call("Workbook.Activate", "Workbook.Activate"); }
    // Writes no file; the twelve arguments are only logged, in their order.
    void SaveAs(const XLVariant& a1, const XLVariant& a2, const XLVariant& a3, const XLVariant& a4,
                const XLVariant& a5, const XLVariant& a6, const XLVariant& a7, const XLVariant& a8,
                const XLVariant& a9, const XLVariant& a10, const XLVariant& a11, const XLVariant& a12) override
    {
        S->Call("Workbook.SaveAs", "Workbook.SaveAs" + Args({a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12}));
    }
    // Only logged. The object and its worksheets go on answering afterwards, so a call made after
    // Close has to be caught from the order of the log.
    void Close(const XLVariant& a, const XLVariant& b, const XLVariant& c) override
    {
        S->Call("Workbook.Close", "Workbook.Close" + Args({a, b, c}));
    }
    std::shared_ptr<State> S;
};

class FakeWorkbooks : public XLWorkbooks {
public:
    explicit FakeWorkbooks(std::shared_ptr<State> s) : S(std::move(s)) {}
    int Count() override { S->Call("Workbooks.Count", "Workbooks.Count"); return 1; }
    // The index is logged but not checked; any index gives a workbook.
    XLWorkbookPtr Item(const XLVariant& i) override
    {
        S->Call("Workbooks.Item", "Workbooks.Item" + Args({i}));
        return std::make_shared<FakeWorkbook>(S);
    }
    XLWorkbookPtr Add() override { S->Call("Workbooks.Add", "Workbooks.Add"); return std::make_shared<FakeWorkbook>(S); }
    // Does not look at the disk, so a path that does not exist opens as well. A test that needs an
    // error registers one for "Workbooks.Open".
    XLWorkbookPtr Open(const XLVariant& a1, const XLVariant& a2, const XLVariant& a3, const XLVariant& a4,
                       const XLVariant& a5, const XLVariant& a6, const XLVariant& a7, const XLVariant& a8,
                       const XLVariant& a9, const XLVariant& a10, const XLVariant& a11, const XLVariant& a12,
                       const XLVariant& a13, const XLVariant& a14, const XLVariant& a15) override
    {
        S->Call("Workbooks.Open",
                "Workbooks.Open" + Args({a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15}));
        return std::make_shared<FakeWorkbook>(S);
    }
    std::shared_ptr<State> S;
};

class FakeWindow : public XLWindow {
public:
    explicit FakeWindow(std::shared_ptr<State> s) : S(std::move(s)) {}
    bool FreezePanes() override { S->Call("Window.FreezePanes", "Window.FreezePanes"); return S->FreezePanes; }
    void setFreezePanes(bool v) override { S->Call("Window.setFreezePanes", "Window.setFreezePanes" + Args({v})); }
    bool Split() override { S->Call("Window.Split", "Window.Split"); return S->Split; }
    void setSplit(bool v) override { S->Call("Window.setSplit", "Window.setSplit" + Args({v})); }
    std::shared_ptr<State> S;
};

// The root of the tree, made by the factory that Install sets. Its own answers are fixed; what
// varies comes from State through the objects below it.
class FakeApplication : public XLApplication {
public:
    explicit FakeApplication(std::shared_ptr<State> s) : S(std::move(s)) {}
    bool Visible() override { S->Call("Application.Visible", "Application.Visible"); return false; }
    void setVisible(bool v) override { S->Call("Application.setVisible", "Application.setVisible" + Args({v})); }
    bool DisplayAlerts() override { S->Call("Application.DisplayAlerts", "Application.DisplayAlerts"); return false; }
    void setDisplayAlerts(bool v) override
    {
        S->Call("Application.setDisplayAlerts", "Application.setDisplayAlerts" + Args({v}));
    }
    XLWorkbooksPtr Workbooks() override
    {
        S->Call("Application.Workbooks", "Application.Workbooks");
        return std::make_shared<FakeWorkbooks>(S);
    }
    XLWorkbookPtr ActiveWorkbook() override
    {
        S->Call("Application.ActiveWorkbook", "Application.ActiveWorkbook");
        return std::make_shared<FakeWorkbook>(S);
    }
    XLWindowPtr ActiveWindow() override
    {
        S->Call("Application.ActiveWindow", "Application.ActiveWindow");
        return std::make_shared<FakeWindow>(S);
    }
    XLRangePtr Range(const XLVariant& a, const XLVariant& b) override
    {
        // Starts with "Application", which keeps a range taken without a worksheet apart from one
        // taken through WS[...].
        const QString path = "Application.Range" + Args({a, b});
        S->Call("Application.Range", path);
        return std::make_shared<FakeRange>(S, path);
    }
    void Quit() override { S->Call("Application.Quit", "Application.Quit"); }
    std::shared_ptr<State> S;
};

// Installs the fake as the application factory while it lives.
class Install {
public:
    Install() : S(std::make_shared<State>())
    {
        // The factory captures this copy rather than the Install object, so State lives on as long
        // as the factory or any fake still holds it.
        auto s = S;
        SetXLApplicationFactory([s] {
            // May throw when a test has registered "CreateXLApplication"; the counter below is
            // then not reached.
            s->Call("CreateXLApplication", "CreateXLApplication");
            ++s->AppsCreated;
            return std::make_shared<FakeApplication>(s);
        });
    }
    // Clears the factory rather than bringing back an earlier one, so only one Install should live
    // at a time.
    ~Install() { SetXLApplicationFactory({}); }
    Install(const Install&) = delete;
    Install& operator=(const Install&) = delete;
    // Lets a test reach State through the guard, as in fake->Fail("Workbooks.Open").
    State* operator->() { return S.get(); }
    std::shared_ptr<State> S;
};

// The CurVer value of generation code 1..7; "" for 0.
inline QString CurVerOf(int code)
{
    // Indexed by the code, which must lie in 0 to 7 as nothing checks it. The numbers are not
    // consecutive: code 5 gives version 12 and code 6 gives 14.
    static const char* vals[] = {"", "Excel.Application.8", "Excel.Application.9", "Excel.Application.10",
                                 "Excel.Application.11", "Excel.Application.12", "Excel.Application.14",
                                 "Excel.Application.15"};
    return QString::fromLatin1(vals[code]);
}

// Points the settings store at a private folder while it lives, so that a
// test can say which generation (and which Compatibility Pack) is installed:
// an existing HKEY_CLASSES_ROOT file answers alone.
class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The store file of HKEY_CLASSES_ROOT holds Sections (see the helpers).
    void SetClassesRoot(const QString& Sections)
    {
        // The path depends on KL_SETTINGS_DIR, which m_env has already pointed at the private
        // folder. Truncate makes each call replace the whole store, so sections do not add up over
        // calls.
        QFile f(RegStoreFile(HKEY_CLASSES_ROOT));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(Sections.toUtf8());
    }
    // Only CurVer (and the pack when PackName is not null).
    void SetInstalled(const QString& CurVer, const QString& PackName = QString())
    {
        // The test is for null, not for empty: an empty but non-null PackName still writes the
        // pack's section.
        SetClassesRoot(CurVerSection(CurVer) + (PackName.isNull() ? QString() : PackSection(PackName)));
    }
    // Nothing installed at all.
    void SetNothingInstalled() { SetClassesRoot(QStringLiteral("[Unrelated]\n@=\"x\"\n")); }

    static QString CurVerSection(const QString& Value)
    {
        // The file gets a single backslash in the key, and @ stands for the key's default value.
        // Value goes in unescaped, so it must not contain a quote or a backslash.
        return QStringLiteral("[Excel.Application\\CurVer]\n@=\"") + Value + QStringLiteral("\"\n");
    }
    static QString PackSection(const QString& Name)
    {
        return QStringLiteral("[Installer\\Products\\00002109020090400000000000F01FEC]\n\"ProductName\"=\"")
             + Name + QStringLiteral("\"\n");
    }

private:
    // Declared before m_env, which needs its path. Destruction runs the other way round: the
    // environment is put back before the folder goes.
    kltest::TempDir m_dir;
    kltest::ScopedEnv m_env{"KL_SETTINGS_DIR", m_dir.path()};
};

// objXL as a test's own façade: MakeXL frees the one Guard holds, then makes
// a new one on the current store; the old objXL comes back with the guard.
using XLGuard = std::optional<kltest::ScopedGlobal<TklXL*>>;
inline void MakeXL(XLGuard& Guard)
{
    // Without this the new TklXL would be constructed while the old one still exists, because the
    // arguments of emplace are evaluated before it destroys what the guard holds.
    Guard.reset();
    Guard.emplace(objXL, std::make_unique<TklXL>());
}

} // namespace klfake
