// The standard message dialog: kinds, buttons and their results, the check
// box, hints, the message id and the layout of the message lines.
#include "tests/support/TestSupport.h"

#include "app/F_StdDlg.h"
#include "app/klImages.h"
#include "app/OBJ_Utils.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Presses a key on the dialog as the user would.
void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

QLabel* KindImage(TUF_StdDlg* dlg, const char* name)
{
    return dlg->findChild<QLabel*>(QString::fromLatin1(name));
}

class StdDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = StdDlg();
        dlg->MsgLines.clear();
    }
    void SetupClose(int kind = dkInformation)
    {
        dlg->SetupDlg1(kind, "MF001", "Close this message.", getUIT(446), mrClose, glClose);
    }
    TUF_StdDlg* dlg = nullptr;
};

TEST_F(StdDlgTest, CreatedOnceOnFirstUse)
{
    EXPECT_EQ(dlg, UF_StdDlg);
    EXPECT_EQ(StdDlg(), dlg);
}

TEST_F(StdDlgTest, EachKindSetsItsCaptionAndOnlyItsImage)
{
    struct Case { int kind; const char* caption; const char* image; };
    const Case cases[] = {
        {dkCritical, " Kelo TOV Vyn: Critical ", "Img_Critical"},
        {dkWarning, " Kelo TOV Vyn: Warning ", "Img_Warning"},
        {dkInformation, " Kelo TOV Vyn: Information ", "Img_Info"},
        {dkQuestion, " Kelo TOV Vyn: Question ", "Img_Question"},
    };
    const char* images[] = {"Img_Critical", "Img_Warning", "Img_Info", "Img_Question"};
    for (const Case& c : cases) {
        SetupClose(c.kind);
        EXPECT_EQ(dlg->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dlg->Kind(), c.kind);
        for (const char* name : images) {
            QLabel* img = KindImage(dlg, name);
            ASSERT_NE(img, nullptr) << name;
            EXPECT_EQ(img->isVisibleTo(dlg), QString::fromLatin1(name) == QString::fromLatin1(c.image))
                << c.caption << " " << name;
            EXPECT_EQ(img->pixmap().size(), QSize(32, 32)) << name;
        }
    }
    // An unknown kind keeps the previous caption and shows no image.
    SetupClose(dkWarning);
    SetupClose(5);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral(" Kelo TOV Vyn: Warning "));
    for (const char* name : images)
        EXPECT_FALSE(KindImage(dlg, name)->isVisibleTo(dlg)) << name;
}

TEST_F(StdDlgTest, EscOnACloseDialogReturnsTheCloseResult)
{
    kltest::ModalRecorder rec;
    rec.answer = [](QDialog* d) {
        d->show();
        PressKey(d, Qt::Key_Escape);
        return d->result();
    };
    // Showing the dialog brings a minimised main window back first.
    int restored = 0;
    kl::SetRestoreMainWindow([&] { ++restored; });
    dlg->MsgLines << "The file was saved.";
    SetupClose(dkInformation);
    EXPECT_EQ(dlg->ShowModal(), mrClose);
    EXPECT_EQ(rec.dialogCount, 1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(restored, 1);
    kl::SetRestoreMainWindow(nullptr);
}

TEST_F(StdDlgTest, ButtonsAnswerTheirModalResults)
{
    // Yes, No, Cancel: each button gives its own result; Esc gives the right one.
    struct Case { const char* press; int expected; };
    const Case cases[] = {{"BBtn_L", mrYes}, {"BBtn_M", mrNo}, {"BBtn_R", mrCancel}, {"Esc", mrCancel}};
    for (const Case& c : cases) {
        kltest::ModalRecorder rec;
        rec.answer = [&](QDialog* d) {
            d->show();
            if (QString::fromLatin1(c.press) == QLatin1String("Esc"))
                PressKey(d, Qt::Key_Escape);
            else
                d->findChild<QPushButton*>(QString::fromLatin1(c.press))->click();
            return d->result();
        };
        dlg->MsgLines << "Save the changes?";
        dlg->SetupDlg3(dkQuestion, "MF002", "Save.", getUIT(451), mrYes, glYes, "Discard.", getUIT(448), mrNo,
                       glNo, "Go back.", getUIT(445), mrCancel, glCancel);
        EXPECT_TRUE(dlg->BBtn_L->isVisibleTo(dlg));
        EXPECT_TRUE(dlg->BBtn_M->isVisibleTo(dlg));
        EXPECT_TRUE(dlg->BBtn_R->isVisibleTo(dlg));
        EXPECT_FALSE(dlg->Pnl_StdDlg_CB->isVisibleTo(dlg));
        EXPECT_EQ(dlg->ShowModal(), c.expected) << c.press;
    }
}

TEST_F(StdDlgTest, SetupsShowOnlyTheirButtonsInTheirOrder)
{
    dlg->SetupDlg2(dkQuestion, "XL001", "", getUIT(450), mrRetry, glRetry, "", getUIT(445), mrCancel, glCancel);
    EXPECT_FALSE(dlg->BBtn_L->isVisibleTo(dlg));
    EXPECT_EQ(dlg->BBtn_M->text(), QStringLiteral("&Retry"));
    EXPECT_EQ(dlg->BBtn_R->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(dlg->BBtn_M->icon().isNull());
    // The right button sits 8 pixels from the panel edge, the middle one 8 left of it.
    EXPECT_EQ(dlg->BBtn_R->x() + dlg->BBtn_R->width() + 8, dlg->Pnl_StdDlg_BBtn->width());
    EXPECT_EQ(dlg->BBtn_M->x() + dlg->BBtn_M->width() + 8, dlg->BBtn_R->x());
    // Buttons are sized from the layout measures: 80 x (13 + 11).
    EXPECT_EQ(dlg->BBtn_R->size(), QSize(80, 24));
    EXPECT_EQ(dlg->Pnl_StdDlg_BBtn->height(), 36);

    SetupClose();
    EXPECT_FALSE(dlg->BBtn_L->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->BBtn_M->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->BBtn_R->isVisibleTo(dlg));
    EXPECT_EQ(dlg->BBtn_R->text(), QStringLiteral("&Close"));
}

TEST_F(StdDlgTest, CheckBoxReportsItsStateAndIsClearedByEverySetup)
{
    auto setup = [this] {
        dlg->MsgLines << "Preview the selected TOV Definition?";
        dlg->SetupDlgCB(dkQuestion, "MF010", getUIT(441), "", false, getUIT(445), mrCancel, glCancel, "Yes.", true, getUIT(451),
                        mrYes, glYes, "No.", true, getUIT(448), mrNo, glNo);
    };
    setup();
    EXPECT_TRUE(dlg->Pnl_StdDlg_CB->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->BBtn_L->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->BBtn_M->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->BBtn_R->isVisibleTo(dlg));
    EXPECT_EQ(dlg->CB_StdDlg->text(), getUIT(441));
    EXPECT_FALSE(dlg->CB_StdDlg->isChecked());
    // The whole caption fits beside the indicator.
    EXPECT_GE(dlg->CB_StdDlg->width(), QFontMetrics(dlg->CB_StdDlg->font()).horizontalAdvance(getUIT(441)));

    {
        kltest::ModalRecorder rec;
        rec.answer = [](QDialog* d) {
            d->show();
            d->findChild<QCheckBox*>("CB_StdDlg")->click();
            d->findChild<QPushButton*>("BBtn_M")->click();
            return d->result();
        };
        EXPECT_EQ(dlg->ShowModal(), mrYes);
    }
    EXPECT_TRUE(dlg->CBChecked());

    // The next set-up clears the box again.
    dlg->MsgLines.clear();
    setup();
    EXPECT_FALSE(dlg->CBChecked());
}

TEST_F(StdDlgTest, GlyphOutsideTheImageListShowsTheIndexBoxAndNoGlyph)
{
    kltest::ModalRecorder rec;
    dlg->SetupDlg1(dkWarning, "MF003", "", getUIT(446), mrClose, klImages::IL_Main_16_Count());
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("UF_StdDlg.SetupBBtn_R")) << rec.plainBoxes[0].text.toStdString();
    EXPECT_TRUE(dlg->BBtn_R->icon().isNull());
    EXPECT_TRUE(dlg->BBtn_R->isVisibleTo(dlg));
}

TEST(StdDlgHint, ShortcutLinesFollowTheHintForTheirGlyphs)
{
    struct Case { int glyph; const char* second; };
    const Case cases[] = {
        {10, "Shortcut: (Esc)"}, {12, "Shortcuts: (Esc), (Alt-C)"}, {13, "Shortcut: (Alt-U)"},
        {27, "Shortcut: (Alt-N)"}, {28, "Shortcut: (Alt-O)"}, {44, "Shortcut: (Alt-R)"},
        {55, "Shortcut: (Alt-Y)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUF_StdDlg::BBtnHint(c.glyph, "Do it."), QStringLiteral("Do it.\n") + QString::fromLatin1(c.second))
            << c.glyph;
    EXPECT_EQ(TUF_StdDlg::BBtnHint(11, "Do it."), QStringLiteral("Do it."));
    EXPECT_EQ(TUF_StdDlg::BBtnHint(-1, "Do it."), QStringLiteral("Do it."));
}

TEST_F(StdDlgTest, MessageIdIsKeptInTheHiddenLabel)
{
    SetupClose();
    EXPECT_EQ(dlg->MsgID(), QStringLiteral("MF001"));
    EXPECT_EQ(dlg->Lbl_MsgID->text(), QStringLiteral(" MF001 "));
    EXPECT_FALSE(dlg->Lbl_MsgID->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->Lbl_MsgID->isEnabled());
    EXPECT_EQ(dlg->BBtn_R->toolTip(), QStringLiteral("Close this message.\nShortcuts: (Esc), (Alt-C)"));
}

TEST_F(StdDlgTest, MessageLinesAreFramedByBlankLines)
{
    struct Case { QStringList msg; QStringList memo; };
    const Case cases[] = {
        {{}, {"", ""}},
        // The whole text is trimmed, then the first line gets its blanks back
        // (" %s " again) and the last keeps none at its end.
        {{"One line."}, {"", " One line. ", ""}},
        {{"First.", "", "Details: disk full"}, {"", " First.  ", "  ", " Details: disk full", ""}},
        // An embedded line break (CR LF or LF) makes two memo lines.
        {{"Line one.\r\nLine two."}, {"", " Line one.  ", " Line two.", ""}},
        {{"Line one.\nLine two."}, {"", " Line one.  ", " Line two.", ""}},
    };
    for (const Case& c : cases) {
        dlg->MsgLines = c.msg;
        SetupClose();
        EXPECT_EQ(dlg->MemoLines(), c.memo) << c.msg.join("|").toStdString();
    }
}

TEST_F(StdDlgTest, LongLinesAreSplitWithinTheMaximumWidth)
{
    const QString longLine = QString("0123456789 abcdefghij ").repeated(40);
    dlg->MsgLines << longLine;
    SetupClose();
    const QFontMetrics fm(dlg->Memo_StdDlg->font());
    const QStringList memo = dlg->MemoLines();
    ASSERT_GT(memo.size(), 4);
    QString joined;
    for (int i = 1; i + 1 < memo.size(); ++i) {
        EXPECT_LE(fm.horizontalAdvance(memo[i].trimmed()), dlg->MaxLineWidth()) << i;
        QString piece = memo[i];
        if (piece.startsWith(' '))
            piece.remove(0, 1);
        // Each piece is framed " %s "; the first one twice (see above).
        for (int k = 0; k < (i == 1 ? 2 : 1); ++k)
            if (piece.endsWith(' '))
                piece.chop(1);
        joined += piece;
    }
    // Nothing is lost: the pieces put together give the line (less its trailing blank).
    EXPECT_EQ(joined.trimmed().toStdString(), longLine.trimmed().toStdString());
    // The dialog stays inside the work area.
    const QRect wa = dlg->screen()->availableGeometry();
    EXPECT_LE(dlg->MinWidth(), wa.width());
    EXPECT_LE(dlg->frameGeometry().right(), wa.right());
    EXPECT_GE(dlg->frameGeometry().left(), wa.left());
}

TEST_F(StdDlgTest, SizeFollowsTheContentAndIsCentred)
{
    SetupClose();
    const int small = dlg->MinHeight();
    // Without lines the memo holds two empty lines.
    const QFontMetrics fm(dlg->Memo_StdDlg->font());
    // Frame (3 + 3), caption (22), the larger of three text lines and the
    // picture, 14, the button panel.
    EXPECT_EQ(small, 6 + 22 + std::max(3 * fm.height(), 32) + 14 + dlg->Pnl_StdDlg_BBtn->height());
    for (int i = 0; i < 10; ++i)
        dlg->MsgLines << QString("Line %1").arg(i);
    SetupClose();
    EXPECT_GE(dlg->MinHeight(), small + 10 * fm.height() - 32);
    EXPECT_FALSE(dlg->MemoScrolls());
    // Centred with the frame the window manager adds (estimated while the
    // window is not on screen: a few pixels at the sides, the caption above).
    const QRect wa = dlg->screen()->availableGeometry();
    const QRect g = dlg->frameGeometry();
    EXPECT_NEAR(g.center().x(), wa.center().x(), 4);
    EXPECT_NEAR(g.center().y(), wa.center().y(), 16);
    // The buttons and the caption need room too.
    EXPECT_GE(dlg->width(), dlg->BBtn_R->width() + 16);
}

TEST_F(StdDlgTest, MoreLinesThanTheWorkAreaMakeTheMemoScroll)
{
    for (int i = 0; i < 300; ++i)
        dlg->MsgLines << QString("Row %1 could not be read.").arg(i);
    SetupClose(dkCritical);
    const QRect wa = dlg->screen()->availableGeometry();
    EXPECT_TRUE(dlg->MemoScrolls());
    EXPECT_EQ(dlg->MinHeight(), wa.height());
    EXPECT_LE(dlg->frameGeometry().height(), wa.height());
    EXPECT_EQ(dlg->Memo_StdDlg->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The next, short message no longer scrolls.
    dlg->MsgLines.clear();
    dlg->MsgLines << "Short.";
    SetupClose();
    EXPECT_FALSE(dlg->MemoScrolls());
}

TEST_F(StdDlgTest, CentreOnWorkAreaPlacesTheWindowInTheMiddle)
{
    SetupClose();
    dlg->move(0, 0);
    dlg->CentreOnWorkArea();
    const QRect wa = dlg->screen()->availableGeometry();
    EXPECT_NEAR(dlg->frameGeometry().center().x(), wa.center().x(), 4);
    EXPECT_NEAR(dlg->frameGeometry().center().y(), wa.center().y(), 16);
}

} // namespace
