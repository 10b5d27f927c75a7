// The main window's file, recent-file and Help commands, its status bar, the
// definition list and the description and about windows, on real widgets
// after the program's own start-up.
#include "ui/F_Main.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/UIL_EN.h"
#include "app/klAD.h"
#include "app/klMRU.h"
#include "app/klUP.h"
#include "app/klUIL.h"
#include "controls/klGrid.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klTD.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/test_F_Main_Support.h"
#include "ui/F_About.h"
#include "ui/F_AddRenameCopy.h"
#include "ui/klStartUp.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class MainFilesTest : public kluitest::MainTest {
protected:
    TUF_Main* m = nullptr;

    void SetUp() override
    {
        StartUp();
        m = UF_Main;
    }

    void TearDown() override
    {
        TUF_Main::SetOpenDocument(nullptr);
        MainTest::TearDown();
    }

    static void SaveAs(const QString& Path) { ASSERT_TRUE(kluitest::SaveDataFileAs(Path)); }

    // Definitions described by Names after the new file's one, shown in the list.
    void AddDefinitions(const QStringList& Names)
    {
        for (const QString& n : Names)
            objTDs->getItems(objTDs->Add())->setDescription(n);
        m->FillDefinitionList();
        m->InitPages();
    }

    QStringList Items() const
    {
        QStringList r;
        for (int i = 0; i < m->LB_TDs->count(); ++i)
            r << m->LB_TDs->item(i)->text();
        return r;
    }
};

// What the standard dialog showed.
struct TShown {
    QString MsgID;
    QStringList Lines;
};

TShown Shown(QDialog* Dlg)
{
    auto* d = qobject_cast<TUF_StdDlg*>(Dlg);
    return d ? TShown{d->MsgID(), d->MsgLines} : TShown{QStringLiteral("<other window>"), {}};
}

// The share of a picture's pixels in exactly Colour.
int Pixels(const QImage& Image, const QColor& Colour)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Image.pixelColor(x, y).rgb() == Colour.rgb();
    return n;
}

} // namespace

TEST_F(MainFilesTest, TheStatusBarFollowsTheDataFileState)
{
    // A new untitled file can only be saved under a new name.
    ASSERT_TRUE(objDF->Untitled());
    EXPECT_EQ(m->SB_Panels[2]->text(), Format(QStringLiteral(" %s %s "), {objDF->getDPFE(), getUIT(1481)}));
    EXPECT_TRUE(m->SB_Panels[2]->text().contains(QStringLiteral("[Read-Only]")));
    EXPECT_EQ(m->SB_Main->toolTip(), m->SB_Panels[2]->text());
    EXPECT_FALSE(m->MI_File_Save->isEnabled());
    EXPECT_FALSE(m->TBtn_File_Save->isEnabled());
    EXPECT_TRUE(m->MI_File_SaveAs->isEnabled());
    EXPECT_TRUE(m->MI_File_Close->isEnabled());

    // Saved under a name: Save is possible, the path stands alone.
    const QString path = store.file("Plain.tovx");
    SaveAs(path);
    m->UpdateStatusBar();
    EXPECT_EQ(m->SB_Panels[2]->text(), QStringLiteral(" %1 ").arg(objDF->getDPFE()));
    EXPECT_TRUE(m->MI_File_Save->isEnabled());
    EXPECT_TRUE(m->TBtn_File_Save->isEnabled());

    // The modified panel is drawn grey until the file changes.
    m->show();
    QCoreApplication::processEvents();
    const QColor normal = m->SB_Panels[0]->palette().color(QPalette::Active, QPalette::WindowText);
    const QColor grey = m->SB_Panels[0]->palette().color(QPalette::Active, QPalette::Dark);
    const QImage clean = m->SB_Panels[0]->grab().toImage();
    EXPECT_GT(Pixels(clean, grey), Pixels(clean, normal));
    objDF->setModified(true);
    m->UpdateStatusBar();
    const QImage dirty = m->SB_Panels[0]->grab().toImage();
    EXPECT_GT(Pixels(dirty, normal), Pixels(clean, normal));
    m->MI_File_Save->trigger();
    EXPECT_FALSE(objDF->Modified());
    const QImage saved = m->SB_Panels[0]->grab().toImage();
    EXPECT_EQ(Pixels(saved, normal), Pixels(clean, normal));
}

TEST_F(MainFilesTest, AfterCloseEverythingThatNeedsAFileIsDisabled)
{
    kltest::ModalRecorder rec;
    rec.answer = [](QDialog*) { return int(mrNo); };
    m->MI_File_Close->trigger();
    ASSERT_TRUE(objDF->NoDataFile());
    EXPECT_TRUE(m->SB_Panels[2]->text().isEmpty());
    for (QAction* a : {m->MI_File_Save, m->MI_File_SaveAs, m->MI_File_Close})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(m->TBtn_File_Save->isEnabled());
    EXPECT_EQ(m->LB_TDs->count(), 0);
    EXPECT_FALSE(m->LB_TDs->isEnabled());
    for (QPushButton* b : {m->BBtn_TDs_Add, m->BBtn_TDs_Rename, m->BBtn_TDs_Copy, m->BBtn_TDs_Delete,
                           m->BBtn_TDs_MoveUp, m->BBtn_TDs_MoveDown, m->BBtn_Validate, m->BBtn_Preview,
                           m->BBtn_Process})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // New, Open and Exit stay.
    for (QAction* a : {m->MI_File_New, m->MI_File_Open, m->MI_File_Exit})
        EXPECT_TRUE(a->isEnabled());

    // New brings one definition back, selected and active.
    m->MI_File_New->trigger();
    EXPECT_EQ(Items(), QStringList{QStringLiteral(" %1 ").arg(objTDs->getItems(1)->getDescription())});
    EXPECT_EQ(m->LB_TDs->currentRow(), 0);
    EXPECT_EQ(objTDs->ActiveTD(), 1);
    EXPECT_TRUE(m->BBtn_TDs_Add->isEnabled());
}

TEST_F(MainFilesTest, HelpOpensEachDocumentTheBuildMade)
{
    QStringList opened;
    TUF_Main::SetOpenDocument([&](const QString& Path, const QString&) {
        opened << Path;
        return true;
    });
    // The program's own documents sit beside the program in the build tree.
    const QString dir = QStringLiteral(KL_BUILD_DIR "/");
    objAD->Tutorial_DPFE = dir + QStringLiteral("Tutorial/") + objAD->Tutorial_FE;
    objAD->UserManual_DPFE = dir + QStringLiteral("User_Manual/") + objAD->UserManual_FE;
    objAD->WhitePaper_DPFE = dir + QStringLiteral("White_Paper/") + objAD->WhitePaper_FE;
    const QStringList docs{objAD->Tutorial_DPFE, objAD->UserManual_DPFE, objAD->WhitePaper_DPFE};
    for (const QString& d : docs) {
        QFile f(d);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << d.toStdString();
        EXPECT_TRUE(f.read(5) == "%PDF-") << d.toStdString();
        // A few pages each, not a stub.
        EXPECT_GT(f.size(), 20000) << d.toStdString();
    }
    m->MI_Help_Tutorial->trigger();
    m->MI_Help_UserManual->trigger();
    m->MI_Help_WhitePaper->trigger();
    EXPECT_EQ(opened, docs);
}

TEST_F(MainFilesTest, AMissingHelpDocumentIsReportedWithItsOwnMessage)
{
    bool viewer = false;
    TUF_Main::SetOpenDocument([&](const QString&, const QString&) { return viewer = true; });
    const QString gone = store.file("none/Gone.pdf");
    objAD->Tutorial_DPFE = objAD->UserManual_DPFE = objAD->WhitePaper_DPFE = gone;
    std::vector<TShown> shown;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        shown.push_back(Shown(d));
        return int(mrClose);
    };
    m->MI_Help_Tutorial->trigger();
    m->MI_Help_UserManual->trigger();
    m->MI_Help_WhitePaper->trigger();
    EXPECT_FALSE(viewer);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].MsgID, QStringLiteral("MF013"));
    EXPECT_EQ(shown[0].Lines, (QStringList{"Unable to find the following Kelo TOV Vyn Tutorial File.", "", gone, "",
                                           "It may have been deleted, moved, renamed, or is no longer accessible.", "",
                                           "Please re-install Kelo TOV Vyn to resolve this issue."}));
    EXPECT_EQ(shown[1].MsgID, QStringLiteral("MF026"));
    EXPECT_EQ(shown[2].MsgID, QStringLiteral("MF027"));
    EXPECT_EQ(shown[2].Lines.first(), QStringLiteral("Unable to find the following White Paper PDF File."));
}

TEST_F(MainFilesTest, PurgeAndResetReportWhatTheyRemoved)
{
    const QString kept = store.file("Kept.tovx");
    SaveAs(kept);
    objMRUs->MoveToTop(store.file("GoneA.tovx"));
    objMRUs->MoveToTop(store.file("GoneB.tovx"));
    objMRUs->MoveToTop(kept);
    objMRUs->UpdateMenus();
    std::vector<TShown> shown;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        shown.push_back(Shown(d));
        return int(shown.size() == 1 ? mrYes : mrClose);
    };
    m->MI_MRU_Purge->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].MsgID, QStringLiteral("MF001"));
    EXPECT_EQ(shown[1].MsgID, QStringLiteral("MF004"));
    ASSERT_EQ(shown[1].Lines.size(), 4);
    EXPECT_EQ(shown[1].Lines[0], QStringLiteral("2 entries were purged from the Most Recently Used Data File List."));
    EXPECT_TRUE(shown[1].Lines[2].startsWith(QStringLiteral("Not Found: ")));
    EXPECT_TRUE(shown[1].Lines[3].startsWith(QStringLiteral("Not Found: ")));
    EXPECT_EQ(objMRUs->getItems(1)->DPFE(), kept);

    // Reset counts the one left; a second reset (the menu entry is disabled
    // then) finds none.
    shown.clear();
    m->MI_MRU_Reset->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].MsgID, QStringLiteral("MF005"));
    EXPECT_EQ(shown[1].MsgID, QStringLiteral("MF007"));
    EXPECT_FALSE(m->MI_MRU_Reset->isEnabled());
    shown.clear();
    m->MI_MRU_ResetClick();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].MsgID, QStringLiteral("MF006"));
    EXPECT_EQ(shown[1].Lines,
              QStringList{QStringLiteral("No entries in the Most Recently Used Data File List were deleted.")});

    // No at the question changes nothing.
    objMRUs->MoveToTop(store.file("GoneC.tovx"));
    objMRUs->UpdateMenus();
    shown.clear();
    rec.answer = [&](QDialog* d) {
        shown.push_back(Shown(d));
        return int(mrNo);
    };
    m->MI_MRU_Purge->trigger();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(objMRUs->getItems(1)->DPFE(), store.file("GoneC.tovx"));
}

TEST_F(MainFilesTest, ARecentFileThatIsGoneIsReportedAndKept)
{
    const QString gone = store.file("Gone.tovx");
    objMRUs->MoveToTop(gone);
    objMRUs->UpdateMenus();
    std::vector<TShown> shown;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        shown.push_back(Shown(d));
        return int(mrClose);
    };
    m->MI_File_MRU[1]->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].MsgID, QStringLiteral("UDV001"));
    EXPECT_EQ(objMRUs->getItems(1)->DPFE(), gone);
    EXPECT_TRUE(objDF->Untitled());
}

TEST_F(MainFilesTest, ADescriptionDifferingOnlyInCaseIsRefused)
{
    AddDefinitions({QStringLiteral("Main Works")});
    const int before = objTDs->Count();
    std::vector<TShown> shown;
    bool iconError = false, buttonEnabled = false;
    QString iconHint;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        if (d != UF_AddRenameCopy) {
            shown.push_back(Shown(d));
            return int(mrClose);
        }
        TUF_AddRenameCopy* f = UF_AddRenameCopy;
        f->TB_Description->setText(QStringLiteral("  MAIN works "));
        iconError = f->Img_Description->property("Tag").toInt() == 1;
        iconHint = f->Img_Description->toolTip();
        buttonEnabled = f->BBtn_AddRenameCopy->isEnabled();
        f->BBtn_AddRenameCopy->click();
        // The window stays open with the trimmed text selected.
        EXPECT_FALSE(f->result() == mrOk);
        EXPECT_EQ(f->TB_Description->text(), QStringLiteral("MAIN works"));
        EXPECT_EQ(f->TB_Description->selectedText(), QStringLiteral("MAIN works"));
        return int(mrCancel);
    };
    m->BBtn_TDs_Add->click();
    EXPECT_TRUE(iconError);
    EXPECT_EQ(iconHint, QStringLiteral("An TOV Definition with this description already exists."));
    EXPECT_TRUE(buttonEnabled);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].MsgID, QStringLiteral("ARF001"));
    EXPECT_EQ(shown[0].Lines, (QStringList{"Unable to add the TOV Definition.", "",
                                           "An TOV Definition with this description already exists.", "",
                                           "Main Works"}));
    EXPECT_EQ(objTDs->Count(), before);
    EXPECT_EQ(m->LB_TDs->count(), before);
}

TEST_F(MainFilesTest, RenamingToTheOwnDescriptionInAnotherCaseIsAccepted)
{
    AddDefinitions({QStringLiteral("Main Works"), QStringLiteral("Civil")});
    m->LB_TDs->setCurrentRow(1);
    ASSERT_EQ(objTDs->ActiveTD(), 2);
    objDF->setModified(false);
    int others = 0;
    QString proposed;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        if (d != UF_AddRenameCopy) {
            ++others;
            return int(mrClose);
        }
        TUF_AddRenameCopy* f = UF_AddRenameCopy;
        proposed = f->TB_Description->text();
        f->TB_Description->setText(QStringLiteral("MAIN WORKS"));
        EXPECT_EQ(f->Img_Description->property("Tag").toInt(), 2);
        return f->AcceptDescription() ? int(mrOk) : int(mrCancel);
    };
    // F2 in the list renames the selected definition.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(m->LB_TDs, &f2);
    EXPECT_EQ(proposed, QStringLiteral("Main Works"));
    EXPECT_EQ(others, 0);
    EXPECT_EQ(objTDs->getItems(2)->getDescription(), QStringLiteral("MAIN WORKS"));
    EXPECT_EQ(m->LB_TDs->item(1)->text(), QStringLiteral(" MAIN WORKS "));
    EXPECT_TRUE(objDF->Modified());

    // Cancel changes nothing and marks nothing.
    objDF->setModified(false);
    rec.answer = [](QDialog*) { return int(mrCancel); };
    m->BBtn_TDs_Rename->click();
    EXPECT_EQ(objTDs->getItems(2)->getDescription(), QStringLiteral("MAIN WORKS"));
    EXPECT_FALSE(objDF->Modified());
}

TEST_F(MainFilesTest, TheDescriptionWindowRefusesKeysAtItsLimitWithABalloon)
{
    TUF_AddRenameCopy* f = UF_AddRenameCopy;
    f->show();
    f->TB_Description->setText(QString(255, QLatin1Char('x')));
    f->TB_Description->selectAll();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(f->TB_Description, &a);
    EXPECT_EQ(f->TB_Description->text().size(), 255);
    EXPECT_EQ(f->BalloonText(), QStringLiteral("The maximum length for this Field is 255 characters."));
    QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(f->TB_Description, &bs);
    EXPECT_TRUE(f->BalloonText().isEmpty());
    EXPECT_LT(f->TB_Description->text().size(), 255);

    // Blanks only: the button is disabled and Enter does nothing.
    f->TB_Description->setText(QStringLiteral("   "));
    EXPECT_FALSE(f->BBtn_AddRenameCopy->isEnabled());
    EXPECT_EQ(f->Img_Description->toolTip(), QStringLiteral("The TOV Definition Description is undefined."));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f->TB_Description, &enter);
    EXPECT_TRUE(f->isVisible());
    f->hide();
}

TEST_F(MainFilesTest, AddAndCopyStopAt255DefinitionsAndDeleteFreesRoom)
{
    QStringList names;
    for (int i = 2; i <= 255; ++i)
        names << QStringLiteral("TD %1").arg(i);
    AddDefinitions(names);
    ASSERT_EQ(m->LB_TDs->count(), 255);
    EXPECT_FALSE(m->BBtn_TDs_Add->isEnabled());
    EXPECT_FALSE(m->BBtn_TDs_Copy->isEnabled());
    EXPECT_TRUE(m->BBtn_TDs_Rename->isEnabled());
    EXPECT_TRUE(m->BBtn_TDs_Delete->isEnabled());

    // Deleting the last one makes the new last one active.
    m->LB_TDs->setCurrentRow(254);
    std::vector<TShown> shown;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        shown.push_back(Shown(d));
        return int(mrYes);
    };
    m->BBtn_TDs_Delete->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].MsgID, QStringLiteral("MF010"));
    EXPECT_EQ(shown[0].Lines.last(), QStringLiteral("TD 255"));
    EXPECT_EQ(objTDs->Count(), 254);
    EXPECT_EQ(objTDs->ActiveTD(), 254);
    EXPECT_EQ(m->LB_TDs->currentRow(), 253);
    EXPECT_TRUE(m->BBtn_TDs_Add->isEnabled());
    EXPECT_TRUE(m->BBtn_TDs_Copy->isEnabled());
    EXPECT_FALSE(m->BBtn_TDs_MoveDown->isEnabled());
    EXPECT_TRUE(objDF->Modified());
}

TEST_F(MainFilesTest, DeletingTheOnlyDefinitionDisablesThePagesButNotAdd)
{
    kltest::ModalRecorder rec;
    rec.answer = [](QDialog*) { return int(mrYes); };
    m->BBtn_TDs_Delete->click();
    EXPECT_EQ(objTDs->Count(), 0);
    EXPECT_EQ(objTDs->ActiveTD(), 0);
    EXPECT_FALSE(m->BBtn_Process->isEnabled());
    EXPECT_FALSE(m->LB_TDs->isEnabled());
    EXPECT_TRUE(m->BBtn_TDs_Add->isEnabled());

    // F2 in the empty list opens nothing.
    const int before = rec.dialogCount;
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(m->LB_TDs, &f2);
    EXPECT_EQ(rec.dialogCount, before);

    // Add into the empty list: the proposed text confirmed unchanged.
    rec.answer = [](QDialog* d) {
        if (d == UF_AddRenameCopy && UF_AddRenameCopy->AcceptDescription())
            return int(mrOk);
        return int(mrCancel);
    };
    m->BBtn_TDs_Add->click();
    ASSERT_EQ(objTDs->Count(), 1);
    EXPECT_EQ(objTDs->getItems(1)->getDescription(), QStringLiteral("Enter Description Here..."));
    EXPECT_EQ(objTDs->ActiveTD(), 1);
    EXPECT_TRUE(m->BBtn_Process->isEnabled());
    EXPECT_TRUE(m->LB_TDs->isEnabled());
}

TEST_F(MainFilesTest, CopyGoesToTheEndWithItsDescriptionCutTo255)
{
    const QString longName(250, QLatin1Char('d'));
    objTDs->getItems(1)->setDescription(longName);
    AddDefinitions({QStringLiteral("Other")});
    m->LB_TDs->setCurrentRow(0);
    QString proposed;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        if (d != UF_AddRenameCopy)
            return int(mrClose);
        EXPECT_TRUE(objAD->CopyMode);
        EXPECT_FALSE(objAD->AddMode || objAD->RenameMode);
        proposed = UF_AddRenameCopy->TB_Description->text();
        return UF_AddRenameCopy->AcceptDescription() ? int(mrOk) : int(mrCancel);
    };
    m->BBtn_TDs_Copy->click();
    EXPECT_EQ(proposed, (QStringLiteral("Copy of ") + longName).left(255));
    ASSERT_EQ(objTDs->Count(), 3);
    EXPECT_EQ(objTDs->ActiveTD(), 3);
    EXPECT_EQ(m->LB_TDs->currentRow(), 2);
    EXPECT_EQ(objTDs->getItems(3)->getDescription(), proposed);
}

TEST_F(MainFilesTest, MovingADefinitionKeepsItSelectedAndActive)
{
    AddDefinitions({QStringLiteral("Second"), QStringLiteral("Third")});
    const QString first = objTDs->getItems(1)->getDescription();
    m->LB_TDs->setCurrentRow(1);
    objDF->setModified(false);
    m->BBtn_TDs_MoveUp->click();
    EXPECT_EQ(objTDs->getItems(1)->getDescription(), QStringLiteral("Second"));
    EXPECT_EQ(objTDs->getItems(2)->getDescription(), first);
    EXPECT_EQ(Items().first(), QStringLiteral(" Second "));
    EXPECT_EQ(m->LB_TDs->currentRow(), 0);
    EXPECT_EQ(objTDs->ActiveTD(), 1);
    EXPECT_FALSE(m->BBtn_TDs_MoveUp->isEnabled());
    EXPECT_TRUE(m->BBtn_TDs_MoveDown->isEnabled());
    EXPECT_TRUE(objDF->Modified());

    m->BBtn_TDs_MoveDown->click();
    m->BBtn_TDs_MoveDown->click();
    EXPECT_EQ(objTDs->getItems(3)->getDescription(), QStringLiteral("Second"));
    EXPECT_EQ(Items().last(), QStringLiteral(" Second "));
    EXPECT_EQ(objTDs->ActiveTD(), 3);
    EXPECT_FALSE(m->BBtn_TDs_MoveDown->isEnabled());
}

TEST_F(MainFilesTest, SelectingADefinitionMakesItActiveWithoutMarkingTheFile)
{
    AddDefinitions({QStringLiteral("Second")});
    objDF->setModified(false);
    objTDs->setPreviewDateLoaded(true);
    m->LB_TDs->setCurrentRow(1);
    EXPECT_EQ(objTDs->ActiveTD(), 2);
    EXPECT_FALSE(objTDs->PreviewDateLoaded());
    EXPECT_FALSE(objDF->Modified());
    EXPECT_TRUE(m->BBtn_TDs_MoveUp->isEnabled());
    EXPECT_FALSE(m->BBtn_TDs_MoveDown->isEnabled());
}

TEST_F(MainFilesTest, TheAboutWindowShowsItsFourRowsAndTheLogo)
{
    kltest::ModalRecorder rec;
    bool busy = false;
    rec.answer = [&](QDialog* d) {
        busy = m->blnBusy;
        EXPECT_EQ(d, UF_About);
        return int(mrClose);
    };
    m->MI_Help_About->trigger();
    EXPECT_TRUE(busy);
    EXPECT_FALSE(m->blnBusy);
    TUF_About* a = UF_About;
    a->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->windowTitle(), QStringLiteral(" Kelo TOV Vyn: About "));
    const QStringList gutters{" Application ", " Version ", " Excel Version ", " Office Compatibility Pack "};
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(a->SG_About->getGutterCellText(r), gutters[r - 1]);
    EXPECT_EQ(a->SG_About->getCells(1, 1), QStringLiteral(" Kelo TOV Vyn: Tovmaker "));
    EXPECT_EQ(a->SG_About->getCells(1, 2), QStringLiteral(" %1 ").arg(objAD->getVersion()));
    EXPECT_FALSE(a->SG_About->getCells(1, 3).trimmed().isEmpty());
    EXPECT_FALSE(a->Img_UV->pixmap().isNull());
    // Every row and the button panel fit.
    EXPECT_GE(a->height(), a->SG_About->TotalHeight() + a->Pnl_About_BBtn->height());
    EXPECT_LE(a->Img_UV->x() + a->Img_UV->width(), a->BBtn_Close->x());
    a->hide();
}

TEST_F(MainFilesTest, OptionsApplyOnlyWhenClosedAndHintsFollowTheSwitch)
{
    const Qt::ToolButtonStyle before = m->TBar_Main->toolButtonStyle();
    objUP->setShowToolBarCaptions(before != Qt::ToolButtonTextBesideIcon);
    kltest::ModalRecorder rec;
    rec.answer = [](QDialog*) { return int(mrCancel); };
    m->MI_Tools_Options->trigger();
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_EQ(m->TBar_Main->toolButtonStyle(), before);
    rec.answer = [](QDialog*) { return int(mrOk); };
    m->MI_Tools_Options->trigger();
    EXPECT_NE(m->TBar_Main->toolButtonStyle(), before);

    // With Show Hints off a control's hint event is dropped; on, it is not.
    QWidget* w = m->BBtn_TDs_Add;
    ASSERT_FALSE(w->toolTip().isEmpty());
    m->show();
    const auto hintTaken = [&] {
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &e);
        return QToolTip::text() == w->toolTip();
    };
    m->TBtn_ShowHints->setChecked(false);
    m->TBtn_ShowHints->click();
    ASSERT_TRUE(objUP->ShowHints());
    m->TBtn_ShowHints->click();
    EXPECT_FALSE(objUP->ShowHints());
    EXPECT_FALSE(hintTaken());
    m->TBtn_ShowHints->click();
    EXPECT_TRUE(objUP->ShowHints());
    EXPECT_TRUE(hintTaken());
}

TEST_F(MainFilesTest, TheToolBarShowsItsCaptionsAsTheOptionSays)
{
    m->show();
    QCoreApplication::processEvents();
    const std::pair<QToolButton*, int> buttons[] = {
        {m->TBtn_File_New, 39},  {m->TBtn_File_Open, 40}, {m->TBtn_File_Save, 41}, {m->TBtn_Edit_Cut, 42},
        {m->TBtn_Edit_Copy, 43}, {m->TBtn_Edit_Paste, 44}, {m->TBtn_Edit_Undo, 45}, {m->TBtn_ShowHints, 46},
    };
    const auto check = [&](bool Captions) {
        for (const auto& [b, id] : buttons) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->toolButtonStyle(), Captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            EXPECT_EQ(b->text().toStdString(), (" " + getUIT(id) + " ").toStdString());
            const int textW = b->fontMetrics().horizontalAdvance(getUIT(id));
            if (Captions)
                EXPECT_GT(b->width(), 16 + textW) << "the caption is drawn beside the glyph";
            else
                EXPECT_LT(b->width(), 16 + textW);
        }
    };
    ASSERT_TRUE(objUP->ShowToolBarCaptions()) << "the option's default";
    check(true);
    // An edit action that changes state leaves its button's caption and hint alone.
    m->EditCut->setEnabled(!m->EditCut->isEnabled());
    EXPECT_EQ(m->TBtn_Edit_Cut->isEnabled(), m->EditCut->isEnabled());
    EXPECT_EQ(m->TBtn_Edit_Cut->toolTip().toStdString(), (getUIT(1727) + "\r\n" + getUIT(1728)).toStdString());

    kltest::ModalRecorder rec;
    rec.answer = [](QDialog*) { return int(mrOk); };
    for (bool captions : {false, true}) {
        objUP->setShowToolBarCaptions(captions);
        m->MI_Tools_Options->trigger();
        QCoreApplication::processEvents();
        check(captions);
    }
}

TEST_F(MainFilesTest, TheDefinitionButtonsShareTheListWidthAndTheListStopsAtOneAndAHalfItsMinimum)
{
    m->show();
    QCoreApplication::processEvents();
    const int min = m->Pnl_TDs->minimumWidth();
    for (int want : {min + min / 4, min * 2}) {
        SCOPED_TRACE(want);
        m->Spl_Main->setSizes({want, m->Spl_Main->width() - want});
        QCoreApplication::processEvents();
        EXPECT_LE(m->Pnl_TDs->width(), min * 3 / 2);
        EXPECT_EQ(m->BBtn_TDs_Add->width() + m->BBtn_TDs_Delete->width(), m->Pnl_TDs->width());
        for (QPushButton* b : {m->BBtn_TDs_Rename, m->BBtn_TDs_Copy})
            EXPECT_EQ(b->width(), m->BBtn_TDs_Add->width());
        for (QPushButton* b : {m->BBtn_TDs_MoveUp, m->BBtn_TDs_MoveDown}) {
            EXPECT_EQ(b->width(), m->BBtn_TDs_Delete->width());
            EXPECT_EQ(b->x(), m->BBtn_TDs_Add->width());
        }
        EXPECT_EQ(m->HC_TDs->sectionSize(0), m->HC_TDs->width());
    }
}
