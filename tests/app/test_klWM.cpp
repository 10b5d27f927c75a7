// Window placements: first start, loading and validating stored values,
// restoring a window fitted to the work area, storing it (also maximized and
// minimized), the reset, and failures of the settings store.
#include "tests/support/TestSupport.h"

#include "app/REG_Utils.h"
#include "app/klWM.h"
#include "app/klWindowFrame.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString Key = QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\WMs");

QString SlotKey(int n)
{
    return Key + "\\WM_" + QString::number(n);
}

using kltest::ScopedEnv;

class WMTest : public ::testing::Test {
protected:
    kltest::TempDir store;
    ScopedEnv env{"KL_SETTINGS_DIR", store.path()};

    void TearDown() override { SetWMWorkAreaOverride(QRect()); }

    // The start-up sequence.
    void StartUp(TklWMs& wms)
    {
        for (int i = 0; i < 9; ++i)
            wms.Add();
        wms.Load();
        wms.Validate();
        wms.Save();
    }
};

TEST_F(WMTest, FirstStartWritesEverySlotWithItsInitialValues)
{
    TklWMs wms;
    StartUp(wms);
    ASSERT_EQ(wms.Count(), 9);
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const QString k = SlotKey(n);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "Left", 7), -1);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "Top", 7), -1);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "Height", 7), -1);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "Width", 7), -1);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "WindowSize", 7), 0);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "SplitterLeft", 7), -1);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, k, "FormPositionReset", 7), 0);
    }
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, SlotKey(10), "Left"));
}

TEST_F(WMTest, StoredValuesAreLoadedAndValidated)
{
    struct Case { const char* name; int stored; int loaded; };
    const Case cases[] = {
        {"Left", 40, 40},         {"Left", -1, -1},        {"Left", -50, -1},
        {"Top", 0, 0},            {"Top", -2, -1},
        {"Height", 500, 500},     {"Height", -9, -1},
        {"Width", -7, -1},        {"Width", 5000, 5000},
        {"SplitterLeft", 180, 180}, {"SplitterLeft", -3, -1},
        {"WindowSize", 1, 1},     {"WindowSize", 5, 0},    {"WindowSize", -1, 0},
        {"FormPositionReset", 1, 1}, {"FormPositionReset", 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.name).arg(c.stored).toStdString());
        RegWriteInteger(HKEY_CURRENT_USER, SlotKey(4), c.name, c.stored);
        TklWMs wms;
        StartUp(wms);
        const TklWM* wm = wms.getItems(4);
        const QString n = c.name;
        const int got = n == "Left" ? wm->Left() : n == "Top" ? wm->Top() : n == "Height" ? wm->Height()
                      : n == "Width" ? wm->Width() : n == "SplitterLeft" ? wm->SplitterLeft()
                      : n == "WindowSize" ? wm->WindowSize() : int(wm->FormPositionReset());
        EXPECT_EQ(got, c.loaded);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(4), c.name, 99), c.loaded);
    }
}

TEST_F(WMTest, ValueOfWrongTypeTakesItsDefaultAndTheOthersAreKept)
{
    RegWriteInteger(HKEY_CURRENT_USER, SlotKey(3), "Left", 10);
    RegWriteString(HKEY_CURRENT_USER, SlotKey(3), "Width", "640");
    RegWriteInteger(HKEY_CURRENT_USER, SlotKey(3), "Height", 300);
    RegWriteInteger(HKEY_CURRENT_USER, SlotKey(3), "WindowSize", 1);
    RegWriteInteger(HKEY_CURRENT_USER, SlotKey(8), "Left", 77);

    kltest::ModalRecorder rec;
    TklWMs wms;
    StartUp(wms);
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    const QStringList lines = rec.plainBoxes[0].text.split("\n\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], " Unable to read from the Windows Registry. ");
    EXPECT_EQ(lines[1], " Administrator Rights may be required. ");
    EXPECT_TRUE(lines[2].startsWith(" Details: ")) << lines[2].toStdString();

    EXPECT_EQ(wms.getItems(3)->Width(), -1);
    EXPECT_EQ(wms.getItems(3)->Left(), 10);
    EXPECT_EQ(wms.getItems(3)->Height(), 300);
    EXPECT_EQ(wms.getItems(3)->WindowSize(), 1);
    EXPECT_EQ(wms.getItems(8)->Left(), 77);
    // The write-back repairs the bad value and keeps the others.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(3), "Width", 0), -1);
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(3), "Left", 0), 10);
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(3), "Height", 0), 300);
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(3), "WindowSize", 0), 1);
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(8), "Left", 0), 77);
}

TEST_F(WMTest, FailingWriteShowsOneWriteBox)
{
    TklWMs wms;
    for (int i = 0; i < 9; ++i)
        wms.Add();
    ScopedEnv bad("KL_SETTINGS_DIR", kltest::UncreatableFolder(store));
    kltest::ModalRecorder rec;
    wms.Save();
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.startsWith(" Unable to write to the Windows Registry. \n\n"));
    wms.SaveItem(2);
    EXPECT_EQ(rec.plainBoxes.size(), 2u);
}

TEST_F(WMTest, BadIndexShowsTheIndexBoxAndYieldsThePlaceholder)
{
    TklWMs wms;
    StartUp(wms);
    kltest::ModalRecorder rec;
    EXPECT_EQ(wms.getItems(10), wms.getItems(0));
    ASSERT_EQ(rec.plainBoxes.size(), 1u);
    EXPECT_TRUE(rec.plainBoxes[0].text.contains("WM.getItems")) << rec.plainBoxes[0].text.toStdString();
}

// ---------------------------------------------------------------------------
// Restore, Store and Reset on real windows
// ---------------------------------------------------------------------------

struct Geometry { int left, top, width, height; };

// Positions are those of a window's outer rectangle, sizes those of its
// client area. No window on the test screen has a frame, so the frame counted
// is the classic dialog frame.
const TklFrameExtents F;

QPoint OuterPos(const QWidget& W)
{
    return OuterGeometry(&W).topLeft();
}

TEST_F(WMTest, RestoreFitsTheWindowIntoTheWorkArea)
{
    SetWMWorkAreaOverride(QRect(0, 0, 1920, 1040));
    struct Case {
        const char* what;
        int left, top, width, height;
        int minWidth;
        Geometry expected;
    };
    const Case cases[] = {
        {"first start: centred at its default size", -1, -1, -1, -1, 0,
         {(1920 - 480 - F.horizontal()) / 2, (1040 - 360 - F.vertical()) / 2, 480, 360}},
        {"wider than the work area", -1, -1, 5000, -1, 0,
         {0, (1040 - 360 - F.vertical()) / 2, 1920 - F.horizontal(), 360}},
        {"taller than the work area", 10, 10, 500, 4000, 0, {10, 0, 500, 1040 - F.vertical()}},
        {"beyond the right edge", 1700, 100, 480, 360, 0, {1920 - 480 - F.horizontal(), 100, 480, 360}},
        {"beyond the bottom edge", 100, 900, 480, 360, 0, {100, 1040 - 360 - F.vertical(), 480, 360}},
        {"narrower than its minimum", 0, 0, 100, 200, 300, {0, 0, 300, 200}},
        {"stored where it was", 33, 44, 555, 444, 0, {33, 44, 555, 444}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TklWM wm;
        wm.setDefaultWidth(480);
        wm.setDefaultHeight(360);
        wm.setLeft(c.left);
        wm.setTop(c.top);
        wm.setWidth(c.width);
        wm.setHeight(c.height);
        QWidget form;
        form.setMinimumWidth(c.minWidth);
        wm.Restore(&form, true);
        EXPECT_EQ(OuterPos(form).x(), c.expected.left);
        EXPECT_EQ(OuterPos(form).y(), c.expected.top);
        EXPECT_EQ(form.width(), c.expected.width);
        EXPECT_EQ(form.height(), c.expected.height);
        EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    }
}

TEST_F(WMTest, RestoreCentresOnAWorkAreaThatDoesNotStartAtTheOrigin)
{
    // A panel on the left and at the top of the screen.
    SetWMWorkAreaOverride(QRect(64, 32, 1216, 992));
    TklWM wm;
    wm.setDefaultWidth(400);
    wm.setDefaultHeight(300);
    QWidget form;
    wm.Restore(&form, true);
    EXPECT_EQ(OuterPos(form), QPoint(64 + (1216 - 400 - F.horizontal()) / 2, 32 + (992 - 300 - F.vertical()) / 2));
    wm.setLeft(0);
    wm.setTop(0);
    wm.Restore(&form, true);
    EXPECT_EQ(OuterPos(form), QPoint(64, 32));
}

TEST_F(WMTest, StoredWidthOf5000RestoresAtTheWorkAreaWidthAfterStartUp)
{
    RegWriteInteger(HKEY_CURRENT_USER, SlotKey(wmSummary), "Width", 5000);
    RegWriteInteger(HKEY_CURRENT_USER, SlotKey(wmCfgErr), "Width", -7);
    TklWMs wms;
    StartUp(wms);
    SetWMWorkAreaOverride(QRect(0, 0, 1920, 1040));
    QWidget summary;
    wms.getItems(wmSummary)->setDefaultWidth(800);
    wms.getItems(wmSummary)->setDefaultHeight(600);
    wms.getItems(wmSummary)->Restore(&summary, true);
    EXPECT_EQ(summary.width(), 1920 - F.horizontal());
    EXPECT_EQ(summary.height(), 600);
    QWidget cfgErr;
    wms.getItems(wmCfgErr)->setDefaultWidth(400);
    wms.getItems(wmCfgErr)->setDefaultHeight(360);
    wms.getItems(wmCfgErr)->Restore(&cfgErr, true);
    EXPECT_EQ(cfgErr.width(), 400);
    EXPECT_EQ(OuterPos(cfgErr), QPoint((1920 - 400 - F.horizontal()) / 2, (1040 - 360 - F.vertical()) / 2));
}

TEST_F(WMTest, PendingResetCentresTheWindowOnce)
{
    TklWM wm;
    wm.setDefaultWidth(480);
    wm.setDefaultHeight(360);
    wm.setLeft(10);
    wm.setTop(20);
    wm.setFormPositionReset(true);
    QWidget form;
    wm.Restore(&form, true);
    const QRect wa = WMWorkArea(&form);
    EXPECT_EQ(OuterPos(form), QPoint(wa.left() + (wa.width() - 480 - F.horizontal()) / 2,
                                     wa.top() + (wa.height() - 360 - F.vertical()) / 2));
    EXPECT_FALSE(wm.FormPositionReset());
    EXPECT_EQ(wm.Left(), -1);
    EXPECT_EQ(wm.Top(), -1);
}

TEST_F(WMTest, MaximizedWindowStoresItsNormalRectangleAndOpensMaximized)
{
    TklWM wm;
    {
        QWidget form;
        form.setGeometry(100, 50, 500, 400);
        form.show();
        form.showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(form.isMaximized());
        wm.Store(&form, true);
    }
    EXPECT_EQ(wm.Left(), 100 - F.left);
    EXPECT_EQ(wm.Top(), 50 - F.top);
    EXPECT_EQ(wm.Width(), 500);
    EXPECT_EQ(wm.Height(), 400);
    EXPECT_EQ(wm.WindowSize(), 1);

    QWidget next;
    wm.Restore(&next, true);
    EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
    next.show();
    QApplication::processEvents();
    EXPECT_TRUE(next.isMaximized());
    next.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(next.geometry(), QRect(100, 50, 500, 400));
}

TEST_F(WMTest, MinimizedWindowStoresWhetherItWasMaximized)
{
    struct Case { bool wasMaximized; int windowSize; };
    const Case cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wasMaximized);
        TklWM wm;
        wm.setWasMaximized(c.wasMaximized);
        QWidget form;
        form.setGeometry(30, 40, 420, 320);
        form.show();
        form.setWindowState(Qt::WindowMinimized);
        QApplication::processEvents();
        ASSERT_TRUE(form.isMinimized());
        wm.Store(&form, true);
        EXPECT_EQ(wm.WindowSize(), c.windowSize);
        EXPECT_EQ(wm.Width(), 420);
        EXPECT_EQ(wm.Height(), 320);
        EXPECT_EQ(wm.Left(), 30 - F.left);
    }
}

TEST_F(WMTest, StoreKeepsPositionsOnScreenAndSizesInTheWorkArea)
{
    SetWMWorkAreaOverride(QRect(0, 0, 1280, 1024));
    TklWM wm;
    QWidget form;
    form.setMinimumSize(200, 150);
    form.setGeometry(-40, -10, 1500, 1200);
    wm.Store(&form, true);
    EXPECT_EQ(wm.Left(), 0);
    EXPECT_EQ(wm.Top(), 0);
    EXPECT_EQ(wm.Width(), 1280 - F.horizontal());
    EXPECT_EQ(wm.Height(), 1024 - F.vertical());
    EXPECT_EQ(wm.WindowSize(), 0);
    // Without the size only the position is taken.
    form.setGeometry(12, 34, 300, 200);
    wm.Store(&form, false);
    EXPECT_EQ(wm.Left(), 12 - F.left);
    EXPECT_EQ(wm.Top(), 34 - F.top);
    EXPECT_EQ(wm.Width(), 1280 - F.horizontal());
}

TEST_F(WMTest, ResetPutsEveryWindowBackCentredAtItsDefaultSize)
{
    TklWMs wms;
    StartUp(wms);
    std::vector<std::unique_ptr<QWidget>> forms;
    for (int n = 1; n <= 9; ++n) {
        TklWM* wm = wms.getItems(n);
        wm->setDefaultWidth(300 + 10 * n);
        wm->setDefaultHeight(200 + 10 * n);
        wm->setDefaultSplitterLeft(n == wmMain ? 180 : 0);
        wm->setLeft(5);
        wm->setTop(5);
        wm->setWidth(900);
        wm->setHeight(700);
        wm->setWindowSize(1);
        wm->setSplitterLeft(n == wmMain ? 333 : -1);
        forms.push_back(std::make_unique<QWidget>());
        wm->Restore(forms.back().get(), true);
        wm->Reset(forms.back().get(), true);
    }
    wms.getItems(wmMain)->setFormPositionReset(false);
    wms.Save();

    const QRect wa = WMWorkArea(forms[0].get());
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const TklWM* wm = wms.getItems(n);
        const QWidget* form = forms[static_cast<size_t>(n - 1)].get();
        EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(form->size(), QSize(300 + 10 * n, 200 + 10 * n));
        EXPECT_EQ(OuterPos(*form), QPoint(wa.left() + (wa.width() - form->width() - F.horizontal()) / 2,
                                          wa.top() + (wa.height() - form->height() - F.vertical()) / 2));
        EXPECT_EQ(wm->Width(), 300 + 10 * n);
        EXPECT_EQ(wm->Height(), 200 + 10 * n);
        EXPECT_EQ(wm->WindowSize(), 0);
        EXPECT_EQ(wm->SplitterLeft(), n == wmMain ? 180 : 0);
        EXPECT_EQ(wm->FormPositionReset(), n != wmMain);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(n), "FormPositionReset", 7), n != wmMain ? 1 : 0);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, SlotKey(n), "Width", 7), 300 + 10 * n);
    }
}

} // namespace
