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
        TklTD* td = objTDs->getItems(n);
        td->setDescription(text);
        {
            const QSignalBlocker block(LB_TDs);
            LB_TDs->addItem(Item(td->getDescription()));
            LB_TDs->setCurrentRow(n - 1);
        }
        if (n == 1)
            EnablePages(true);
        objTDs->setActiveTD(n);
        LoadPage(intCurrentPage);
        RefreshPage(intCurrentPage);
        UpdateDefinitionButtons();
        objDF->setModified(true);
        UpdateStatusBar();
    });
}

void TUF_Main::BBtn_TDs_RenameClick()
{
    if (!objTDs || !objDF || !LB_TDs->isEnabled())
        return;
    const int row = LB_TDs->currentRow();
    if (row < 0)
        return;
    LB_TDs->setFocus();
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
    if (!objTDs || !objDF || !LB_TDs->isEnabled())
        return;
    const int row = LB_TDs->currentRow();
    if (row < 0)
        return;
    LB_TDs->setFocus();
    QString text = Format(getUIT(1500), {objTDs->getItems(row + 1)->getDescription()}).left(255);
    if (!AskDescription(TDescJob::Copy, text))
        return;
    Guarded(2475, "MF012", 2075, [&] {
        StorePage(intCurrentPage);
        const int n = objTDs->Add();
        objTDs->Copy(row + 1, n);
        TklTD* td = objTDs->getItems(n);
        td->setDescription(text);
        objTDs->setActiveTD(n);
        {
            const QSignalBlocker block(LB_TDs);
            LB_TDs->addItem(Item(td->getDescription()));
            LB_TDs->setCurrentRow(n - 1);
        }
        LoadPage(intCurrentPage);
        RefreshPage(intCurrentPage);
        UpdateDefinitionButtons();
        objDF->setModified(true);
        UpdateStatusBar();
    });
}

void TUF_Main::BBtn_TDs_DeleteClick()
{
    if (!objTDs || !objDF || !LB_TDs->isEnabled())
        return;
    const int i = LB_TDs->currentRow();
    if (i < 0)
        return;
    LB_TDs->setFocus();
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
    Guarded(2473, "MF013", 2076, [&] {
        if (!objTDs->Swap(i + 1, i))
            return;
        {
            const QSignalBlocker block(LB_TDs);
            LB_TDs->insertItem(i - 1, LB_TDs->takeItem(i));
            LB_TDs->setCurrentRow(i - 1);
        }
        objTDs->setActiveTD(i);
        UpdateDefinitionButtons();
        objDF->setModified(true);
        UpdateStatusBar();
    });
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
    Guarded(2474, "MF014", 2077, [&] {
        if (!objTDs->Swap(i + 1, i + 2))
            return;
        {
            const QSignalBlocker block(LB_TDs);
            LB_TDs->insertItem(i + 1, LB_TDs->takeItem(i));
            LB_TDs->setCurrentRow(i + 1);
        }
        objTDs->setActiveTD(i + 2);
        UpdateDefinitionButtons();
        objDF->setModified(true);
        UpdateStatusBar();
    });
}
