// The dialogs belong to the window they are opened from, on a desktop whose
// window manager keeps a dialog with the window it belongs to: every dialog
// the main window opens is transient for the main window, and one opened from
// a dialog over it is transient for that dialog.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "engine/klProcess_UI.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "ui/F_About.h"
#include "ui/F_AddRenameCopy.h"
#include "ui/F_BrowseFile.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_CfgErr.h"
#include "ui/F_CreateTF.h"
#include "ui/F_DFVErr.h"
#include "ui/F_Options.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"
#include "ui/klBrowseWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <utility>

namespace {

// The window id as xprop writes it.
QString XId(const QWidget* W)
{
    return QStringLiteral("0x%1").arg(W->winId(), 0, 16);
}

class DialogOwnerTest : public kluitest::MainTest {
protected:
    // What was seen of each dialog the program ran while it ran: the window
    // it is transient for, as xprop shows it ("" when it was never framed),
    // and its own window (a window may get a new one each time it opens).
    std::map<std::string, QString> transientFor;
    std::map<std::string, QString> ownId;
    kltest::ModalRecorder rec;
    // Run while a dialog is shown, before it is closed.
    std::function<void(QDialog*)> whileShown;

    void SetUp() override
    {
        MainTest::SetUp();
        StartUp();
        UF_Main->LeaveBusy();
        ASSERT_TRUE(kldesk::ShowFramed(UF_Main));
        // Each dialog runs as the program runs it, is looked at once framed
        // and is then closed.
        rec.answer = [this](QDialog* d) {
            QTimer::singleShot(0, d, [this, d] {
                QString seen;
                if (kldesk::ShowFramed(d))
                    seen = kldesk::WindowProperty(d, QStringLiteral("WM_TRANSIENT_FOR"));
                transientFor[Name(d)] = seen;
                ownId[Name(d)] = XId(d);
                if (whileShown)
                    std::exchange(whileShown, nullptr)(d);
                d->reject();
            });
            return d->exec();
        };
    }

    static std::string Name(const QWidget* W)
    {
        if (qobject_cast<const QFileDialog*>(W))
            return "file dialog";
        return W->objectName().toStdString();
    }

    // Expects that Dialog was transient for the window Owner, whose id is OwnerId.
    void ExpectTransientFor(const std::string& Dialog, const std::string& Owner, const QString& OwnerId)
    {
        ASSERT_TRUE(transientFor.count(Dialog)) << Dialog << " was not shown";
        EXPECT_TRUE(!OwnerId.isEmpty() && transientFor[Dialog].endsWith(OwnerId))
            << Dialog << ": " << transientFor[Dialog].toStdString() << ", wanted " << OwnerId.toStdString() << " ("
            << Owner << ")";
    }
    void ExpectTransientForMain(const std::string& Dialog) { ExpectTransientFor(Dialog, "UF_Main", XId(UF_Main)); }
};

TEST_F(DialogOwnerTest, EveryDialogTheMainWindowOpensBelongsToIt)
{
    TklTD* td = objTDs->getItems(objTDs->ActiveTD());
    struct TOpen {
        const char* Dialog;
        std::function<void()> Open;
    };
    const TOpen opens[] = {
        {"UF_Options", [] { UF_Main->MI_Tools_Options->trigger(); }},
        {"UF_CreateTF", [] { UF_Main->MI_Tools_CreateTF->trigger(); }},
        {"UF_About", [] { UF_Main->MI_Help_About->trigger(); }},
        {"UF_AddRenameCopy", [] { UF_AddRenameCopy->ShowModal(); }},
        {"UF_StdDlg", [] { ShowClose(dkInformation, QStringLiteral("MF006"), {getUIT(2275)}, 2070); }},
        {"UF_CfgErr",
         [] {
             objDV->ClearCfgErr();
             objDV->AddCfgErr("S Curve Files", "Data Source File", "The Data Source File cannot be found.",
                              "/data/tasks.xlsx", 1, 1504, 0);
             UF_CfgErr->FillList({QStringLiteral("1")}, 0);
             UF_CfgErr->RefreshList();
             UF_CfgErr->ShowModal();
         }},
        {"UF_DFVErr",
         [] {
             objDV->ClearDFVErr();
             objDV->AddDFVErr(1, "Project Name", "The Project Name was too long and has been cut.");
             UF_DFVErr->FillList(1);
             UF_DFVErr->RefreshList();
             UF_DFVErr->ShowModal();
         }},
        {"UF_BrowseFile",
         [] {
             objDF->ResetFL();
             objDF->setFL_Count(2);
             objDF->setDFL_DPFE(1, QStringLiteral("/data/one.tovx"));
             objDF->setDFL_DPFE(2, QStringLiteral("/data/two.tovx"));
             UF_BrowseFile->Setup();
             UF_BrowseFile->ShowModal();
         }},
        {"UF_BrowseWS",
         [td] {
             UF_Main->GoToPage(TUF_Main::pgSCF);
             QLineEdit* box = UF_Main->LineEdit("TB_SCF_DSF_TaskWS");
             auto* button = UF_Main->findChild<QPushButton*>("BBtn_SCF_DSF_TaskWS_Browse");
             td->setWSL_Count(1, 2);
             td->setWSL_WS(1, 1, "Tasks");
             td->setWSL_WS(1, 2, "Resources");
             td->setWSL_Loaded(1, true);
             UF_BrowseWS->Setup("Data Source File", "Task Worksheet", 1, BrowseAnchor(box, button));
             UF_BrowseWS->ShowModal();
         }},
        {"UF_PreviewDSF",
         [] {
             TklDSFPreviewData d;
             d.DSF = " /data/tasks.xlsx ";
             d.Cols = {{{}, clBtnText, haLeft, {}}, {{}, clBtnText, haLeft, {}}, {" Area ", clBlue, haLeft, {}}};
             d.Rows.resize(2);
             for (auto& c : d.Cols)
                 c.Cells.assign(2, QStringLiteral(" A "));
             objProcess->WindowsUI().FillDSFPreview(d);
             UF_PreviewDSF->ShowModal();
         }},
        {"UF_PreviewDate", [] { UF_PreviewDate->ShowModal(); }},
        {"UF_Summary", [] { UF_Summary->ShowModal(); }},
        // The workbook pickers of the S Curve Files tab.
        {"file dialog",
         [] {
             UF_Main->GoToPage(TUF_Main::pgSCF);
             UF_Main->findChild<QPushButton*>("BBtn_SCF_DSF_DrivePathFilenameExtn_Browse")->click();
         }},
    };
    for (const TOpen& o : opens) {
        SCOPED_TRACE(o.Dialog);
        o.Open();
        ExpectTransientForMain(o.Dialog);
    }

    // The progress window of a run stands over the main window without holding it.
    TUF_Progress* progress = Progress();
    ASSERT_TRUE(kldesk::ShowFramed(progress));
    EXPECT_TRUE(kldesk::WindowProperty(progress, QStringLiteral("WM_TRANSIENT_FOR")).endsWith(XId(UF_Main)))
        << kldesk::WindowProperty(progress, QStringLiteral("WM_TRANSIENT_FOR")).toStdString();
    progress->hide();
}

// A message opened from a dialog over the main window belongs to that dialog
// (the window manager keeps it above the dialog that waits for it), and the
// same message opened from the main window afterwards belongs to the main
// window again.
TEST_F(DialogOwnerTest, AMessageBelongsToTheDialogItIsOpenedFrom)
{
    whileShown = [](QDialog*) { ShowClose(dkInformation, QStringLiteral("MF006"), {getUIT(2275)}, 2070); };
    UF_Main->MI_Tools_Options->trigger();
    ExpectTransientFor("UF_StdDlg", "UF_Options", ownId["UF_Options"]);
    ExpectTransientForMain("UF_Options");

    transientFor.clear();
    ShowClose(dkInformation, QStringLiteral("MF006"), {getUIT(2275)}, 2070);
    ExpectTransientForMain("UF_StdDlg");
}

} // namespace
