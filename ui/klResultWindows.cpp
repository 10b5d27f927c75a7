#include "ui/klResultWindows.h"

#include "controls/klGrid.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"

#include <QPushButton>

namespace {

TklGrid* SummaryGrid(TklSummaryGrid Grid) { return UF_Summary ? UF_Summary->Grid(Grid) : nullptr; }

} // namespace

void TklResultWindows::FillDSFPreview(const TklDSFPreviewData& Data)
{
    if (UF_PreviewDSF)
        UF_PreviewDSF->Fill(Data);
}

void TklResultWindows::FillPreviewDate(const TklDatePreviewData& Data)
{
    if (UF_PreviewDate)
        UF_PreviewDate->Fill(Data);
}

void TklResultWindows::setCells(TklSummaryGrid Grid, int Col, int Row, const QString& Text)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setCells(Col, Row, Text);
}

void TklResultWindows::SetRowCount(TklSummaryGrid Grid, int Count)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->SetRowCount(Count);
}

void TklResultWindows::setCellFontColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setCellFontColor(Col, Row, Color);
}

void TklResultWindows::setCellColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setCellColor(Col, Row, Color);
}

void TklResultWindows::setCellHorAlign(TklSummaryGrid Grid, int Col, int Row, THorAlign Align)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setCellHorAlign(Col, Row, Align);
}

void TklResultWindows::setCellGridLineLeftColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setCellGridLineLeftColor(Col, Row, Color);
}

void TklResultWindows::setCellGridLineRightColor(TklSummaryGrid Grid, int Col, int Row, TColor Color)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setCellGridLineRightColor(Col, Row, Color);
}

void TklResultWindows::setColHide(TklSummaryGrid Grid, int Col, bool Hide)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setColHide(Col, Hide);
}

int TklResultWindows::getColWidths(TklSummaryGrid Grid, int Col) const
{
    const TklGrid* g = SummaryGrid(Grid);
    return g ? g->getColWidths(Col) : 0;
}

void TklResultWindows::setColWidths(TklSummaryGrid Grid, int Col, int Width)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->setColWidths(Col, Width);
}

void TklResultWindows::AutoSizeColsMerged(TklSummaryGrid Grid, bool IncludeHeader, const std::function<void()>& Poll)
{
    if (TklGrid* g = SummaryGrid(Grid))
        g->AutoSizeColsMerged(IncludeHeader, Poll);
}

void TklResultWindows::setOpenOFVisible(bool Visible)
{
    if (UF_Summary)
        UF_Summary->BBtn_OpenOF->setVisible(Visible);
}
