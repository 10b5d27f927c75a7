// The Data Source Filter tab: its controls, their texts, sizes and places,
// and the jump to a field of a configuration error.
#include "ui/F_Main_DSF.h"

#include "controls/klGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace klmain;

// Creates the controls and nothing more: texts come from SetCaptions and SetHints, sizes from
// SetMetrics, places from Arrange and Resize. The buttons belong to Pnl_DSF_BBtn, but the two
// drop-downs and two browse buttons that edit cells have the page itself as parent and start
// hidden, so they don't show before a cell needs them.
TklPage_DSF::TklPage_DSF(TUF_Main* Form, QWidget* Parent)
    : TklGridPage(Form, Parent, QStringLiteral("TS_DSF"), 188, 18)
{
    Pnl_DSF_T = CaptionPanel(this, QStringLiteral("Pnl_DSF_T"));
    Img_DSF_T = StatusImage(Pnl_DSF_T, QStringLiteral("Img_DSF_T"));
    SG_DSF = Make<TklGrid>(this, QStringLiteral("SG_DSF"));
    QWidget* b = Pnl_DSF_BBtn = Make<QWidget>(this, QStringLiteral("Pnl_DSF_BBtn"));
    SBtn_DSF_Enable = Toggle(b, QStringLiteral("SBtn_DSF_Enable"));
    BBtn_DSF_Insert = Button(b, QStringLiteral("BBtn_DSF_Insert"), 24);
    BBtn_DSF_Delete = Button(b, QStringLiteral("BBtn_DSF_Delete"), 16);
    BBtn_DSF_MoveUp = Button(b, QStringLiteral("BBtn_DSF_MoveUp"), 52);
    BBtn_DSF_MoveDown = Button(b, QStringLiteral("BBtn_DSF_MoveDown"), 17);
    BBtn_DSF_Refresh = Button(b, QStringLiteral("BBtn_DSF_Refresh"), 42);
    BBtn_DSF_Clear = Button(b, QStringLiteral("BBtn_DSF_Clear"), 11);
    SBtn_DSF_AutoSize = Toggle(b, QStringLiteral("SBtn_DSF_AutoSize"));
    BBtn_DSF_UpdateTaskFldDesc = Button(b, QStringLiteral("BBtn_DSF_UpdateTaskFldDesc"), 43);
    BBtn_DSF_Preview = Button(b, QStringLiteral("BBtn_DSF_Preview"), 38);
    Pnl_DSF_Note = NotePanel(this, QStringLiteral("Pnl_DSF_Note"));
    Lbl_DSF_Note1 = Make<QLabel>(Pnl_DSF_Note, QStringLiteral("Lbl_DSF_Note1"));
    Lbl_DSF_Note2 = Make<QLabel>(Pnl_DSF_Note, QStringLiteral("Lbl_DSF_Note2"));
    DDL_DSF_AndFlag = Make<QComboBox>(this, QStringLiteral("DDL_DSF_AndFlag"));
    DDL_DSF_AndFlag->setMaxVisibleItems(16);
    // ClickFocus keeps this box out of the Tab order; a mouse click still gives it the focus.
    DDL_DSF_AndFlag->setFocusPolicy(Qt::ClickFocus);
    DDL_DSF_AndFlag->hide();
    DDL_DSF_FilterOperator = Make<QComboBox>(this, QStringLiteral("DDL_DSF_FilterOperator"));
    DDL_DSF_FilterOperator->setMaxVisibleItems(16);
    DDL_DSF_FilterOperator->hide();
    BBtn_DSF_TaskFld_Browse = Button(this, QStringLiteral("BBtn_DSF_TaskFld_Browse"), 7);
    BBtn_DSF_TaskFld_Browse->hide();
    BBtn_DSF_TaskFldValue_Browse = Button(this, QStringLiteral("BBtn_DSF_TaskFldValue_Browse"), 7);
    BBtn_DSF_TaskFldValue_Browse->hide();
}

// The array length is part of the type, so a further button means changing the 3 in the header as
// well.
std::array<QWidget*, 3> TklPage_DSF::FilterOnButtons() const
{
    return {SBtn_DSF_AutoSize, BBtn_DSF_UpdateTaskFldDesc, BBtn_DSF_Preview};
}

void TklPage_DSF::SetCaptions()
{
    Pnl_DSF_T->setText(Title(189));
    SBtn_DSF_Enable->setText(Pad(200));
    BBtn_DSF_Insert->setText(Pad(201));
    BBtn_DSF_Delete->setText(Pad(202));
    BBtn_DSF_MoveUp->setText(Pad(203));
    BBtn_DSF_MoveDown->setText(Pad(204));
    BBtn_DSF_Refresh->setText(Pad(205));
    BBtn_DSF_Clear->setText(Pad(206));
    SBtn_DSF_AutoSize->setText(Pad(207));
    BBtn_DSF_UpdateTaskFldDesc->setText(Pad(208));
    BBtn_DSF_Preview->setText(Pad(209));
    Lbl_DSF_Note1->setText(Pad(210));
    Lbl_DSF_Note2->setText(Pad(211));
    // "Please Select...", then And and Or; then the fourteen operators.
    FillDropDown(DDL_DSF_AndFlag, {1489, 196, 197});
    // The position in this list is the item index that a grid cell keeps. Index 0 is the prompt,
    // and ids 1615 to 1628 follow as indexes 1 to 14, so id 1617 is index 3. Reordering the ids
    // would change the meaning of indexes already held.
    QList<int> ops = {1489};
    for (int id = 1615; id <= 1628; ++id)
        ops << id;
    FillDropDown(DDL_DSF_FilterOperator, ops);
    // The home cell, then the headers; the grid takes them when it is set up.
    SG_DSF->setProperty("HeaderCaptions",
                        QStringList{Pad(190), Pad(191), Pad(192), Pad(193), Pad(194), Pad(195), QString()});
}

void TklPage_DSF::SetHints()
{
    DDL_DSF_AndFlag->setToolTip(Hint({1831}));
    BBtn_DSF_TaskFld_Browse->setToolTip(Hint({1832}));
    DDL_DSF_FilterOperator->setToolTip(Hint({1833}));
    BBtn_DSF_TaskFldValue_Browse->setToolTip(Hint({1834}));
    SBtn_DSF_Enable->setToolTip(Hint({1835}));
    BBtn_DSF_Insert->setToolTip(Hint({1836, 1837}));
    BBtn_DSF_Delete->setToolTip(Hint({1838, 1839}));
    BBtn_DSF_MoveUp->setToolTip(Hint({1840, 1841}));
    BBtn_DSF_MoveDown->setToolTip(Hint({1842, 1843}));
    BBtn_DSF_Refresh->setToolTip(Hint({1844, 1845}));
    BBtn_DSF_Clear->setToolTip(Hint({1846, 1847}));
    BBtn_DSF_Preview->setToolTip(Hint({1851, 1852}));
    SBtn_DSF_AutoSize->setToolTip(Hint({1848}));
    BBtn_DSF_UpdateTaskFldDesc->setToolTip(Hint({1849, 1850}));
}

// Has to run before Arrange and ContentSize, which read the sizes set here.
void TklPage_DSF::SetMetrics()
{
    FitEditHeights(this, EditH());
    Pnl_DSF_T->setFixedHeight(PanelH());
    // The grid gives its cell buttons the height of the cell.
    FixSmallButtons({BBtn_DSF_TaskFld_Browse, BBtn_DSF_TaskFldValue_Browse});
    for (QWidget* b : {BBtn_DSF_TaskFld_Browse, BBtn_DSF_TaskFldValue_Browse}) {
        // Only the width is pinned in this loop; resize just gives a starting height.
        b->setFixedWidth(Sc(30));
        b->resize(Sc(30), BtnH());
    }
    FixSize({SBtn_DSF_AutoSize}, Sc(80), ToggleH());
    FixSize({BBtn_DSF_UpdateTaskFldDesc}, Sc(190), BtnH());
    FixSize({SBtn_DSF_Enable}, Sc(100), ToggleH());
    FixSize({BBtn_DSF_Insert, BBtn_DSF_Delete}, Sc(100), BtnH());
    FixSize({BBtn_DSF_MoveUp, BBtn_DSF_MoveDown}, Sc(60), BtnH());
    FixSize({BBtn_DSF_Refresh, BBtn_DSF_Clear, BBtn_DSF_Preview}, Sc(80), BtnH());
    // Room for two rows of buttons with the same gap of 6 that Arrange puts between them; a BtnH()
    // of 25 gives 56.
    Pnl_DSF_BBtn->setFixedHeight(2 * BtnH() + 6);
    FitLabels({Lbl_DSF_Note1, Lbl_DSF_Note2});
    // The labels must be fitted first, as their heights are read here. The 13 is the 5 above the
    // first note and the 3 between the notes, both set in Arrange, plus 5 left below.
    Pnl_DSF_Note->setFixedHeight(Lbl_DSF_Note1->height() + Lbl_DSF_Note2->height() + 13);
}

void TklPage_DSF::Arrange()
{
    // The first row starts at 8 and has no gaps: each button begins where the one before ends. At
    // unscaled widths Enable is at 8 and Insert at 108.
    int x = 8;
    for (QWidget* b : std::initializer_list<QWidget*>{SBtn_DSF_Enable, BBtn_DSF_Insert, BBtn_DSF_Delete, BBtn_DSF_MoveUp,
                                                      BBtn_DSF_MoveDown, BBtn_DSF_Refresh, BBtn_DSF_Clear}) {
        b->move(x, 0);
        x = Right(b);
    }
    // The second row is placed from the height of the toggle, not of the push buttons beside it.
    const int row2 = SBtn_DSF_Enable->height() + 6;
    SBtn_DSF_AutoSize->move(8, row2);
    BBtn_DSF_UpdateTaskFldDesc->move(Right(SBtn_DSF_AutoSize) + 8, row2);
    BBtn_DSF_Preview->move(Right(BBtn_DSF_UpdateTaskFldDesc) + 8, row2);
    Lbl_DSF_Note1->move(0, 5);
    Lbl_DSF_Note2->move(0, Bottom(Lbl_DSF_Note1) + 3);
}

void TklPage_DSF::Resize(bool)
{
    StackGrid(Pnl_DSF_T, SG_DSF, Pnl_DSF_Note, Pnl_DSF_BBtn);
    // Placed after the stacking because x is counted back from the panel's right edge and so
    // depends on its current width.
    Img_DSF_T->move(Pnl_DSF_T->width() - ImageW - 8, (PanelH() - 21) / 2);
}

// Reports only a width; the height is left at 0. The list must name the same buttons as the first
// row in Arrange, or the width comes out wrong.
QSize TklPage_DSF::ContentSize() const
{
    // The first row of buttons.
    int row = 0;
    for (const QWidget* b : std::initializer_list<const QWidget*>{SBtn_DSF_Enable, BBtn_DSF_Insert, BBtn_DSF_Delete,
                                                                  BBtn_DSF_MoveUp, BBtn_DSF_MoveDown, BBtn_DSF_Refresh,
                                                                  BBtn_DSF_Clear})
        row += b->width();
    // The 8 at the left is the starting x of Arrange, the other 8 a margin at the right. Unscaled,
    // the buttons add up to 580, which gives 596.
    return {row + 8 + 8, 0};
}

// Ids 1603 to 1606 map to columns 2 to 5, for example 1605 to 1605 - 1603 + 2 = 4. For other ids
// the column is 0 and the call does nothing.
void TklPage_DSF::GoToField(int FldID, int Row)
{
    // Task Field, description, operator and value.
    const int col = FldID >= 1603 && FldID <= 1606 ? FldID - 1603 + 2 : 0;
    // Row is used directly as a grid row, so it is checked against the grid's range before the
    // move.
    if (col && SG_DSF->Enabled() && Row >= 1 && Row <= SG_DSF->RowCount())
        SG_DSF->MoveToCell(col, Row);
}
