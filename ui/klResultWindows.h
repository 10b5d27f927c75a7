#pragma once
// The engine's seam into the result windows: the filter preview, the date
// preview and the four grids of the run summary window. The start-up installs
// it once those windows exist; a window that does not exist is skipped.
#include "engine/klProcess_UI.h"

class TklResultWindows : public TklWindowsUI {
public:
    void FillDSFPreview(const TklDSFPreviewData& Data) override;
    void FillPreviewDate(const TklDatePreviewData& Data) override;

    void setCells(TklSummaryGrid Grid, int Col, int Row, const QString& Text) override;
    void SetRowCount(TklSummaryGrid Grid, int Count) override;
    void setCellFontColor(TklSummaryGrid Grid, int Col, int Row, TColor Color) override;
    void setCellColor(TklSummaryGrid Grid, int Col, int Row, TColor Color) override;
    void setCellHorAlign(TklSummaryGrid Grid, int Col, int Row, THorAlign Align) override;
    void setCellGridLineLeftColor(TklSummaryGrid Grid, int Col, int Row, TColor Color) override;
    void setCellGridLineRightColor(TklSummaryGrid Grid, int Col, int Row, TColor Color) override;
    void setColHide(TklSummaryGrid Grid, int Col, bool Hide) override;
    int getColWidths(TklSummaryGrid Grid, int Col) const override;
    void setColWidths(TklSummaryGrid Grid, int Col, int Width) override;
    void AutoSizeColsMerged(TklSummaryGrid Grid, bool IncludeHeader, const std::function<void()>& Poll) override;
    void setOpenOFVisible(bool Visible) override;
};
