// The typing guards and the browse calls of the main window's two grids.
#include "ui/F_Main.h"
#include "ui/F_Main_Grids.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "controls/klGrid.h"
#include "ui/klBrowseWindow.h"

#include <QEvent>
#include <QToolTip>

namespace {

// The grid tabs are laid out again whenever their page changes size: the tab
// control sizes a page only when it becomes the current one.
class TPageResizeWatch : public QObject {
public:
    explicit TPageResizeWatch(TUF_Main* Form) : QObject(Form), F(Form) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            F->ResizeMainLayout(true);
        return false;
    }

private:
    TUF_Main* F;
};

} // namespace

void TUF_Main::WatchGridPageSize(QWidget* Page)
{
    Page->installEventFilter(new TPageResizeWatch(this));
}

void TUF_Main::GridBalloon(TklGrid* Grid, const QRect& CellRect, const QStringList& Lines)
{
    QToolTip::showText(QPoint(CellRect.left(), CellRect.bottom()), Lines.join(QStringLiteral("\n")), Grid, QRect(),
                       2500);
}

void TUF_Main::HideGridBalloon()
{
    QToolTip::hideText();
}

void TUF_Main::GridMaxLength(TklGrid* Grid, QChar& Key, bool& Allowed, const QRect& CellRect, int MaxLength)
{
    const char16_t k = Key.unicode();
    if (k == 8 || k == 9 || k == 13 || k == 27)
        return;
    const int c = Grid->Col(), r = Grid->Row();
    if (Grid->getCellReadOnly(c, r) || Grid->getCells(c, r).size() != MaxLength)
        return;
    Key = QChar();
    Allowed = false;
    GridBalloon(Grid, CellRect, {Format(getUIT(1673), {MaxLength})});
}

TklBrowseAnchor klgrids::CellBrowseAnchor(const TklGrid* Grid, const QWidget* Button)
{
    const QRect row = Grid->CellRectToClient(Grid->CalcCellRect(Grid->Col(), Grid->Row()));
    return BrowseAnchor(Grid->viewport(), row, Button);
}
