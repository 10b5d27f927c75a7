// Every fixed text of the main window comes from the text catalogue.
#include "ui/F_Main.h"

#include "app/Utils.h"
#include "app/klUIL.h"
#include "ui/klMainPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QStandardItemModel>

#include <vector>

namespace {

// How a catalogue text becomes a caption.
enum TForm { fPad, fTitle, fAlone, fProduct };

struct TCaption {
    const char* Name;
    int Id;
    TForm Form;
};

const QString Product = QStringLiteral("Kelo TOV Vyn");

QString Shape(int Id, TForm Form)
{
    const QString t = getUIT(Id);
    switch (Form) {
    case fPad: return Format(QStringLiteral(" %s "), {t});
    case fTitle: return Format(QStringLiteral("  %s "), {t});
    case fAlone: return t;
    case fProduct: return Format(t, {Product});
    }
    return t;
}

// The captions in the catalogue's order.
const TCaption Captions[] = {
    {"TBtn_File_New", 39, fPad}, {"TBtn_File_Open", 40, fPad}, {"TBtn_File_Save", 41, fPad},
    {"TBtn_Edit_Cut", 42, fPad}, {"TBtn_Edit_Copy", 43, fPad}, {"TBtn_Edit_Paste", 44, fPad},
    {"TBtn_Edit_Undo", 45, fPad}, {"TBtn_ShowHints", 46, fPad},
    {"MT_File", 47, fAlone}, {"MI_File_OpenSDF", 48, fAlone}, {"MI_File_New", 49, fAlone},
    {"MI_File_Open", 50, fAlone}, {"MI_File_Save", 51, fAlone}, {"MI_File_SaveAs", 52, fAlone},
    {"MI_File_Close", 53, fAlone}, {"MI_File_Exit", 54, fAlone},
    {"MT_Edit", 55, fAlone}, {"EditCut", 56, fAlone}, {"EditCopy", 57, fAlone}, {"EditPaste", 58, fAlone},
    {"EditUndo", 59, fAlone},
    {"MT_Tools", 60, fAlone}, {"MI_Tools_Options", 61, fAlone}, {"MI_Tools_CreateTF", 62, fAlone},
    {"MT_Help", 66, fAlone}, {"MI_Help_Tutorial", 67, fAlone}, {"MI_Help_UserManual", 68, fAlone},
    {"MI_Help_WhitePaper", 69, fAlone}, {"MI_Help_About", 70, fProduct},
    {"MI_MRU_Purge", 71, fAlone}, {"MI_MRU_Reset", 72, fAlone},
    {"HC_TDs", 73, fPad},
    {"BBtn_TDs_Add", 74, fPad}, {"BBtn_TDs_Rename", 75, fPad}, {"BBtn_TDs_Delete", 76, fPad},
    {"BBtn_TDs_Copy", 77, fPad}, {"BBtn_TDs_MoveUp", 78, fPad}, {"BBtn_TDs_MoveDown", 79, fPad},
    {"TS_PD", 80, fPad}, {"Pnl_PD_T", 81, fTitle}, {"Lbl_PD_ProjectTitle", 82, fPad},
    {"Lbl_PD_ProjectNumber", 83, fPad}, {"Lbl_PD_ProjectClient", 84, fPad}, {"Pnl_PD_M", 85, fTitle},
    {"Lbl_PD_DSF_DrivePathFilenameExtn", 86, fPad}, {"Lbl_PD_TF_DrivePathFilenameExtn", 88, fPad},
    {"Lbl_PD_OF_DrivePathFilenameExtn", 90, fPad}, {"Pnl_PD_B", 92, fTitle},
    {"Lbl_PD_DataOptions", 93, fPad}, {"Lbl_PD_QtyOptions", 94, fPad}, {"Lbl_PD_FilterDetails", 95, fPad},
    {"Lbl_PD_CutOffDate", 96, fPad}, {"BBtn_PD_PreviewCOD", 97, fPad}, {"Lbl_PD_Note", 98, fPad},
    {"TS_SCF", 99, fPad},
    {"TS_SCO", 130, fPad},
    {"TS_DSM", 179, fPad},
    {"TS_DSF", 188, fPad}, {"Pnl_DSF_T", 189, fTitle}, {"SBtn_DSF_Enable", 200, fPad},
    {"BBtn_DSF_Insert", 201, fPad}, {"BBtn_DSF_Delete", 202, fPad}, {"BBtn_DSF_MoveUp", 203, fPad},
    {"BBtn_DSF_MoveDown", 204, fPad}, {"BBtn_DSF_Refresh", 205, fPad}, {"BBtn_DSF_Clear", 206, fPad},
    {"SBtn_DSF_AutoSize", 207, fPad}, {"BBtn_DSF_UpdateTaskFldDesc", 208, fPad}, {"BBtn_DSF_Preview", 209, fPad},
    {"Lbl_DSF_Note1", 210, fPad}, {"Lbl_DSF_Note2", 211, fPad},
    {"BBtn_Validate", 212, fPad}, {"BBtn_Preview", 213, fPad}, {"BBtn_Process", 214, fPad},
};

// Header cells of the filter grid (home cell first); the grid takes them when it is set up.
const std::vector<int> DSFHeaderTexts = {190, 191, 192, 193, 194, 195, 0};

struct THint {
    const char* Name;
    std::vector<int> Ids;
    int Value; // the number of a "%d" line; 0 when none
};

const THint Hints[] = {
    {"TBtn_File_New", {1721, 1722}, 0}, {"TBtn_File_Open", {1723, 1724}, 0}, {"TBtn_File_Save", {1725, 1726}, 0},
    {"TBtn_Edit_Cut", {1727, 1728}, 0}, {"TBtn_Edit_Copy", {1729, 1730}, 0},
    {"TBtn_Edit_Paste", {1731, 1732}, 0}, {"TBtn_Edit_Undo", {1733, 1734}, 0}, {"TBtn_ShowHints", {1735}, 0},
    {"BBtn_TDs_Add", {1736}, 0}, {"BBtn_TDs_Rename", {1737, 1738}, 0}, {"BBtn_TDs_Delete", {1739}, 0},
    {"BBtn_TDs_Copy", {1740}, 0}, {"BBtn_TDs_MoveUp", {1741}, 0}, {"BBtn_TDs_MoveDown", {1742}, 0},
    {"TB_PD_ProjectTitle", {1743, 1744}, 255}, {"TB_PD_ProjectNumber", {1745, 1746}, 255},
    {"TB_PD_ProjectClient", {1747, 1748}, 255},
    {"BBtn_PD_DSF_DrivePathFilenameExtn_Open", {1749}, 0}, {"BBtn_PD_TF_DrivePathFilenameExtn_Open", {1750}, 0},
    {"BBtn_PD_OF_DrivePathFilenameExtn_Open", {1751}, 0}, {"DTP_PD_CutOffDate", {1752}, 0},
    {"BBtn_PD_PreviewCOD", {1753, 1754}, 0},
    {"DDL_DSF_AndFlag", {1831}, 0},
    {"BBtn_DSF_TaskFld_Browse", {1832}, 0}, {"DDL_DSF_FilterOperator", {1833}, 0},
    {"BBtn_DSF_TaskFldValue_Browse", {1834}, 0}, {"SBtn_DSF_Enable", {1835}, 0},
    {"BBtn_DSF_Insert", {1836, 1837}, 0}, {"BBtn_DSF_Delete", {1838, 1839}, 0},
    {"BBtn_DSF_MoveUp", {1840, 1841}, 0}, {"BBtn_DSF_MoveDown", {1842, 1843}, 0},
    {"BBtn_DSF_Refresh", {1844, 1845}, 0}, {"BBtn_DSF_Clear", {1846, 1847}, 0},
    {"BBtn_DSF_Preview", {1851, 1852}, 0}, {"SBtn_DSF_AutoSize", {1848}, 0},
    {"BBtn_DSF_UpdateTaskFldDesc", {1849, 1850}, 0},
    {"BBtn_Validate", {1853, 1854}, 0}, {"BBtn_Preview", {1855, 1856}, 0}, {"BBtn_Process", {1857, 1858}, 0},
};

QString HintText(const THint& H)
{
    QStringList lines;
    for (int id : H.Ids) {
        const QString t = getUIT(id);
        lines << (t.contains(QStringLiteral("%d")) ? Format(t, {H.Value}) : t);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void FillDropDown(QComboBox* Box, const std::vector<int>& Ids)
{
    if (!Box)
        return;
    Box->clear();
    for (int id : Ids)
        Box->addItem(getUIT(id));
    Box->setCurrentIndex(0);
}

} // namespace

void TUF_Main::SetMainCaptions()
{
    for (const TCaption& c : Captions) {
        const QString name = QLatin1String(c.Name);
        const QString text = Shape(c.Id, c.Form);
        if (QAction* a = Action(name)) {
            a->setText(text);
            continue;
        }
        if (auto* m = findChild<QMenu*>(name)) {
            m->setTitle(text);
            continue;
        }
        QWidget* w = Control(name);
        if (!w)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (w == HC_TDs)
            static_cast<QStandardItemModel*>(HC_TDs->model())->setHorizontalHeaderLabels({text});
        else if (const int tab = PC_Main->indexOf(w); tab >= 0)
            PC_Main->setTabText(tab, text);
    }
    FillDropDown(findChild<QComboBox*>(QStringLiteral("DDL_DSF_AndFlag")), {1489, 196, 197});
    std::vector<int> ops = {1489};
    for (int id = 1615; id <= 1628; ++id)
        ops.push_back(id);
    FillDropDown(findChild<QComboBox*>(QStringLiteral("DDL_DSF_FilterOperator")), ops);
    const auto header = [](const std::vector<int>& Ids) {
        QStringList l;
        for (int id : Ids)
            l << (id ? Format(QStringLiteral(" %s "), {getUIT(id)}) : QString());
        return l;
    };
    Control(QStringLiteral("SG_DSF"))->setProperty("HeaderCaptions", header(DSFHeaderTexts));
    SB_Panels[1]->setText(Shape(215, fPad));
    SB_Panels[0]->setText(Shape(216, fPad));
    for (TklMainPage* p : FPages)
        if (p)
            p->SetCaptions();
}

void TUF_Main::SetMainHints()
{
    for (const THint& h : Hints) {
        const QString name = QLatin1String(h.Name);
        if (QWidget* w = Control(name))
            w->setToolTip(HintText(h));
    }
    for (TklMainPage* p : FPages)
        if (p)
            p->SetHints();
}
