// The page protocol of the main window's five tabs: the loops over the pages
// that run their Clear, Enable, Load, Refresh and Store, the run buttons that
// follow the list of definitions, the status images beside the fields, and
// the services the pages share.
#include "ui/F_Main.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klDay.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "controls/klDateEdit.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "ui/F_Main_Home.h"
#include "ui/F_Main_SCO.h"
#include "ui/klMainPage.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVariant>

namespace {

constexpr int TagError = 1;
constexpr int TagNeutral = 2;

} // namespace

TklMainPage* TUF_Main::PageAt(int Page) const
{
    return Page >= 0 && Page < int(FPages.size()) ? FPages[size_t(Page)] : nullptr;
}

void TUF_Main::ClearPages()
{
    for (TklMainPage* p : FPages)
        p->Clear();
}

void TUF_Main::InitPages()
{
    EnablePages(objTDs && objTDs->Count() > 0);
    LoadPage(intCurrentPage);
    RefreshPage(intCurrentPage);
    UpdateDefinitionButtons();
}

void TUF_Main::EnablePages(bool Enabled)
{
    EnableRunButtons(Enabled);
    for (TklMainPage* p : FPages)
        p->Enable(Enabled);
}

void TUF_Main::LoadPage(int Page)
{
    if (TklMainPage* p = PageAt(Page))
        p->Load();
}

void TUF_Main::RefreshPage(int Page)
{
    UpdateRunButtons();
    if (TklMainPage* p = PageAt(Page))
        p->Refresh();
}

void TUF_Main::StorePage(int Page)
{
    TklMainPage* p = PageAt(Page);
    if (!p)
        return;
    // A date typed over a picker's text is taken when the picker is left; a
    // command that stores the page while the picker keeps the focus (a
    // shortcut, the window's close, a second start, a drop) takes it first.
    for (TklDateEdit* d : p->findChildren<TklDateEdit*>())
        d->TakeTyped();
    p->Store();
}

void TUF_Main::GoToPage(int Page)
{
    StorePage(intCurrentPage);
    intCurrentPage = Page;
    {
        // Set from code: no change event.
        const QSignalBlocker block(PC_Main);
        PC_Main->setCurrentIndex(Page);
    }
    LoadPage(Page);
    RefreshPage(Page);
}

void TUF_Main::PC_MainChange(int Index)
{
    HideBalloon();
    StorePage(intCurrentPage);
    intCurrentPage = Index;
    LoadPage(Index);
    RefreshPage(Index);
}

void TUF_Main::EnableRunButtons(bool Enabled)
{
    BBtn_Validate->setEnabled(Enabled);
    BBtn_Preview->setEnabled(Enabled);
    BBtn_Process->setEnabled(Enabled);
}

void TUF_Main::UpdateRunButtons()
{
    EnableRunButtons(objTDs && objTDs->Count() > 0);
}

void TUF_Main::SetStatusIcon(QWidget* Image, const QString& Hint, bool Failed)
{
    auto* img = qobject_cast<QLabel*>(Image);
    if (!img)
        return;
    const int tag = img->property("Tag").toInt();
    if (Failed && tag == TagError) {
        img->setToolTip(Hint);
        return;
    }
    if (!Failed && tag == TagNeutral)
        return;
    img->clear();
    if (Failed) {
        img->setPixmap(klImages::IL_Main_2221(klImages::StatusError));
        img->setToolTip(Hint);
        img->setProperty("Tag", TagError);
    } else {
        img->setPixmap(klImages::IL_Main_2221(klImages::StatusNeutral));
        img->repaint();
        img->setToolTip(QString());
        img->setProperty("Tag", TagNeutral);
    }
}

TklTD* TUF_Main::ActiveTDef() const
{
    // Between a deletion and the list's new choice the index may lie past the end.
    const int active = objTDs->ActiveTD();
    return objTDs->getItems(active <= objTDs->Count() ? active : 0);
}

void TUF_Main::MarkModified()
{
    if (objDF)
        objDF->setModified(true);
    UpdateStatusBar();
}

QDate TUF_Main::DateOfDay(double Day)
{
    return TklDay::OfNumber(Day).Date();
}

double TUF_Main::DayOfDate(const QDate& Date)
{
    return TklDay::OfDate(Date).Serial();
}

void TUF_Main::ShowCutOffDate(double Day)
{
    const QDate date = DateOfDay(Day);
    TS_PD->ShowCutOffDate(date);
    TS_SCO->ShowCutOffDate(date);
}

void TUF_Main::DropTaskLists(bool Worksheets)
{
    TklTD* td = ActiveTDef();
    if (Worksheets)
        td->ResetWSL(1);
    td->ResetFL();
    td->ResetVL();
    objTDs->ResetPreviewDate();
    objTDs->ResetPreviewDSF();
}

void TUF_Main::OpenWorkbook(int File, const QString& Path)
{
    // "Data Source File", "Template File", "Output File".
    constexpr int FileLabelIds[] = {1504, 1509, 1517};
    const QString label = getUIT(FileLabelIds[File]);
    if (objDV->CheckDPFEDlg(label, Path) || objDV->CheckFileExistsDlg(label, Path)
        || (objOCP && objOCP->OCPMissing(label, Path)))
        return;
    // What was read from the workbook may change while it is open.
    if (File == 0)
        DropTaskLists(true);
    else if (File == 1)
        ActiveTDef()->ResetWSL(2);
    ShellOpen(Path);
}
