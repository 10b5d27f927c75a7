// What the main window's two grid tabs share: their page layout and the anchor of their browse windows.
#include "ui/F_Main.h"
#include "ui/F_Main_Grids.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "controls/klGrid.h"
#include "ui/klBrowseWindow.h"

#include <QEvent>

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

TklBrowseAnchor klgrids::CellBrowseAnchor(const TklGrid* Grid, const QWidget* Button)
{
    const QRect row = Grid->CellRectToClient(Grid->CalcCellRect(Grid->Col(), Grid->Row()));
    return BrowseAnchor(Grid->viewport(), row, Button);
}
