#pragma once
// Support of the window tests: the program's service objects as after
// start-up (preferences, the nine window placements, the definition list,
// the validator and the data file object) on a private settings store, and
// helpers that act on real widgets as the user would.
#include "app/OBJ_Utils.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "model/klDF.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kluitest {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 9; ++i)
            wms.Add();
        df = std::make_unique<TklDF>(QStringList());
        dfSwap.emplace(objDF, df.get());
    }
    void TearDown() override { SetWMWorkAreaOverride(QRect()); }

    kltest::TempDir store;
    kltest::ScopedEnv env{"KL_SETTINGS_DIR", store.path()};
    TklUP up;
    TklWMs wms;
    TklTDs tds;
    TklDV dv;
    std::unique_ptr<TklDF> df;
    kltest::ScopedGlobal<TklUP*> upSwap{objUP, &up};
    kltest::ScopedGlobal<TklWMs*> wmsSwap{objWMs, &wms};
    kltest::ScopedGlobal<TklTDs*> tdsSwap{objTDs, &tds};
    kltest::ScopedGlobal<TklDV*> dvSwap{objDV, &dv};
    std::optional<kltest::ScopedGlobal<TklDF*>> dfSwap;
};

// Shows Dlg modally through the program's modal call, with its real event
// loop; a window that does not close within five seconds fails the test.
template <class Window>
int RunModal(Window& Dlg, std::function<void()> WhileOpen = nullptr)
{
    kltest::ModalRecorder recorder;
    recorder.answer = [&WhileOpen](QDialog* d) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, d, [d] {
            ADD_FAILURE() << "the window did not close";
            d->done(-1);
        });
        watchdog.start(5000);
        if (WhileOpen)
            QTimer::singleShot(0, d, WhileOpen);
        return d->exec();
    };
    return Dlg.ShowModal();
}

inline void SendMouse(QWidget* W, QEvent::Type Type, const QPoint& P)
{
    QMouseEvent e(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// A double-click on row Row of the list, as the mouse makes it.
inline void DoubleClickRow(QListWidget* LB, int Row)
{
    QWidget* vp = LB->viewport();
    const QPoint p = LB->visualItemRect(LB->item(Row)).center();
    SendMouse(vp, QEvent::MouseButtonPress, p);
    SendMouse(vp, QEvent::MouseButtonRelease, p);
    SendMouse(vp, QEvent::MouseButtonDblClick, p);
    SendMouse(vp, QEvent::MouseButtonRelease, p);
}

} // namespace kluitest
