// The windows that show the engine's results, after a real start-up: the run
// summary window (grids built from the layouts, filled by the engine through
// the windows seam, copy, open buttons, Auto Size and placement) and the date
// and filter preview windows with their results.
#include "tests/ui/test_F_Main_Support.h"
#include "tests/support/RunReports.h"
#include "tests/ui/test_ui_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "controls/klGrid.h"
#include "engine/klProcess.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

using namespace kluitest;

namespace {

// Records the files the program hands to the desktop to open.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList Files;
public slots:
    void Open(const QUrl& Url) { Files << Url.toLocalFile(); }
};

// The standard dialogs shown, each answered with Close.
struct Dialogs {
    kltest::ModalRecorder rec;
    QStringList IDs;
    Dialogs()
    {
        rec.answer = [this](QDialog* d) {
            if (auto* dlg = qobject_cast<TUF_StdDlg*>(d)) {
                IDs << dlg->MsgID();
                return int(mrClose);
            }
            return d->exec();
        };
    }
};

class ResultWindowsTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        StartUp();
        td = objTDs->getItems(1);
        ASSERT_TRUE(UF_Summary && UF_PreviewDate && UF_PreviewDSF);
    }
    // A run by hand of Count tasks, every series but the early Baseline.
    void HandRun(int Count)
    {
        objProcess->InitRun(1);
        TklRunSnapshot& r = objProcess->RunState();
        r.GenerateBL = r.GenerateLateBL = r.GenerateACT = r.GenerateTGT = true;
        r.GenerateEarlyTGT = r.GenerateLateTGT = true;
        TklTaskTable& t = objProcess->TaskTable();
        t.Size(Count);
        t.TaskCount = Count;
        texts.assign(size_t(Count) + 1, QStringLiteral("Valid"));
        for (int i = 1; i <= Count; ++i) {
            t.TaskRows[size_t(i)] = 1 + i;
            t.TaskIDs[size_t(i)] = QStringLiteral("T%1").arg(i);
            t.TaskNames[size_t(i)] = QStringLiteral("Task %1").arg(i);
            t.TaskStatus[size_t(i)].fill(tsfvtData);
            t.TaskStatus[size_t(i)][4] = tsfvtNA;
        }
        for (auto& s : objProcess->ReportRows.StatusTexts)
            s = texts;
        kltest::RunRHs_PS()->getItems(1)->setCaption(QStringLiteral("Project Summary: Dam"));
    }
    void Compute(bool Preview)
    {
        objProcess->FillSummaryGrids();
        objProcess->FormatSummaryGrids(Preview);
    }
    TklTD* td = nullptr;
    std::vector<QString> texts;
};

} // namespace

TEST_F(ResultWindowsTest, SummaryGridsAreBuiltFromTheLayouts)
{
    const struct {
        TklGrid* grid;
        TklRHs* rhs;
        TklRFs* rfs;
        int cols, rows, captionRow;
    } grids[] = {
        {UF_Summary->SG_ProjectSummary, objRHs_PS, objRFs_PS, 7, 44, 36},
        {UF_Summary->SG_TaskSummary, objRHs_TS, objRFs_TS, 17, 13, 12},
        {UF_Summary->SG_BaselineSummary, objRHs_BLS, objRFs_BLS, 7, 38, 36},
        {UF_Summary->SG_TargetSummary, objRHs_TGTS, objRFs_TGTS, 7, 38, 36},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString());
        EXPECT_EQ(g.grid->ColCount(), g.cols);
        EXPECT_EQ(g.grid->RowCount(), g.rows);
        EXPECT_FALSE(g.grid->ShowHeader());
        EXPECT_TRUE(g.grid->GridReadOnly());
        int twoLine = 0;
        for (int i = 1; i <= g.rhs->Count(); ++i) {
            const TklRH& item = *g.rhs->getItems(i);
            const TklGridCell* cell = g.grid->Cell(item.Col(), item.Row());
            ASSERT_TRUE(cell) << i;
            if (item.Row() == g.captionRow) {
                ++twoLine;
                EXPECT_EQ(cell->Text, item.Caption()) << i; // no blanks around the two-line captions
            } else {
                EXPECT_EQ(cell->Text, QStringLiteral(" %1 ").arg(item.Caption())) << i;
            }
            EXPECT_EQ(cell->Color, item.CellColor()) << i;
            EXPECT_EQ(cell->FontColor, item.FontColor()) << i;
            EXPECT_EQ(cell->HorAlign, item.HorAlign()) << i;
            if (item.Merge()) {
                EXPECT_EQ(cell->Merged, cmsTopLeft) << i;
            }
        }
        EXPECT_GT(twoLine, 0);
        // Field cells get their format but no text until a run.
        for (int i = 1; i <= g.rfs->Count(); ++i) {
            const TklRF& item = *g.rfs->getItems(i);
            const TklGridCell* cell = g.grid->Cell(item.Col(), item.Row());
            ASSERT_TRUE(cell) << i;
            EXPECT_EQ(cell->FontBold, item.FontBold()) << i;
            EXPECT_EQ(cell->LineLeft, item.GridLineLeftColor()) << i;
        }
        // The row of two-line captions is taller than the others.
        EXPECT_GT(g.grid->getRowHeights(g.captionRow), g.grid->getRowHeights(1));
    }
}

TEST_F(ResultWindowsTest, ARunFillsTheSummaryGridsThroughTheSeam)
{
    HandRun(3);
    Compute(false);
    TklGrid& ts = *UF_Summary->SG_TaskSummary;
    EXPECT_EQ(ts.RowCount(), 15);
    EXPECT_EQ(ts.getCells(2, 13), " T1 ");
    EXPECT_EQ(ts.getCells(3, 15), " Task 3 ");
    EXPECT_EQ(ts.getCells(5, 14), " Valid ");
    EXPECT_TRUE(ts.Column(4)->Hidden);  // Baseline Early not generated
    EXPECT_FALSE(ts.Column(6)->Hidden); // Baseline Late generated
    EXPECT_FALSE(UF_Summary->BBtn_OpenOF->isHidden());
    const TklRH& title = *kltest::RunRHs_PS()->getItems(1);
    EXPECT_EQ(UF_Summary->SG_ProjectSummary->getCells(title.Col(), title.Row()), " Project Summary: Dam ");
    for (TklGrid* g : {UF_Summary->SG_ProjectSummary, UF_Summary->SG_BaselineSummary, UF_Summary->SG_TargetSummary})
        for (int col = 3; col <= 7; ++col)
            EXPECT_EQ(g->getColWidths(col), g->getColWidths(2)) << g->objectName().toStdString() << col;

    // A shorter Preview afterwards: fewer rows, the Baseline Early column back, no Open Output File.
    objProcess->RunState().GenerateEarlyBL = true;
    objProcess->TaskTable().TaskCount = 1;
    Compute(true);
    EXPECT_EQ(ts.RowCount(), 13);
    EXPECT_FALSE(ts.Column(4)->Hidden);
    EXPECT_TRUE(UF_Summary->BBtn_OpenOF->isHidden());
}

TEST_F(ResultWindowsTest, CopyPutsTheActiveGridOnTheClipboardAsTabsAndLines)
{
    HandRun(2);
    Compute(true);
    UF_Summary->PC_Summary->setCurrentIndex(sgTaskSummary);
    EXPECT_EQ(UF_Summary->BBtn_Copy->toolTip(), getUIT(2190) + "\r\n" + getUIT(2191));
    UF_Summary->BBtn_Copy->click();
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The first task's row: its cells TAB-separated, the hidden Baseline Early column left out.
    QString row;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral(" 2 \t")))
            row = line;
    const QStringList fields = row.split('\t');
    ASSERT_EQ(fields.size(), 16) << row.toStdString();
    EXPECT_EQ(fields.mid(1, 3), (QStringList{" T1 ", " Task 1 ", " Valid "}));
}

TEST_F(ResultWindowsTest, SummaryShowsTheProjectTabAndStoresItsPlacementAndAutoSize)
{
    objUP->setAutoSizeSummary(true);
    UF_Summary->PC_Summary->setCurrentIndex(sgTargetSummary);
    int tab = -1;
    const int result = RunModal(*UF_Summary, [&] {
        tab = UF_Summary->PC_Summary->currentIndex();
        EXPECT_TRUE(UF_Summary->SBtn_AutoSize->isChecked());
        EXPECT_EQ(UF_Summary->windowTitle(), " Kelo TOV Vyn ");
        // Sizing the window by hand releases Auto Size at once.
        UF_Summary->resize(UF_Summary->width() + 40, UF_Summary->height() + 30);
        EXPECT_FALSE(UF_Summary->SBtn_AutoSize->isChecked());
        EXPECT_FALSE(objUP->AutoSizeSummary());
        UF_Summary->reject(); // Esc
    });
    EXPECT_EQ(result, mrClose);
    EXPECT_EQ(tab, int(sgProjectSummary));
    EXPECT_FALSE(objUP->AutoSizeSummary());
    EXPECT_GT(objWMs->getItems(wmSummary)->Width(), 0);
}

TEST_F(ResultWindowsTest, AutoSizeFitsTheActiveTabAndMaximisingDisablesIt)
{
    HandRun(30);
    Compute(true);
    objUP->setAutoSizeSummary(true);
    TUF_Summary& w = *UF_Summary;
    RunModal(w, [&] {
        const QSize project = w.size();
        EXPECT_EQ(w.SG_ProjectSummary->ScrollBarKind(), ssBoth); // back on after the measuring
        w.PC_Summary->setCurrentIndex(sgTaskSummary);
        EXPECT_NE(w.size(), project); // fitted to the Task Summary's grid
        EXPECT_TRUE(w.SBtn_AutoSize->isChecked());
        // Without Auto Size a tab change keeps the size.
        w.SBtn_AutoSize->click();
        const QSize task = w.size();
        w.PC_Summary->setCurrentIndex(sgProjectSummary);
        EXPECT_EQ(w.size(), task);
        w.showMaximized();
        QApplication::processEvents();
        if (w.isMaximized()) {
            EXPECT_FALSE(w.SBtn_AutoSize->isEnabled());
            w.showNormal();
            QApplication::processEvents();
            EXPECT_TRUE(w.SBtn_AutoSize->isEnabled());
        }
        w.BBtn_Close->click();
    });
}

TEST_F(ResultWindowsTest, OpenDataSourceFileDiscardsWhatWasReadFromItAndOpenOutputKeepsIt)
{
    kltest::TempDir dir;
    const QString dsf = dir.path() + "/tasks.xlsx", of = dir.path() + "/out.xlsx";
    QFile(dsf).open(QIODevice::WriteOnly);
    td->SCF()->setDSF_DrivePathFilenameExtn(dsf);
    td->SCF()->setOF_DrivePathFilenameExtn(of);
    objTDs->setActiveTD(1);
    OpenedFiles opened;
    Dialogs dialogs;

    // The output file of no earlier Process run: reported, nothing opened.
    objTDs->setPreviewDateLoaded(true);
    UF_Summary->BBtn_OpenOF->click();
    EXPECT_EQ(dialogs.IDs.size(), 1);
    EXPECT_TRUE(opened.Files.isEmpty());
    QFile(of).open(QIODevice::WriteOnly);
    UF_Summary->BBtn_OpenOF->click();
    EXPECT_EQ(opened.Files, QStringList{of});
    EXPECT_TRUE(objTDs->PreviewDateLoaded());

    td->setWSL_Loaded(1, true);
    objTDs->setPreviewDSFLoaded(true);
    UF_Summary->BBtn_OpenDSF->click();
    EXPECT_EQ(opened.Files.last(), dsf);
    EXPECT_FALSE(td->getWSL_Loaded(1));
    EXPECT_FALSE(objTDs->PreviewDateLoaded());
    EXPECT_FALSE(objTDs->PreviewDSFLoaded());
    EXPECT_EQ(dialogs.IDs.size(), 1);
}

namespace {

TklDatePreviewData DateData()
{
    TklDatePreviewData d;
    auto row = [](const QString& Gutter, const QStringList& Texts, bool Data) {
        TklDatePreviewRow r;
        r.GutterText = Gutter;
        for (int c = 0; c < 3; ++c) {
            TklDatePreviewCell& cell = r.Cells[size_t(c)];
            cell.Text = Texts[c];
            if (c == 2)
                continue;
            cell.Styled = true;
            cell.CellColor = Data ? clWindow : clBtnFace;
            cell.CanSelect = cell.SelectButton = Data;
        }
        return r;
    };
    d.Rows.push_back(row(" Baseline ", {" 06-Jan-2014 ", " 17-Jan-2014 ", "12"}, true));
    d.Rows.push_back(row(" Actual ", {" 08-Jan-2014 ", " 20-Jan-2014 ", "13"}, true));
    d.Rows.push_back(row(" Valid Date Range ", {" 06-Jan-2014 ", " 20-Jan-2014 ", "15"}, false));
    d.CutOffDate = DateToSerial(QDate(2014, 2, 1));
    return d;
}

} // namespace

TEST_F(ResultWindowsTest, DatePreviewPicksADateFromTheGridAndAnswersOkRetryOrCancel)
{
    TklSeriesState& s = objProcess->SeriesState();
    s.FirstDay = DateToSerial(QDate(2014, 1, 6));
    s.LastDay = DateToSerial(QDate(2014, 1, 20));
    objProcess->FillPreviewDate(); // the engine's own rows reach the window through the seam
    TUF_PreviewDate& w = *UF_PreviewDate;
    w.Fill(DateData());
    TklGrid& g = *w.SG_PreviewDate;
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.getGutterCellText(2), " Actual ");
    EXPECT_EQ(w.DTP_CutOffDate->date(), QDate(2014, 2, 1));

    QString status;
    const int ok = RunModal(w, [&] {
        status = w.Lbl_COD_Status->text();
        EXPECT_EQ(g.Col(), 1); // the first selectable cell
        EXPECT_EQ(g.Row(), 1);
        g.MoveToCell(2, 2);
        EXPECT_EQ(w.BBtn_Select->toolTip(), "Change the Cut Off Date to the Actual Finish Date (Latest).");
        w.BBtn_SelectClick();
        EXPECT_EQ(w.DTP_CutOffDate->date(), QDate(2014, 1, 20));
        EXPECT_EQ(w.Lbl_COD_Status->text(), "The Cut Off Date is Valid.");
        // The range row never sets the date.
        g.MoveToCell(1, 3);
        w.BBtn_SelectClick();
        EXPECT_EQ(w.DTP_CutOffDate->date(), QDate(2014, 1, 20));
        w.BBtn_Ok->click();
    });
    EXPECT_EQ(status, "Invalid: After Latest Finish Date.");
    EXPECT_EQ(ok, mrOk);
    EXPECT_EQ(w.CutOffDate(), DateToSerial(QDate(2014, 1, 20)));

    objTDs->setPreviewDateLoaded(true);
    EXPECT_EQ(RunModal(w, [&] { w.BBtn_Refresh->click(); }), mrRetry);
    EXPECT_FALSE(objTDs->PreviewDateLoaded());
    EXPECT_EQ(RunModal(w, [&] { w.reject(); }), mrCancel);
}

TEST_F(ResultWindowsTest, FilterPreviewShowsTheDetailsAndTasksAndAnswersRetryOrClose)
{
    TklDSFPreviewData d;
    d.DSF = " /data/tasks.xlsx ";
    d.DataOptions = " Baseline, Actual ";
    d.QtyOptions = " Man Hours ";
    d.FilterDetails = " [A] Is Not Blank ";
    d.TotalTasks = " 2 ";
    d.IgnoredTasks = " 0 ";
    d.TasksNEFilter = " 1 ";
    d.TasksNEFilterFontColor = clRed;
    d.TasksEQFilter = " 1 ";
    d.Cols = {{{}, clBtnText, haLeft, {"", " 2 ", " 3 "}},
              {{}, clBtnText, haLeft, {"", " = Filter ", " <> Filter "}},
              {" Area ", clBlue, haLeft, {"", " North ", " "}}};
    d.Rows.resize(3);
    d.Rows[1].GutterText = " 1 ";
    d.Rows[2].GutterText = " 2 ";
    d.Rows[2].BackColor = clBtnFace;
    d.Rows[2].ResultFontColor = clWhite;
    d.Rows[2].ResultBackColor = clRed;
    objProcess->WindowsUI().FillDSFPreview(d);
    TUF_PreviewDSF& w = *UF_PreviewDSF;
    TklGrid& g = *w.SG_PreviewDSF;
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.getHeaderCellText(3), " Area ");
    EXPECT_EQ(g.getHeaderCellText(2), " Status ");
    EXPECT_EQ(g.getCells(2, 2), " <> Filter ");
    EXPECT_EQ(g.getCellColor(2, 2), clRed);
    EXPECT_EQ(g.getCellColor(1, 2), clBtnFace);
    EXPECT_EQ(w.TB_TotalTasks->text(), " 2 ");
    EXPECT_EQ(w.TB_DSF->toolTip(), "/data/tasks.xlsx");

    objTDs->setPreviewDSFLoaded(true);
    const int retry = RunModal(w, [&] {
        // The right-hand labels share one Left at every width, the edits 8 from the edge.
        for (int width : {700, 1000}) {
            w.resize(width, w.height());
            const int left = w.Lbl_TotalTasks->x();
            for (QLabel* l : {w.Lbl_IgnoredTasks, w.Lbl_TasksNEFilter, w.Lbl_TasksEQFilter})
                EXPECT_EQ(l->x(), left) << width;
            EXPECT_EQ(w.TB_TotalTasks->x() + w.TB_TotalTasks->width(), w.Pnl_PreviewDSF_Details->width() - 8);
        }
        // Wide enough, the left boxes show their whole texts; narrow, shortened.
        EXPECT_EQ(w.TB_DataOptions->text(), " Baseline, Actual ");
        w.resize(w.minimumWidth(), w.height());
        EXPECT_TRUE(w.TB_DSF->text().contains(QStringLiteral("..."))) << w.TB_DSF->text().toStdString();
        w.BBtn_Refresh->click();
    });
    EXPECT_EQ(retry, mrRetry);
    EXPECT_FALSE(objTDs->PreviewDSFLoaded());
    EXPECT_EQ(RunModal(w, [&] { w.reject(); }), mrClose);
}

#include "test_ResultWindows.moc"
