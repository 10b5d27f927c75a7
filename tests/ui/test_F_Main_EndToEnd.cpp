// The whole program against a real LibreOffice, driven through the main
// window as a user drives it: a copy of the sample data file is opened,
// validated, previewed and processed; the output workbook is read back and
// compared with what the run summary window showed.
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "model/klDF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/XLAuto.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"
#include "tests/support/RunReports.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// The texts of every non-empty cell of a grid, by (column, row).
using TCells = std::map<std::pair<int, int>, QString>;

TCells GridCells(const TklGrid* G)
{
    TCells cells;
    for (int r = 1; r <= G->RowCount(); ++r)
        for (int c = 1; c <= G->ColCount(); ++c)
            if (!G->getCells(c, r).trimmed().isEmpty())
                cells[{c, r}] = G->getCells(c, r);
    return cells;
}

// Whether a worksheet cell holds what the grid shows: the same text (line
// breaks aside), or, for a number, the same number as the grid's figure,
// date or percentage (the template's number formats may write it otherwise).
bool SameValue(const XLVariant& Value, const QString& BookText, const QString& GridText)
{
    QString grid = GridText.trimmed();
    grid.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (BookText.trimmed() == grid)
        return true;
    if (!Value.isNumber() && !Value.isDate())
        return false;
    const double v = Value.toNumber();
    const QDate date = QDate::fromString(grid, QStringLiteral("dd-MMM-yyyy"));
    if (date.isValid())
        return QDate(1899, 12, 30).daysTo(date) == qint64(v);
    QString figure = grid;
    figure.remove(QLatin1Char(','));
    const bool percent = figure.endsWith(QLatin1Char('%'));
    if (percent)
        figure.chop(1);
    bool ok = false;
    const double x = figure.toDouble(&ok);
    if (!ok)
        return false;
    // The grid shows two decimals.
    return percent ? std::abs(x / 100 - v) < 0.00006 : std::abs(x - v) < 0.006;
}

// The cells of a copy in the clipboard's text form, by row and column from 0:
// the cells of a row parted by a tab, each row ended by CR LF, a cell that
// holds a tab or a line break in double quotes with its own quotes doubled.
std::vector<QStringList> ClipboardRows(const QString& Text)
{
    std::vector<QStringList> rows(1);
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar ch = Text[i];
        if (quoted) {
            if (ch != QLatin1Char('"'))
                cell += ch;
            else if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('"'))
                cell += Text[++i];
            else
                quoted = false;
        } else if (ch == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
        } else if (ch == QLatin1Char('\t')) {
            rows.back() << cell;
            cell.clear();
        } else if (ch == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) {
            rows.back() << cell;
            cell.clear();
            rows.emplace_back();
            ++i;
        } else {
            cell += ch;
        }
    }
    rows.pop_back(); // after the last row's CR LF
    return rows;
}

// The worksheet cell at (column, row), column A = 1.
QString CellName(int Col, int Row)
{
    QString letters;
    for (int c = Col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(Row);
}

class MainEndToEnd : public kluitest::ShownMainTest {
protected:
    // Types Text into the box Name of the current tab, as a paste would.
    void Enter(const char* Name, const QString& Text)
    {
        auto* e = qobject_cast<QLineEdit*>(m->Control(QLatin1String(Name)));
        ASSERT_TRUE(e) << Name;
        e->selectAll();
        e->insert(Text);
    }
};

} // namespace

TEST_F(MainEndToEnd, TheSampleIsValidatedPreviewedAndProcessedIntoAWorkbookThatMatchesTheSummary)
{
    // A copy of the sample, opened as a dropped file.
    CopySample();
    ASSERT_TRUE(QDir(store.path()).mkdir("Output"));
    const QString output = store.file("Output/Sample_Run.xlsx");
    kltest::ModalRecorder rec;
    std::vector<QString> asked;   // message ids of the standard dialogs
    std::vector<TCells> previewed, processed;
    QString copied;
    rec.answer = [&](QDialog* D) {
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(D)) {
            asked.push_back(dlg->MsgID());
            // Questions are answered Yes; messages closed.
            return int(dlg->BBtn_M->isHidden() ? mrClose : mrYes);
        }
        if (D == UF_Summary) {
            std::vector<TCells>& into = previewed.empty() ? previewed : processed;
            for (TklSummaryGrid g : {sgProjectSummary, sgTaskSummary, sgBaselineSummary, sgTargetSummary})
                into.push_back(GridCells(UF_Summary->Grid(g)));
            if (&into == &processed) {
                UF_Summary->PC_Summary->setCurrentIndex(1);
                UF_Summary->BBtn_Copy->click();
                copied = QGuiApplication::clipboard()->text();
            }
            EXPECT_FALSE(m->isEnabled()) << "the summary shows while the main window is disabled";
            return int(mrClose);
        }
        ADD_FAILURE() << "unexpected window " << D->objectName().toStdString();
        return int(mrCancel);
    };
    ASSERT_TRUE(m->DropFiles({store.file("Sample.tovx")}));
    QCoreApplication::processEvents();
    ASSERT_EQ(objDF->getDPFE(), store.file("Sample.tovx"));
    ASSERT_EQ(objTDs->ActiveTD(), 1);

    // The data source and output paths, on the S Curve Files tab.
    m->PC_Main->setCurrentIndex(TUF_Main::pgSCF);
    Enter("TB_SCF_DSF_DrivePathFilenameExtn", store.file("Sample_Tasks.xlsx"));
    Enter("TB_SCF_OF_DrivePathFilenameExtn", output);

    m->BBtn_Validate->click();
    ASSERT_EQ(asked, std::vector<QString>{"MF023"});

    m->BBtn_Preview->click();
    ASSERT_EQ(asked, (std::vector<QString>{"MF023", "MF024"}));
    ASSERT_EQ(previewed.size(), 4u) << "the summary of the preview";
    EXPECT_FALSE(QFile::exists(output)) << "a preview writes no workbook";

    m->BBtn_Process->click();
    ASSERT_EQ(asked, (std::vector<QString>{"MF023", "MF024", "MF025"}));
    ASSERT_EQ(processed.size(), 4u) << "the summary of the run";
    EXPECT_TRUE(m->isEnabled());
    EXPECT_FALSE(m->blnBusy);
    ASSERT_TRUE(QFile::exists(output));
    EXPECT_EQ(previewed[0], processed[0]) << "the preview computes what the run writes";

    // LibreOffice opens the output; every value of the summary worksheets
    // reads as the summary window showed it.
    XLApplicationPtr app = CreateXLApplication();
    XLWorkbookPtr book = app->Workbooks()->Open(XLVariant(output), XLVariant::Missing(), XLVariant(true));
    const std::pair<const char*, TklRFs*> sheets[] = {{"Project Summary", kltest::RunRFs_PS()},
                                                      {"Task Summary", kltest::RunRFs_TS()},
                                                      {"Baseline Summary", kltest::RunRFs_BLS()},
                                                      {"Target Summary", kltest::RunRFs_TGTS()}};
    int compared = 0;
    for (size_t s = 0; s < 4; ++s) {
        XLWorksheetPtr ws = book->Worksheets()->Item(XLVariant(QString::fromLatin1(sheets[s].first)));
        const TCells& shown = processed[s];
        // The value cells: the field items' cells, and in the Task Summary
        // every cell of the task rows below its first field row.
        const int firstTaskRow = kltest::RunRHs_TS()->getItems(22)->Row() + 1;
        std::vector<std::pair<int, int>> cells;
        if (s == 1) {
            for (const auto& [at, text] : shown)
                if (at.second >= firstTaskRow)
                    cells.push_back(at);
        } else {
            for (int i = 1; i <= sheets[s].second->Count(); ++i)
                cells.push_back({sheets[s].second->getItems(i)->Col(), sheets[s].second->getItems(i)->Row()});
        }
        // The values and the displayed texts of the cells' bounding block,
        // each read at once.
        int c1 = INT_MAX, r1 = INT_MAX, c2 = 0, r2 = 0;
        for (const auto& [c, r] : cells) {
            c1 = std::min(c1, c), r1 = std::min(r1, r), c2 = std::max(c2, c), r2 = std::max(r2, r);
        }
        ASSERT_FALSE(cells.empty());
        XLRangePtr block = ws->Range(XLVariant(CellName(c1, r1)), XLVariant(CellName(c2, r2)));
        const XLVariant values = block->Value2();
        ASSERT_TRUE(values.isArray() || cells.size() == 1);
        block->Copy();
        const std::vector<QStringList> texts = ClipboardRows(XLClipboard::Text());
        ASSERT_EQ(texts.size(), size_t(r2 - r1 + 1)) << sheets[s].first;
        for (const auto& [c, r] : cells) {
            const auto it = shown.find({c, r});
            const QString inGrid = it == shown.end() ? QString() : it->second;
            const XLVariant value = values.isArray() ? values.array()(r - r1 + 1, c - c1 + 1) : values;
            const QStringList& row = texts[size_t(r - r1)];
            ASSERT_EQ(row.size(), c2 - c1 + 1) << sheets[s].first << " row " << r;
            const QString& text = row[c - c1];
            EXPECT_TRUE(SameValue(value, text, inGrid))
                << sheets[s].first << " " << CellName(c, r).toStdString() << ": book "
                << value.debugString().toStdString() << " \"" << text.toStdString() << "\", grid \""
                << inGrid.toStdString() << "\"";
            ++compared;
        }
    }
    book->Close(XLVariant(false));
    app->Quit();
    EXPECT_GT(compared, 100);

    // Copy put the Task Summary grid on the clipboard: its rows one line each,
    // ended by CR LF, the cells parted by TAB (a cell of two lines quoted).
    // The sample generates every series, so no column is hidden.
    const TklGrid* ts = UF_Summary->Grid(sgTaskSummary);
    QString expected;
    for (int r = 1; r <= ts->RowCount(); ++r) {
        QStringList fields;
        for (int c = 1; c <= ts->ColCount(); ++c) {
            const QString t = ts->getCells(c, r);
            fields << (t.contains(QStringLiteral("\r\n")) ? QLatin1Char('"') + t + QLatin1Char('"') : t);
        }
        expected += fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    EXPECT_GT(ts->RowCount(), 13);
    EXPECT_EQ(copied.toStdString(), expected.toStdString());
}

TEST_F(MainEndToEnd, AFailedRunReportsItselfAndLeavesTheWindowUsable)
{
    CopySample();
    kltest::ModalRecorder rec;
    std::vector<QString> asked;
    bool summary = false;
    rec.answer = [&](QDialog* D) {
        if (auto* dlg = qobject_cast<TUF_StdDlg*>(D)) {
            asked.push_back(dlg->MsgID());
            return int(dlg->BBtn_M->isHidden() ? mrClose : mrYes);
        }
        summary = summary || D == UF_Summary;
        return int(mrClose);
    };
    ASSERT_TRUE(m->DropFiles({store.file("Sample.tovx")}));
    QCoreApplication::processEvents();
    // A task worksheet the workbook does not have: only the engine finds out.
    m->PC_Main->setCurrentIndex(TUF_Main::pgSCF);
    Enter("TB_SCF_DSF_DrivePathFilenameExtn", store.file("Sample_Tasks.xlsx"));
    Enter("TB_SCF_DSF_TaskWS", QStringLiteral("No Such Tasks"));
    m->BBtn_Preview->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "MF024");
    EXPECT_TRUE(asked[1].startsWith("UP")) << asked[1].toStdString();
    EXPECT_FALSE(summary);
    EXPECT_TRUE(m->isEnabled());
    EXPECT_FALSE(m->blnBusy);
    EXPECT_TRUE(m->AcceptsDrops());
}

TEST_F(MainEndToEnd, ADatePreviewRefreshedThenAcceptedRunsTheEngineTwiceAndStoresTheDate)
{
    CopySample();
    kltest::ModalRecorder rec;
    std::vector<bool> loadedWhenShown;
    const QDate picked(2014, 7, 31);
    rec.answer = [&](QDialog* D) {
        if (D != UF_PreviewDate) {
            ADD_FAILURE() << "unexpected window " << D->objectName().toStdString();
            return int(mrCancel);
        }
        loadedWhenShown.push_back(objTDs->PreviewDateLoaded());
        if (loadedWhenShown.size() == 1) {
            UF_PreviewDate->DTP_CutOffDate->setDate(QDate(2014, 1, 2));
            UF_PreviewDate->BBtn_Refresh->click();
            EXPECT_FALSE(objTDs->PreviewDateLoaded());
            return int(mrRetry);
        }
        EXPECT_NE(UF_PreviewDate->DTP_CutOffDate->date(), QDate(2014, 1, 2)) << "Refresh drops the unconfirmed date";
        UF_PreviewDate->DTP_CutOffDate->setDate(picked);
        return int(mrOk);
    };
    ASSERT_TRUE(m->DropFiles({store.file("Sample.tovx")}));
    QCoreApplication::processEvents();
    m->PC_Main->setCurrentIndex(TUF_Main::pgSCF);
    Enter("TB_SCF_DSF_DrivePathFilenameExtn", store.file("Sample_Tasks.xlsx"));
    m->PC_Main->setCurrentIndex(TUF_Main::pgSCO);
    objDF->setModified(false);
    qobject_cast<QPushButton*>(m->Control("BBtn_SCO_PreviewCOD"))->click();
    // Shown twice, each time after an engine run had loaded the results.
    EXPECT_EQ(loadedWhenShown, (std::vector<bool>{true, true}));
    EXPECT_EQ(m->ActiveTDef()->SCO()->CutOffDate(), TUF_Main::DayOfDate(picked));
    for (const char* p : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
        EXPECT_EQ(qobject_cast<QDateEdit*>(m->Control(QLatin1String(p)))->date(), picked) << p;
    EXPECT_TRUE(objDF->Modified());
    EXPECT_TRUE(m->isEnabled());
}
