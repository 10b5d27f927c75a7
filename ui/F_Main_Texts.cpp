// Every fixed text of the main window comes from the text catalogue: the
// window words its menus, tool bar, definition list, tabs, run buttons and
// status bar, each page its own controls.
#include "ui/F_Main.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "ui/klMainPage.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>

#include <initializer_list>
#include <utility>

using namespace klmain;

void TUF_Main::SetMainCaptions()
{
    for (auto [b, id] : std::initializer_list<std::pair<QToolButton*, int>>{
             {TBtn_File_New, 39}, {TBtn_File_Open, 40}, {TBtn_File_Save, 41}, {TBtn_Edit_Cut, 42},
             {TBtn_Edit_Copy, 43}, {TBtn_Edit_Paste, 44}, {TBtn_Edit_Undo, 45}, {TBtn_ShowHints, 46}})
        b->setText(Pad(id));
    for (auto [m, id] : std::initializer_list<std::pair<QMenu*, int>>{
             {MT_File, 47}, {MT_Edit, 55}, {MT_Tools, 60}, {MT_Help, 66}})
        m->setTitle(getUIT(id));
    for (auto [a, id] : std::initializer_list<std::pair<QAction*, int>>{
             {MI_File_OpenSDF, 48}, {MI_File_New, 49}, {MI_File_Open, 50}, {MI_File_Save, 51},
             {MI_File_SaveAs, 52}, {MI_File_Close, 53}, {MI_File_Exit, 54}, {EditCut, 56}, {EditCopy, 57},
             {EditPaste, 58}, {EditUndo, 59}, {MI_Tools_Options, 61}, {MI_Tools_CreateTF, 62},
             {MI_Help_Tutorial, 67}, {MI_Help_UserManual, 68}, {MI_Help_WhitePaper, 69}, {MI_MRU_Purge, 71},
             {MI_MRU_Reset, 72}})
        a->setText(getUIT(id));
    MI_Help_About->setText(Format(getUIT(70), {QStringLiteral("Kelo TOV Vyn")}));
    static_cast<QStandardItemModel*>(HC_TDs->model())->setHorizontalHeaderLabels({Pad(73)});
    for (auto [b, id] : std::initializer_list<std::pair<QPushButton*, int>>{
             {BBtn_TDs_Add, 74}, {BBtn_TDs_Rename, 75}, {BBtn_TDs_Delete, 76}, {BBtn_TDs_Copy, 77},
             {BBtn_TDs_MoveUp, 78}, {BBtn_TDs_MoveDown, 79}, {BBtn_Validate, 212}, {BBtn_Preview, 213},
             {BBtn_Process, 214}})
        b->setText(Pad(id));
    for (int tab = 0; tab < int(FPages.size()); ++tab)
        PC_Main->setTabText(tab, Pad(FPages[size_t(tab)]->TabText));
    SB_Panels[1]->setText(Pad(215));
    SB_Panels[0]->setText(Pad(216));
    for (TklMainPage* p : FPages)
        p->SetCaptions();
}

void TUF_Main::SetMainHints()
{
    for (auto [w, hint] : std::initializer_list<std::pair<QWidget*, QString>>{
             {TBtn_File_New, Hint({1721, 1722})},
             {TBtn_File_Open, Hint({1723, 1724})},
             {TBtn_File_Save, Hint({1725, 1726})},
             {TBtn_Edit_Cut, Hint({1727, 1728})},
             {TBtn_Edit_Copy, Hint({1729, 1730})},
             {TBtn_Edit_Paste, Hint({1731, 1732})},
             {TBtn_Edit_Undo, Hint({1733, 1734})},
             {TBtn_ShowHints, Hint({1735})},
             {BBtn_TDs_Add, Hint({1736})},
             {BBtn_TDs_Rename, Hint({1737, 1738})},
             {BBtn_TDs_Delete, Hint({1739})},
             {BBtn_TDs_Copy, Hint({1740})},
             {BBtn_TDs_MoveUp, Hint({1741})},
             {BBtn_TDs_MoveDown, Hint({1742})},
             {BBtn_Validate, Hint({1853, 1854})},
             {BBtn_Preview, Hint({1855, 1856})},
             {BBtn_Process, Hint({1857, 1858})}})
        w->setToolTip(hint);
    for (TklMainPage* p : FPages)
        p->SetHints();
}
