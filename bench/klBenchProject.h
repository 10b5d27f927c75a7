#pragma once
// Shared by the Process benchmarks: a synthetic task workbook and the
// definition of every series and report over it.
#include "bench/klBenchFloor.h"
#include "app/F_StdDlg.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "spreadsheet/klXL_Adapter.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace klbench {

constexpr int TaskCols = 19; // Task ID to % Complete, in the order of the map rows

// A task worksheet (its name in Sheet) of Tasks rows under a header row, its baseline
// spread over Years years from 6 January 2014, actual dates slipping by up
// to two weeks; answers the cut-off date, the middle of the span, and in
// Days the number of days from the first date to the last. Name, where
// given, gives the Task Name of the task numbered from 1.
inline double MakeTasks(const QString& Path, int Tasks, int Years, QString& Sheet, int& Days,
                        const std::function<XLVariant(int)>& Name = {})
{
    double first = 1e9, last = -1e9;
    const double start0 = DateToSerial(QDate(2014, 1, 6));
    const int span = std::max(30, 365 * Years - 60);
    const double cutOff = start0 + span / 2;
    QRandomGenerator rng(uint(Tasks * 31 + Years));
    XLVariantArray v(Tasks + 1, TaskCols);
    for (int c = 1; c <= TaskCols; ++c)
        v(1, c) = XLVariant(QStringLiteral("Field %1").arg(c));
    for (int i = 1; i <= Tasks; ++i) {
        const int row = i + 1;
        const double bs = start0 + rng.bounded(span), bf = bs + 5 + rng.bounded(40);
        const double slip = double(rng.bounded(15)) - 3;
        const double as = bs + slip, af = bf + slip + rng.bounded(10);
        const double mh = 40 + rng.bounded(400);
        const double pct = as >= cutOff ? 0 : af <= cutOff ? 1 : (cutOff - as) / (af - as);
        v(row, 1) = XLVariant(QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')));
        v(row, 2) = Name ? Name(i) : XLVariant(QStringLiteral("Task number %1").arg(i));
        const double dates[] = {bs, bf, bs - 3, bf - 3, bs + 7, bf + 7};
        for (int k = 0; k < 6; ++k) {
            v(row, 3 + k) = XLVariant::Date(dates[k]);
            first = std::min(first, dates[k]);
            last = std::max(last, dates[k]);
        }
        v(row, 9) = XLVariant(mh);
        v(row, 10) = XLVariant(mh * 85);
        const double actual[] = {as, af, as - 2, af - 2, as + 5, af + 5};
        for (int k = 0; k < 6; ++k) {
            v(row, 11 + k) = XLVariant::Date(actual[k]);
            first = std::min(first, actual[k]);
            last = std::max(last, actual[k]);
        }
        v(row, 17) = XLVariant(mh * 1.1);
        v(row, 18) = XLVariant(mh * 90);
        v(row, 19) = XLVariant(pct);
    }
    objXL->OpenXL(false);
    XLWorkbookPtr wb = objXL->CurrentAdapter()->XLApp->Workbooks()->Add();
    XLWorksheetPtr ws = wb->Worksheets()->Item(XLVariant(1));
    Sheet = ws->Name();
    ws->Range(XLVariant(QStringLiteral("A1")), XLVariant(QStringLiteral("S%1").arg(Tasks + 1)))->setValue(XLVariant(v));
    QFile::remove(Path);
    wb->SaveAs(XLVariant(Path));
    wb->Close(XLVariant(false));
    objXL->CloseXL();
    Days = int(last - first) + 1;
    return cutOff;
}

// Task Name I of a list whose names alternate texts the office keeps as
// paragraphs and numbers: for an odd I a text of two lines with Gap (a tab,
// or a blank in the control) in its first, for an even I the number I.
inline XLVariant AlternateTaskName(int I, const QString& Gap)
{
    return I % 2 ? XLVariant(QStringLiteral("Task%1number %2\nits second line").arg(Gap).arg(I)) : XLVariant(double(I));
}

// The definition of every series and report over the task workbook.
inline void Define(TklTD& TD, const QString& Tasks, const QString& Sheet, const QString& Template, const QString& Output,
            double CutOff)
{
    TD.setDescription(QStringLiteral("Synthetic project"));
    TD.PD()->setProjectTitle(QStringLiteral("Synthetic project"));
    TklSCO& o = *TD.SCO();
    for (auto set : {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
                     &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
                     &TklSCO::setGenerateLateTGT, &TklSCO::setGeneratePSC, &TklSCO::setGeneratePHG,
                     &TklSCO::setGenerateTPD, &TklSCO::setGraphMH, &TklSCO::setGraphCost})
        (o.*set)(true);
    o.setCutOffDate(CutOff);
    TklSCF& f = *TD.SCF();
    f.setDSF_DrivePathFilenameExtn(Tasks);
    f.setDSF_TaskWS(Sheet);
    f.setDSF_THR(1);
    f.setTF_DrivePathFilenameExtn(Template);
    f.setOF_DrivePathFilenameExtn(Output);
    for (int r = 1; r <= TklDSM::RowCount; ++r)
        TD.DSM()->getItems(r)->setTaskFld(QString(QChar('A' + r - 1)));
    TD.DSM()->SetRequired(true, true, true, true, true, true, true, true, true);
}

// While it lives, the message a failed run shows is printed and closed
// within 200 ms, so that a benchmark never waits on it.
class FailedRunCloser {
public:
    FailedRunCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<TUF_StdDlg*>(QApplication::activeModalWidget())) {
                for (const QString& line : dlg->MsgLines)
                    if (!line.isEmpty())
                        std::fprintf(stderr, "  %s\n", qPrintable(line));
                dlg->reject();
            }
        });
        m_timer.start(200);
    }

private:
    QTimer m_timer;
};

} // namespace klbench
