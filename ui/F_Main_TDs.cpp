// The list of TOV Definitions and its buttons: the selected item is always
// the active definition; Add, Rename and Copy ask for the description in
// UF_AddRenameCopy, Delete asks first, Move Up and Down reorder.
#include "ui/F_Main.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klTD.h"
#include "ui/F_AddRenameCopy.h"
#include "ui/klForm.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <exception>

namespace {

// Most definitions a data file holds: Add and Copy stop there.
constexpr int MaxTDs = 255;

QString Item(const QString& Description)
{
    return Format(QStringLiteral(" %s "), {Description});
}

enum class TDescJob { Add, Rename, Copy };

// Prepares the description window for Job with the proposed Text and shows
// it; true with the accepted description in Text.
bool AskDescription(TDescJob Job, QString& Text)
{
    if (!UF_AddRenameCopy || !objAD)
        return false;
    objAD->setAddMode(Job == TDescJob::Add);
    objAD->setRenameMode(Job == TDescJob::Rename);
    objAD->setCopyMode(Job == TDescJob::Copy);
    struct TJobTexts {
        int Caption, Button, Hint1, Hint2, Cancel1, Cancel2, Glyph;
    };
    static const TJobTexts texts[] = {{232, 236, 1864, 1865, 1870, 1871, 3},
                                      {233, 237, 1866, 1867, 1872, 1873, 41},
                                      {234, 238, 1868, 1869, 1874, 1875, 14}};
    const TJobTexts& t = texts[int(Job)];
    TUF_AddRenameCopy* f = UF_AddRenameCopy;
    f->setWindowTitle(Item(Format(getUIT(t.Caption), {ProductName()})));
    f->TB_Description->setText(Text);
    f->BBtn_AddRenameCopy->setText(Item(getUIT(t.Button)));
    f->BBtn_AddRenameCopy->setToolTip(getUIT(t.Hint1) + QStringLiteral("\r\n") + getUIT(t.Hint2));
    f->BBtn_Cancel->setToolTip(getUIT(t.Cancel1) + QStringLiteral("\r\n") + getUIT(t.Cancel2));
    f->BBtn_AddRenameCopy->setIcon(QIcon(klImages::IL_Main_16(t.Glyph)));
    if (f->ShowModal() != mrOk)
        return false;
    Text = Trim(f->TB_Description->text());
    return true;
}

// The failure report of a list command: its line, then the exception's
// message when it carries one.
void ShowListFailure(int LineId, const QString& MsgID, int HintId, const QString& Message)
{
    QStringList lines{getUIT(LineId), QString()};
    if (!Message.isEmpty())
        lines << Format(getUIT(2366), {Message}) << QString();
    ShowClose(dkWarning, MsgID, lines, HintId);
}

// Runs Step and reports an exception it raises; the steps done before stay done.
template <class F>
void Guarded(int LineId, const char* MsgID, int HintId, F&& Step)
{
    try {
        Step();
    } catch (const Exception& e) {
        ShowListFailure(LineId, QLatin1String(MsgID), HintId, e.Message);
    } catch (const std::exception& e) {
        ShowListFailure(LineId, QLatin1String(MsgID), HintId, QString::fromLocal8Bit(e.what()));
    }
}

// Definition N, just added at the end, takes Description, its list item and
// the place of the active definition; the pages show it.
void ShowNewDefinition(TUF_Main* M, int N, const QString& Description)
{
    TklTD* td = objTDs->getItems(N);
    td->setDescription(Description);
    {
        const QSignalBlocker block(M->LB_TDs);
        M->LB_TDs->addItem(Item(td->getDescription()));
        M->LB_TDs->setCurrentRow(N - 1);
    }
    if (N == 1)
        M->EnablePages(true);
    objTDs->setActiveTD(N);
    M->LoadPage(M->intCurrentPage);
    M->RefreshPage(M->intCurrentPage);
    M->UpdateDefinitionButtons();
    objDF->setModified(true);
    M->UpdateStatusBar();
}

// The definition of list row From changes places with the one of row To (a
// neighbour) and stays selected and active; the pages still show it.
void MoveDefinition(TUF_Main* M, int From, int To)
{
    if (!objTDs->Swap(From + 1, To + 1))
        return;
    {
        const QSignalBlocker block(M->LB_TDs);
        M->LB_TDs->insertItem(To, M->LB_TDs->takeItem(From));
        M->LB_TDs->setCurrentRow(To);
    }
    objTDs->setActiveTD(To + 1);
    M->UpdateDefinitionButtons();
    objDF->setModified(true);
    M->UpdateStatusBar();
}

// The row of the selected definition for a command on it, with the list
// focused; -1 (and nothing done) while the list is disabled or has none.
int SelectedRow(TUF_Main* M)
{
    if (!objTDs || !objDF || !M->LB_TDs->isEnabled() || M->LB_TDs->currentRow() < 0)
        return -1;
    M->LB_TDs->setFocus();
    return M->LB_TDs->currentRow();
}

} // namespace

void TUF_Main::FillDefinitionList()
{
    const QSignalBlocker block(LB_TDs);
    LB_TDs->clear();
    if (objTDs) {
        for (int i = 1; i <= objTDs->Count(); ++i)
            LB_TDs->addItem(Item(objTDs->getItems(i)->getDescription()));
        objTDs->setActiveTD(objTDs->Count() > 0 ? 1 : 0);
        if (objTDs->ActiveTD() > 0)
            LB_TDs->setCurrentRow(objTDs->ActiveTD() - 1);
    }
    LB_TDs->viewport()->update();
}

void TUF_Main::UpdateDefinitionButtons()
{
    const int n = LB_TDs->count();
    if (n > 0) {
        LB_TDs->setEnabled(true);
        LB_TDs->setBackgroundRole(QPalette::Base);
        const int row = LB_TDs->currentRow();
        const bool room = n < MaxTDs;
        BBtn_TDs_Add->setEnabled(room);
        BBtn_TDs_Copy->setEnabled(room);
        BBtn_TDs_Rename->setEnabled(true);
        BBtn_TDs_Delete->setEnabled(true);
        BBtn_TDs_MoveUp->setEnabled(n > 1 && row > 0);
        BBtn_TDs_MoveDown->setEnabled(n > 1 && row < n - 1);
    } else {
        BBtn_TDs_Add->setEnabled(objDF && !objDF->NoDataFile());
        LB_TDs->setEnabled(false);
        LB_TDs->setBackgroundRole(QPalette::Button);
        for (QPushButton* b : {BBtn_TDs_Rename, BBtn_TDs_Delete, BBtn_TDs_Copy, BBtn_TDs_MoveUp, BBtn_TDs_MoveDown})
            b->setEnabled(false);
    }
    LB_TDs->viewport()->update();
}

void TUF_Main::UpdateDefinitionHeader()
{
    HC_TDs->resizeSection(0, HC_TDs->width());
    LB_TDs->viewport()->update();
}

void TUF_Main::LB_TDsClick()
{
    if (!objTDs)
        return;
    const int row = LB_TDs->currentRow();
    if (row < 0 || row + 1 == objTDs->ActiveTD())
        return;
    objTDs->ResetPreviewDate();
    objTDs->ResetPreviewDSF();
    StorePage(intCurrentPage);
    objTDs->setActiveTD(row + 1);
    UpdateDefinitionButtons();
    LoadPage(intCurrentPage);
    RefreshPage(intCurrentPage);
}

void TUF_Main::LB_TDsDblClick()
{
    if (BBtn_Process->isEnabled())
        BBtn_Process->click();
}

void TUF_Main::BBtn_TDs_AddClick()
{
    if (!objTDs || !objDF)
        return;
    LB_TDs->setEnabled(true);
    LB_TDs->setFocus();
    QString text = getUIT(235);
    if (!AskDescription(TDescJob::Add, text)) {
        UpdateDefinitionButtons();
        return;
    }
    Guarded(2471, "MF009", 2071, [&] {
        StorePage(intCurrentPage);
        const int n = objTDs->Add();
        ShowNewDefinition(this, n, text);
    });
}

void TUF_Main::BBtn_TDs_RenameClick()
{
    const int row = SelectedRow(this);
    if (row < 0)
        return;
    TklTD* td = objTDs->getItems(row + 1);
    QString text = td->getDescription();
    if (!AskDescription(TDescJob::Rename, text))
        return;
    td->setDescription(text);
    LB_TDs->item(row)->setText(Item(td->getDescription()));
    objDF->setModified(true);
    UpdateStatusBar();
}

void TUF_Main::BBtn_TDs_CopyClick()
{
    const int row = SelectedRow(this);
    if (row < 0)
        return;
    QString text = Format(getUIT(1500), {objTDs->getItems(row + 1)->getDescription()}).left(255);
    if (!AskDescription(TDescJob::Copy, text))
        return;
    Guarded(2475, "MF012", 2075, [&] {
        StorePage(intCurrentPage);
        const int n = objTDs->Add();
        objTDs->Copy(row + 1, n);
        ShowNewDefinition(this, n, text);
    });
}

void TUF_Main::BBtn_TDs_DeleteClick()
{
    const int i = SelectedRow(this);
    if (i < 0)
        return;
    TUF_StdDlg* dlg = StdDlg();
    dlg->MsgLines = {getUIT(2278), QString(), objTDs->getItems(i + 1)->getDescription()};
    dlg->SetupDlg2(dkQuestion, QStringLiteral("MF010"), getUIT(2072), getUIT(451), mrYes, glYes, getUIT(2073),
                   getUIT(448), mrNo, glNo);
    if (dlg->ShowModal() != mrYes)
        return;
    // The page is not stored first: unstored edits go with the definition.
    Guarded(2472, "MF011", 2074, [&] {
        objTDs->Delete(i + 1);
        int n = 0;
        {
            const QSignalBlocker block(LB_TDs);
            delete LB_TDs->takeItem(i);
            n = std::min(i + 1, LB_TDs->count());
            objTDs->setActiveTD(n);
            if (n > 0)
                LB_TDs->setCurrentRow(n - 1);
        }
        if (LB_TDs->count() == 0) {
            EnablePages(false);
            if (PC_Main->isEnabled())
                PC_Main->setFocus();
        }
        LoadPage(intCurrentPage);
        RefreshPage(intCurrentPage);
        UpdateDefinitionButtons();
        objDF->setModified(true);
        UpdateStatusBar();
    });
}

void TUF_Main::BBtn_TDs_MoveUpClick()
{
    if (!objTDs || !objDF || !LB_TDs->isEnabled())
        return;
    StorePage(intCurrentPage);
    LB_TDs->setFocus();
    const int i = LB_TDs->currentRow();
    if (i < 1)
        return;
    Guarded(2473, "MF013", 2076, [&] { MoveDefinition(this, i, i - 1); });
}

void TUF_Main::BBtn_TDs_MoveDownClick()
{
    if (!objTDs || !objDF || !LB_TDs->isEnabled())
        return;
    StorePage(intCurrentPage);
    LB_TDs->setFocus();
    const int i = LB_TDs->currentRow();
    if (i < 0 || i + 1 >= LB_TDs->count())
        return;
    Guarded(2474, "MF014", 2077, [&] { MoveDefinition(this, i, i + 1); });
}
