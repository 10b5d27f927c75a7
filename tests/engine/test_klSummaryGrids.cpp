// The run summary grids as the engine fills and colours them through the
// windows seam: per-task texts and colours by status, field items by value
// state, red figures, the columns of the optional series, the column widths,
// the Task Summary's row count and the Open Output File button. Runs are made
// by hand; one Preview runs against LibreOffice.
#include "tests/engine/test_Engine_Support.h"

#include "engine/klRH.h"
#include "tests/support/RunReports.h"

#include <map>
#include <tuple>

using namespace klengtest;

namespace {

// The four grids as the engine leaves them. Auto-sizing makes a visible
// column six pixels wide per character of its longest text below the
// header row.
class GridRecorder : public TklWindowsUI {
public:
    struct Cell {
        QString Text;
        bool Written = false;
        TColor Font = -1, Fill = -1;
        int Align = -1;
        TColor LineLeft = -1, LineRight = -1;
    };
    struct Grid {
        std::map<std::pair<int, int>, Cell> Cells;
        int RowCount = 0;
        std::map<int, bool> Hidden;
        std::map<int, int> Widths;
    };
    std::array<Grid, SummaryGridCount> Grids;
    int OpenOF = -1; // -1 never set, else the visibility
    // Runs as a grid is sized, with the engine's poll.
    std::function<void(TklSummaryGrid, const std::function<void()>&)> OnSizing;

    Cell& At(TklSummaryGrid G, int Col, int Row) { return Grids[size_t(G)].Cells[{Col, Row}]; }

    void setCells(TklSummaryGrid G, int Col, int Row, const QString& Text) override
    {
        Cell& c = At(G, Col, Row);
        c.Text = Text;
        c.Written = true;
    }
    void SetRowCount(TklSummaryGrid G, int Count) override { Grids[size_t(G)].RowCount = Count; }
    void setCellFontColor(TklSummaryGrid G, int Col, int Row, TColor C) override { At(G, Col, Row).Font = C; }
    void setCellColor(TklSummaryGrid G, int Col, int Row, TColor C) override { At(G, Col, Row).Fill = C; }
    void setCellHorAlign(TklSummaryGrid G, int Col, int Row, THorAlign A) override { At(G, Col, Row).Align = A; }
    void setCellGridLineLeftColor(TklSummaryGrid G, int Col, int Row, TColor C) override
    {
        At(G, Col, Row).LineLeft = C;
    }
    void setCellGridLineRightColor(TklSummaryGrid G, int Col, int Row, TColor C) override
    {
        At(G, Col, Row).LineRight = C;
    }
    void setColHide(TklSummaryGrid G, int Col, bool Hide) override { Grids[size_t(G)].Hidden[Col] = Hide; }
    int getColWidths(TklSummaryGrid G, int Col) const override
    {
        const auto& w = Grids[size_t(G)].Widths;
        const auto it = w.find(Col);
        return it == w.end() ? 64 : it->second;
    }
    void setColWidths(TklSummaryGrid G, int Col, int Width) override { Grids[size_t(G)].Widths[Col] = Width; }
    void AutoSizeColsMerged(TklSummaryGrid G, bool IncludeHeader, const std::function<void()>& Poll) override
    {
        EXPECT_FALSE(IncludeHeader);
        if (OnSizing)
            OnSizing(G, Poll);
        Grid& g = Grids[size_t(G)];
        std::map<int, int> widths;
        for (const auto& [at, c] : g.Cells)
            widths[at.first] = std::max(widths[at.first], int(c.Text.size()) * 6);
        for (const auto& [col, w] : widths)
            if (!g.Hidden[col])
                g.Widths[col] = w;
    }
    void setOpenOFVisible(bool Visible) override { OpenOF = Visible; }
};

QString Pad(const QString& t) { return QStringLiteral(" %1 ").arg(t); }

class SummaryGridsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        auto rec = std::make_unique<GridRecorder>();
        grids = rec.get();
        process->setWindowsUI(std::move(rec));
        process->InitRun(1);
        for (TklRFs* l : {kltest::RunRFs_PS(*process), kltest::RunRFs_TS(*process), kltest::RunRFs_BLS(*process), kltest::RunRFs_TGTS(*process)})
            l->ClearValues();
    }
    // Count tasks that all take part, every series generated but the early
    // and late Baseline; task i in worksheet row 100 + i, its status texts
    // "Valid" and its man-hour growth i * 1250.5.
    void Tasks(int Count)
    {
        TklRunSnapshot& r = process->RunState();
        r.GenerateBL = r.GenerateACT = r.GenerateTGT = r.GenerateEarlyTGT = r.GenerateLateTGT = true;
        TklTaskTable& t = process->TaskTable();
        t.Size(Count);
        t.TaskCount = Count;
        texts.assign(size_t(Count) + 1, QStringLiteral("Valid"));
        growth.assign(size_t(Count) + 1, 0.0);
        days.assign(size_t(Count) + 1, 0.0);
        for (int i = 1; i <= Count; ++i) {
            t.TaskRows[size_t(i)] = 100 + i;
            t.TaskIDs[size_t(i)] = QStringLiteral("T%1").arg(i);
            t.TaskNames[size_t(i)] = QStringLiteral("Task %1").arg(i);
            t.TaskStatus[size_t(i)].fill(tsfvtData);
            t.TaskStatus[size_t(i)][0] = tsfvtNA;
            t.TaskStatus[size_t(i)][4] = tsfvtNA;
            t.TaskStatus[size_t(i)][6] = tsfvtNA;
            growth[size_t(i)] = i * 1250.5;
            days[size_t(i)] = -i;
        }
        TklReportRows& rows = process->ReportRows;
        for (auto& s : rows.StatusTexts)
            s = texts;
        rows.TaskErrors = texts;
        rows.Growth[0] = days;
        rows.Growth[1] = growth;
    }
    void Run(bool Preview)
    {
        process->FillSummaryGrids();
        process->FormatSummaryGrids(Preview);
    }
    GridRecorder::Cell& TS(const char* Col, int Row) { return grids->At(sgTaskSummary, Col[0] - 'A' + 1, Row); }

    GridRecorder* grids = nullptr;
    std::vector<QString> texts;
    std::vector<double> growth, days;
};

} // namespace

TEST_F(SummaryGridsTest, TaskStatusesChooseTextAndColours)
{
    Tasks(4);
    TklTaskTable& t = process->TaskTable();
    t.TaskStatus[1].fill(tsfvtNEFilter);
    t.TaskStatus[2][5] = tsfvtInvalid;
    t.TaskStatus[2][7] = tsfvtWarning;
    t.TaskStatus[3].fill(tsfvtUndefined);
    t.TaskStatus[3][5] = tsfvtNoData;
    t.TaskStatus[4][13] = tsfvtNoData;
    t.TaskStatus[4][14] = tsfvtNA;
    Run(true);
    const TklRF& growthItem = *kltest::RunRFs_TS(*process)->getItems(17 + 14);
    const struct {
        const char* col;
        int row;
        QString text;
        TColor font, fill;
    } cases[] = {
        // Excluded by the filter: row, ID and name, "<> Filter", empty K to Q, all black on button face.
        {"A", 13, " 101 ", 0x000000, clBtnFace},
        {"B", 13, " T1 ", 0x000000, clBtnFace},
        {"C", 13, " Task 1 ", 0x000000, clBtnFace},
        {"D", 13, " <> Filter ", 0x000000, clBtnFace},
        {"J", 13, " <> Filter ", 0x000000, clBtnFace},
        {"K", 13, "", 0x000000, clBtnFace},
        {"Q", 13, "", 0x000000, clBtnFace},
        // Invalid for the Baseline, a warning in Actual.
        {"E", 14, " Invalid ", 0xFFFFFF, 0x808080},
        {"G", 14, " Valid ", 0x000000, 0x00FFFF},
        // A blank task row: its row number, nothing else but "No Data" in red.
        {"A", 15, " 103 ", 0x000000, clBtnFace},
        {"B", 15, "", 0x000000, clBtnFace},
        {"K", 15, "", 0x000000, clBtnFace},
        {"E", 15, " No Data ", 0x0000FF, clBtnFace},
        // Growth cells by status, and numbers in their formats.
        {"M", 16, " No Data ", 0x0000FF, clBtnFace},
        {"N", 16, " N/A ", 0x000000, clBtnFace},
        {"M", 14, " -2 ", 0, 0},
        {"N", 14, " 2,501.00 ", growthItem.FontColor(), growthItem.CellColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2").arg(QLatin1String(c.col)).arg(c.row).toStdString());
        const GridRecorder::Cell& cell = TS(c.col, c.row);
        EXPECT_TRUE(cell.Written);
        EXPECT_EQ(cell.Text, c.text);
        if (c.fill != 0) {
            EXPECT_EQ(cell.Font, c.font);
            EXPECT_EQ(cell.Fill, c.fill);
        }
    }
    // Every per-task cell takes its column's alignment and side grid lines.
    for (int col = 1; col <= 17; ++col) {
        const TklRF& item = *kltest::RunRFs_TS(*process)->getItems(17 + col);
        const GridRecorder::Cell& cell = grids->At(sgTaskSummary, item.Col(), 16);
        EXPECT_EQ(cell.Align, item.HorAlign()) << col;
        EXPECT_EQ(cell.LineLeft, item.GridLineLeftColor()) << col;
        EXPECT_EQ(cell.LineRight, item.GridLineRightColor()) << col;
    }
    // A status a column never takes leaves its cell unwritten.
    t.TaskStatus[1][11] = tsfvtInvalid;
    grids->Grids[sgTaskSummary].Cells.clear();
    Run(true);
    EXPECT_FALSE(TS("K", 13).Written);
}

TEST_F(SummaryGridsTest, FieldItemsByValueStateWithRedFigures)
{
    Tasks(1);
    kltest::RunRHs_PS(*process)->getItems(1)->setCaption(QStringLiteral("Project Summary: Dam"));
    auto ps = [this](int i) { return kltest::RunRFs_PS(*process)->getItems(i); };
    ps(160)->setIntValue(3);  // start slippage: red
    ps(162)->setIntValue(3);  // its status word: red too
    ps(162)->setStrValue(QStringLiteral("Late"));
    ps(163)->setIntValue(0);  // no slippage: own colour
    ps(166)->setIntValue(-2); // shorter: own colour
    ps(169)->setFloatValue(12.5);
    ps(172)->setFloatValue(12.5);
    ps(172)->setValueState(rfvsNA); // red only in the state of a value
    ps(2)->setValueState(rfvsNoData);
    kltest::RunRFs_BLS(*process)->getItems(24)->setIntValue(2);
    kltest::RunRFs_TGTS(*process)->getItems(22)->setIntValue(0);
    Run(false);

    const TklRH& title = *kltest::RunRHs_PS(*process)->getItems(1);
    EXPECT_EQ(grids->At(sgProjectSummary, title.Col(), title.Row()).Text, " Project Summary: Dam ");
    const struct {
        TklSummaryGrid grid;
        TklRFs* list;
        int item;
        QString text; // "" for the item's own value
        int font;     // -1 the item's own colour, -2 red
    } cases[] = {
        {sgProjectSummary, kltest::RunRFs_PS(*process), 160, "", -2},
        {sgProjectSummary, kltest::RunRFs_PS(*process), 162, "", -2},
        {sgProjectSummary, kltest::RunRFs_PS(*process), 163, "", -1},
        {sgProjectSummary, kltest::RunRFs_PS(*process), 166, "", -1},
        {sgProjectSummary, kltest::RunRFs_PS(*process), 169, "", -2},
        {sgProjectSummary, kltest::RunRFs_PS(*process), 172, " N/A ", 0x000000},
        {sgProjectSummary, kltest::RunRFs_PS(*process), 2, " No Data ", 0x0000FF},
        {sgBaselineSummary, kltest::RunRFs_BLS(*process), 24, "", -2},
        {sgTargetSummary, kltest::RunRFs_TGTS(*process), 22, "", -1},
        {sgTaskSummary, kltest::RunRFs_TS(*process), 1, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const TklRF& item = *c.list->getItems(c.item);
        const GridRecorder::Cell& cell = grids->At(c.grid, item.Col(), item.Row());
        const bool value = item.ValueState() == rfvsValue;
        EXPECT_EQ(cell.Text, c.text.isEmpty() ? Pad(item.FormattedValue()) : c.text);
        EXPECT_EQ(cell.Font, c.font == -1 ? item.FontColor() : c.font == -2 ? 0x0000FF : c.font);
        EXPECT_EQ(cell.Fill, value ? item.CellColor() : clBtnFace);
    }
}

TEST_F(SummaryGridsTest, TaskSummaryRowsFollowTheTaskCount)
{
    for (const auto& [tasks, rows] : {std::pair{1, 13}, {200, 212}, {3, 15}}) {
        Tasks(tasks);
        Run(true);
        EXPECT_EQ(grids->Grids[sgTaskSummary].RowCount, rows) << tasks;
        EXPECT_EQ(TS("A", rows).Text, Pad(QString::number(100 + tasks)));
    }
}

TEST_F(SummaryGridsTest, OptionalSeriesColumnsAndTheOpenOutputButtonFollowTheRun)
{
    Tasks(2);
    TklRunSnapshot& r = process->RunState();
    r.GenerateEarlyBL = false;
    r.GenerateLateBL = true;
    r.GenerateEarlyTGT = true;
    r.GenerateLateTGT = false;
    Run(true);
    const auto& hidden = grids->Grids[sgTaskSummary].Hidden;
    EXPECT_EQ(hidden.at(4), true);   // D, Baseline Early
    EXPECT_EQ(hidden.at(6), false);  // F, Baseline Late
    EXPECT_EQ(hidden.at(8), false);  // H, Target Early
    EXPECT_EQ(hidden.at(10), true);  // J, Target Late
    EXPECT_EQ(grids->OpenOF, 0);     // hidden after a Preview
    r.GenerateEarlyBL = true;
    Run(false);
    EXPECT_EQ(hidden.at(4), false);
    EXPECT_EQ(grids->OpenOF, 1);     // shown after a Process run
}

TEST_F(SummaryGridsTest, SummaryColumnsBToGShareTheWidestWidth)
{
    Tasks(1);
    kltest::RunRFs_BLS(*process)->getItems(30)->setValueState(rfvsNoData);
    Run(true);
    for (TklSummaryGrid g : {sgProjectSummary, sgBaselineSummary, sgTargetSummary}) {
        SCOPED_TRACE(int(g));
        const auto& w = grids->Grids[size_t(g)].Widths;
        int widest = 0;
        for (int col = 2; col <= 7; ++col)
            widest = std::max(widest, grids->getColWidths(g, col));
        EXPECT_GT(widest, 0);
        for (int col = 2; col <= 7; ++col)
            EXPECT_EQ(w.at(col), widest) << col;
    }
}

// A cancel pressed while the Task Summary's columns are sized is taken by
// the poll the engine hands the sizing: the run ends there, before the
// Baseline Summary is sized.
TEST_F(SummaryGridsTest, ACancelWhileTheTaskSummaryIsSizedEndsTheRun)
{
    Tasks(3);
    bool passed = false;
    grids->OnSizing = [&](TklSummaryGrid G, const std::function<void()>& Poll) {
        if (G != sgTaskSummary)
            return;
        Progress()->SetCancelRequested(true);
        Poll();
        passed = true;
    };
    EXPECT_THROW(Run(true), EAbort);
    EXPECT_FALSE(passed) << "the poll let the cancel pass";
    EXPECT_FALSE(grids->Grids[sgProjectSummary].Widths.empty());
    EXPECT_TRUE(grids->Grids[sgBaselineSummary].Widths.empty());
    EXPECT_FALSE(Progress()->CancelRequested);
}

TEST_F(SummaryGridsTest, EachOperationListsOneStep)
{
    Tasks(1);
    ProgressLog progress;
    Run(true);
    ASSERT_GE(progress.Lines.size(), 2);
    EXPECT_TRUE(progress.Lines[progress.Lines.size() - 2].contains(QStringLiteral("Populating Summary Form... Complete.")));
    EXPECT_TRUE(progress.Lines.last().contains(QStringLiteral("Formatting Summary Form... Complete.")));
}

// A Preview against LibreOffice ends with the grids filled and its planned
// steps all listed.
TEST_F(SummaryGridsTest, PreviewEndsWithTheGridsFilled)
{
    MakeWorkbooks();
    td->SCO()->setGenerateBL(true);
    MapEveryRow();
    DialogLog log;
    ProgressLog progress;
    ASSERT_TRUE(process->PreviewTD(1)) << log.IDs().join(",").toStdString();
    EXPECT_EQ(progress.Steps, progress.Total);
    EXPECT_TRUE(progress.Lines.last().contains(QStringLiteral("Formatting Summary Form... Complete.")));
    EXPECT_EQ(grids->Grids[sgTaskSummary].RowCount, 14);
    EXPECT_EQ(TS("B", 13).Text, " A1 ");
    EXPECT_EQ(TS("C", 14).Text, " Pour ");
    EXPECT_EQ(grids->OpenOF, 0);
    EXPECT_EQ(LiveChildren(), 0);
}

// Baseline and Target off with their early and late variants stored on: a
// Process run against LibreOffice shows and writes exactly what the same run
// with the variants stored off does. The Baseline and Target Summaries read
// "N/A" in the variants' pairs, the Task Summary hides their columns, in the
// grids and in the saved workbook alike.
TEST_F(SummaryGridsTest, VariantsOfASeriesThatIsOffAreOffInTheGridsAndTheOutput)
{
    MakeFullWorkbooks();
    TklSCO& o = *td->SCO();
    o.setGenerateACT(true);
    o.setGraphMH(true);
    o.setGraphCost(true);
    MapEveryRow();
    const QString output = td->SCF()->getOF_DrivePathFilenameExtn();
    const char* const sheets[] = {"Project Summary", "Task Summary", "Baseline Summary", "Target Summary",
                                  "Chart Data"};
    struct TRun {
        std::array<std::map<std::pair<int, int>, QString>, SummaryGridCount> texts;
        std::array<std::map<int, bool>, SummaryGridCount> hidden;
        std::vector<XLVariant> used;
        std::vector<bool> hiddenCols; // Task Summary columns D, F, H, J of the saved workbook
    };
    auto run = [&](bool Variants) {
        SCOPED_TRACE(Variants ? "variants stored on" : "variants stored off");
        for (auto set : {&TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL, &TklSCO::setGenerateEarlyTGT,
                         &TklSCO::setGenerateLateTGT})
            (o.*set)(Variants);
        QFile::remove(output);
        grids->Grids = {};
        DialogLog log;
        EXPECT_TRUE(process->ProcessTD(1)) << log.IDs().join(",").toStdString();
        TRun r;
        for (size_t g = 0; g < SummaryGridCount; ++g) {
            for (const auto& [at, cell] : grids->Grids[g].Cells)
                if (cell.Written)
                    r.texts[g][at] = cell.Text;
            r.hidden[g] = grids->Grids[g].Hidden;
        }
        XLWorkbookPtr book = WorkbookMaker::Get().Open(output);
        for (const char* sheet : sheets)
            r.used.push_back(book->Worksheets()->Item(XLVariant(sheet))->UsedRange()->Value2());
        XLWorksheetPtr ts = book->Worksheets()->Item(XLVariant("Task Summary"));
        for (const char* col : {"D1", "F1", "H1", "J1"})
            r.hiddenCols.push_back(ts->Range(XLVariant(col))->EntireColumn()->Hidden());
        // The early Baseline's and the late Target's counts in row 13.
        EXPECT_EQ(book->Worksheets()->Item(XLVariant("Baseline Summary"))->Range(XLVariant("B13"))->Value2(),
                  XLVariant("N/A"));
        EXPECT_EQ(book->Worksheets()->Item(XLVariant("Target Summary"))->Range(XLVariant("F13"))->Value2(),
                  XLVariant("N/A"));
        book->Close(XLVariant(false));
        EXPECT_EQ(grids->At(sgBaselineSummary, 2, 13).Text, " N/A ");
        EXPECT_EQ(grids->At(sgBaselineSummary, 7, 35).Text, " N/A ");
        EXPECT_EQ(grids->At(sgTargetSummary, 6, 13).Text, " N/A ");
        EXPECT_EQ(grids->At(sgTargetSummary, 3, 35).Text, " N/A ");
        EXPECT_EQ(r.hiddenCols, (std::vector<bool>{true, true, true, true}));
        for (int col : {4, 6, 8, 10})
            EXPECT_TRUE(r.hidden[sgTaskSummary][col]) << col;
        EXPECT_EQ(LiveChildren(), 0);
        return r;
    };
    const TRun off = run(false);
    const TRun on = run(true);
    const TklRunSnapshot& r = process->Run();
    EXPECT_FALSE(r.GenerateEarlyBL || r.GenerateLateBL || r.GenerateEarlyTGT || r.GenerateLateTGT);
    for (size_t g = 0; g < SummaryGridCount; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(on.texts[g], off.texts[g]);
        EXPECT_EQ(on.hidden[g], off.hidden[g]);
    }
    for (size_t k = 0; k < std::size(sheets); ++k)
        EXPECT_EQ(on.used[k], off.used[k]) << sheets[k];
}
