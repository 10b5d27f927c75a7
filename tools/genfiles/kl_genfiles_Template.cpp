// The default template: the five report worksheets with every caption of
// the report layouts, the cell formats of their values, column widths that
// fit the largest values a run writes, headings that wrap at word
// boundaries, the print setup of a report, and the charts of the Chart Data
// on the Project Summary, to the right of its table, where the output opens.
#include "tools/genfiles/kl_genfiles_Template.h"

#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "engine/RF_TS_Consts.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "engine/klSeries.h"
#include "engine/klTasks.h"

#include <QDate>

namespace {

int LayoutColor(TColor C)
{
    switch (C) {
    case clWindowText: return 0x000000;
    case clWindow: return 0xFFFFFF;
    case clBtnFace: return 0xF0F0F0;
    default: return C;
    }
}

// Room beside a cell's text, and the narrowest column.
constexpr double CellPadding = 0.35, NarrowestColumn = 1.5;

// The widest value of each kind a run writes into a field item's cell.
QString WidestValue(TRFValueKind Kind)
{
    switch (Kind) {
    case rfvkFloat: return QStringLiteral("-999,999,999.99");
    case rfvkInteger: return QStringLiteral("-999,999");
    case rfvkDate: return QStringLiteral("30-Sep-2014");
    default: return {};
    }
}

// The widest text a run writes into a text item that stands alone in its
// cell: the status words of the project and tasks, "No Data" and "N/A".
double WidestStatusCm(bool Bold)
{
    double w = 0;
    for (int id = 638; id <= 655; ++id)
        w = std::max(w, TextWidthCm(getUIT(id), Bold));
    for (int id : {1636, 1637, 1638, 1639})
        w = std::max(w, TextWidthCm(getUIT(id), Bold));
    return w;
}

QString KindFormat(TRFValueKind Kind)
{
    switch (Kind) {
    case rfvkDate: return QStringLiteral("date");
    case rfvkFloat: return QStringLiteral("float");
    case rfvkInteger: return QStringLiteral("int");
    default: return {};
    }
}

void PutItem(TSheet& S, const TklRItem& Item, const QString& Text, const QString& NumFmt, int FontColor, bool Heading,
             bool WrapText = false)
{
    int col = 0, row = 0;
    CellToColRow(Item.Cell(), col, row);
    TCell& c = S.At(row, col);
    c.Text = Text;
    c.Style = StyleOf({Item.FontBold(), FontColor, LayoutColor(Item.CellColor()), NumFmt, int(Item.HorAlign()), Heading,
                       WrapText});
    if (Item.Merge()) {
        c.SpanCols = Item.MergeToCol() - col + 1;
        c.SpanRows = Item.MergeToRow() - row + 1;
        S.At(Item.MergeToRow(), Item.MergeToCol());
    }
}

// Widens column Col to hold Cm of text.
void Fit(TSheet& S, int Col, double Cm)
{
    double& w = S.Widths[Col];
    w = std::max({w, NarrowestColumn, Cm + CellPadding});
}

// A report worksheet of a layout: its captions (headings that wrap, each
// line fitting its column), the formats of its values, and columns as wide
// as the widest caption line or value of a cell that stands alone. A text
// in a block of merged cells (a title, a path, the options, the filter)
// wraps in its block, which grows as tall as it needs to show it whole.
TSheet LayoutSheet(const QString& Name, const TklRHs& RHs, const TklRFs& RFs)
{
    TSheet s;
    s.Name = Name;
    s.Report = true;
    for (int i = 1; i <= RHs.Count(); ++i) {
        const TklRH& h = *RHs.getItems(i);
        const QString caption = i == 1 ? QString::fromLatin1(RH_ProductTitle) : h.Caption();
        PutItem(s, h, caption, {}, LayoutColor(h.FontColor()), caption.contains(QLatin1Char('\n')));
        if (!h.Merge())
            Fit(s, h.Col(), TextWidthCm(caption, h.FontBold()));
    }
    for (int i = 1; i <= RFs.Count(); ++i) {
        const TklRF& f = *RFs.getItems(i);
        PutItem(s, f, {}, KindFormat(f.ValueKind()), LayoutColor(f.FontColor()), false,
                f.Merge() && f.ValueKind() == rfvkText);
        if (f.Merge())
            continue;
        const double value = f.ValueKind() == rfvkText ? WidestStatusCm(f.FontBold())
                                                        : TextWidthCm(WidestValue(f.ValueKind()), f.FontBold());
        Fit(s, f.Col(), std::max(value, TextWidthCm(getUIT(1637), f.FontBold())));
    }
    for (int c = 1; c <= s.MaxCol; ++c)
        Fit(s, c, 0);
    s.OnePage = true;
    s.Home = QStringLiteral("B3");
    return s;
}

// The series in the order of each group of seven chart columns, and the
// look of each on the charts: Baseline blue and dashed, Actual green and
// solid, Target red and dotted; the early and late variants lighter and
// thinner.
const char* const SeriesNames[] = {"Baseline Early", "Baseline", "Baseline Late", "Actual",
                                   "Target Early",   "Target",   "Target Late"};
const TChartLine SeriesLines[] = {
    {0, QStringLiteral("#5B8BD6"), QStringLiteral("Dash"), 0.035}, {0, QStringLiteral("#1F4E9C"), QStringLiteral("Dash"), 0.06},
    {0, QStringLiteral("#9DBBE8"), QStringLiteral("Dash"), 0.035}, {0, QStringLiteral("#2E8B2E"), QString(), 0.06},
    {0, QStringLiteral("#E0686E"), QStringLiteral("Dot"), 0.035},  {0, QStringLiteral("#C0262D"), QStringLiteral("Dot"), 0.06},
    {0, QStringLiteral("#EFA3A6"), QStringLiteral("Dot"), 0.035},
};

// The seven lines of a group of chart columns from First.
std::vector<TChartLine> SeriesGroup(int First)
{
    std::vector<TChartLine> v;
    for (int k = 0; k < 7; ++k) {
        v.push_back(SeriesLines[k]);
        v.back().Col = First + k;
    }
    return v;
}

// The six lines of a task progress group from First (no Actual).
std::vector<TChartLine> TaskGroup(int First)
{
    std::vector<TChartLine> v;
    for (int k : {0, 1, 2, 4, 5, 6}) {
        v.push_back(SeriesLines[k]);
        v.back().Col = First + int(v.size()) - 1;
    }
    return v;
}

// The column groups of the Chart Data worksheet: first column, width, the
// heading over the group, and the number format of its values.
struct TGroup {
    int First, Count;
    const char* Heading;
    const char* Format;
};
const TGroup ChartGroups[] = {
    {2, 7, "Man Hours S Curve", "float"},
    {9, 7, "Man Hours % S Curve (Baseline = 100%)", "pct"},
    {16, 7, "Man Hours % S Curve (Target = 100%)", "pct"},
    {23, 7, "Man Hours Histogram", "float"},
    {30, 7, "Man Hours % Histogram (Baseline = 100%)", "pct"},
    {37, 7, "Man Hours % Histogram (Target = 100%)", "pct"},
    {44, 7, "Man Power", "float"},
    {51, 7, "Cost S Curve", "float"},
    {58, 7, "Cost % S Curve (Baseline = 100%)", "pct"},
    {65, 7, "Cost % S Curve (Target = 100%)", "pct"},
    {72, 7, "Cost Histogram", "float"},
    {79, 7, "Cost % Histogram (Baseline = 100%)", "pct"},
    {86, 7, "Cost % Histogram (Target = 100%)", "pct"},
    {93, 6, "Tasks Not Started", "int"},
    {99, 6, "Tasks Starting", "int"},
    {105, 6, "Tasks In Progress", "int"},
    {111, 6, "Tasks Finishing", "int"},
    {117, 6, "Tasks Finished", "int"},
};

TSheet ChartDataSheet()
{
    TSheet cd = LayoutSheet(QStringLiteral("Chart Data"), *objRHs_CD, *objRFs_CD);
    // Headings over the table: the group in row 6, the series in row 7; both
    // repeat on every printed page and stay in view above the frozen panes.
    const int group = StyleOf({true, 0xFFFFFF, 0x336633, {}, 1, true});
    const int head = StyleOf({true, 0xFFFFFF, 0x669933, {}, 1, true});
    TCell& date = cd.At(6, 1);
    date = {QStringLiteral("Date"), 0, false, false, head};
    date.SpanRows = 2;
    cd.At(7, 1);
    const double p = DateToSerial(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    const double valueWidth = TextWidthCm(QStringLiteral("-999,999,999.99"), false);
    for (const TGroup& g : ChartGroups) {
        TCell& top = cd.At(6, g.First);
        top = {QLatin1String(g.Heading), 0, false, false, group};
        top.SpanCols = g.Count;
        cd.At(6, g.First + g.Count - 1);
        const int value = StyleOf({false, 0, 0xFFFFFF, QLatin1String(g.Format), 2});
        for (int k = 0; k < g.Count; ++k) {
            const int series = g.Count == 7 ? k : k < 3 ? k : k + 1;
            const int col = g.First + k;
            cd.At(7, col) = {QLatin1String(SeriesNames[series]), 0, false, false, head};
            Fit(cd, col, std::max(valueWidth, TextWidthCm(QLatin1String(SeriesNames[series]), true)));
            for (int row = ChartDataFirstRow; row <= ChartDataFirstRow + 1; ++row)
                cd.At(row, col).Style = value;
        }
    }
    // Two placeholder days, as a template made from an output keeps them.
    for (int row = ChartDataFirstRow; row <= ChartDataFirstRow + 1; ++row)
        cd.At(row, 1) = {{}, p + row - ChartDataFirstRow, true, true,
                         StyleOf({false, 0, 0xFFFFFF, QStringLiteral("date"), 0})};
    // Its 122 columns print at a scale that keeps the figures readable, the
    // headings and the dates on every page.
    cd.OnePage = false;
    cd.Scale = 70;
    cd.TitleRows = {6, 7};
    cd.TitleCols = 1;
    // The headings and the dates stay in view.
    cd.FreezeAt = QStringLiteral("B%1").arg(ChartDataFirstRow);
    cd.Home = cd.FreezeAt;
    return cd;
}

// The charts of the Project Summary, from its column FirstCol on: three
// blocks of columns, each two charts tall, the man hours and cost S curves
// over the man hours and cost per day in the first two blocks, the man hours
// percent S curves over the tasks finished in the third. Each chart stands
// inside its block, clear of the block's edges, so that a page that begins
// at a block holds its charts whole.
constexpr double ChartWidth = 12.5, ChartHeight = 8, ChartGap = 0.4;
constexpr int ChartBlocks = 3, ChartBlockCols = 6;

std::vector<TChart> Charts(TSheet& S, int FirstCol)
{
    std::vector<TChart> charts = {
        {QStringLiteral("Man Hours S Curves"), QStringLiteral("Man Hours"), QStringLiteral("int"), SeriesGroup(2)},
        {QStringLiteral("Cost S Curves"), QStringLiteral("Cost"), QStringLiteral("int"), SeriesGroup(51)},
        {QStringLiteral("Man Hours per Day"), QStringLiteral("Man Hours"), QStringLiteral("int"), SeriesGroup(23)},
        {QStringLiteral("Cost per Day"), QStringLiteral("Cost"), QStringLiteral("int"), SeriesGroup(72)},
        {QStringLiteral("Man Hours % S Curves (Baseline = 100%)"), QStringLiteral("Percent"), QStringLiteral("pct"),
         SeriesGroup(9)},
        {QStringLiteral("Tasks Finished"), QStringLiteral("Tasks"), QStringLiteral("int"), TaskGroup(117)},
    };
    constexpr double blockWidth = ChartWidth + ChartGap;
    double left = 0;
    for (int c = 1; c < FirstCol; ++c)
        left += S.Widths[c];
    for (int c = FirstCol; c < FirstCol + ChartBlocks * ChartBlockCols; ++c)
        S.Widths[c] = blockWidth / ChartBlockCols;
    for (size_t i = 0; i < charts.size(); ++i) {
        const int block = i < 4 ? int(i % 2) : 2, row = i < 4 ? int(i / 2) : int(i - 4);
        charts[i].X = left + block * blockWidth + ChartGap / 2;
        charts[i].Y = ChartGap / 2 + row * (ChartHeight + ChartGap);
        charts[i].Width = ChartWidth;
        charts[i].Height = ChartHeight;
    }
    return charts;
}

} // namespace

std::vector<TSheet> TemplateSheets()
{
    std::vector<TSheet> sheets;
    TSheet ps = LayoutSheet(QStringLiteral("Project Summary"), *objRHs_PS, *objRFs_PS);
    const int table = ps.MaxCol;
    ps.Charts = Charts(ps, table + 1);
    // The table prints on a page of its own, the first; the charts on the
    // pages after it, the first two blocks on one and the third on the next.
    // At the scale of the Task Summary and the Chart Data the table's text
    // and the charts' text can be read, and the table fits its page with room
    // for its texts to wrap onto a few more lines (an ".xls" output's rows
    // print taller); the lines of a text that would push the table past its
    // page go on in rows below it, on the pages down after it, before the
    // charts, which keep their place whatever the rows do.
    ps.OnePage = false;
    ps.Scale = 70;
    ps.PagesDown = true;
    ps.BreakCols = {table + 1, table + 1 + 2 * ChartBlockCols};
    sheets.push_back(ps);

    TSheet ts = LayoutSheet(QStringLiteral("Task Summary"), *objRHs_TS, *objRFs_TS);
    // The task table: two rows in the formats of the per-task columns, whole
    // numbers (rows, days) without decimals, every cell from the top of its
    // row, which a long text that wraps makes taller.
    for (int col = 1; col <= TaskSummaryColCount; ++col) {
        const TklRF& f = *objRFs_TS->getItems(TSItem::TaskCol(col));
        int c = 0, r = 0;
        CellToColRow(f.Cell(), c, r);
        ts.At(TS_FirstTaskRow + 1, c).Style = ts.At(TS_FirstTaskRow, c).Style =
            StyleOf({false, 0, 0xFFFFFF, KindFormat(f.ValueKind()),
                     col <= 3 || col >= 13 ? 2 * (col == 1 || col >= 13) : 0, false, false, true});
    }
    // The run fits columns C to Q to their contents; A and B keep these.
    Fit(ts, 1, TextWidthCm(QStringLiteral("1,048,576"), false));
    Fit(ts, 2, 2.6);
    Fit(ts, 3, 6.0);
    // However many tasks and however long their texts, the table prints at
    // the scale of the Chart Data, its pages across and then down, each
    // headed by the column headings and each row by its number and task ID.
    ts.OnePage = false;
    ts.Scale = 70;
    ts.TitleRows = {TS_FirstTaskRow - 1, TS_FirstTaskRow - 1};
    ts.TitleCols = 2;
    // The headings stay in view.
    ts.FreezeAt = QStringLiteral("A%1").arg(TS_FirstTaskRow);
    ts.Home = QStringLiteral("C%1").arg(TS_FirstTaskRow);
    sheets.push_back(ts);
    sheets.push_back(LayoutSheet(QStringLiteral("Baseline Summary"), *objRHs_BLS, *objRFs_BLS));
    sheets.push_back(LayoutSheet(QStringLiteral("Target Summary"), *objRHs_TGTS, *objRFs_TGTS));
    sheets.push_back(ChartDataSheet());
    return sheets;
}
