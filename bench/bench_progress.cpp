// The progress window's share of a run's compute stage: the steps of the
// daily loops of a 10-year run (130 steps of 3,658 days each), listed in the
// shown window the way the engine lists them (step bar started, numbered
// line, the line replaced for every day, Cancel polled every 150 days,
// "Complete." appended, step bar hidden), beside its floor in the same run:
// the same loops with nothing shown.
//
// Prints the medians of the whole run and of one step, and the load average.
//
// Usage: bench_progress [rounds] [steps] [days]   (5 rounds, 130 steps, 3658 days)
#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/Utils_Text.h"
#include "app/klUIL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    const size_t n = V.size();
    return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// A daily loop: a running sum over Days values, Tick called for every day.
double Loop(std::vector<double>& Values, const std::function<void(int)>& Tick)
{
    double sum = 0;
    for (size_t d = 0; d < Values.size(); ++d) {
        sum += Values[d];
        Values[d] = sum * 0.5;
        if (Tick)
            Tick(int(d) + 1);
    }
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int steps = argc > 2 ? std::max(1, atoi(argv[2])) : 130;
    const int days = argc > 3 ? std::max(1, atoi(argv[3])) : 3658;
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);

    std::vector<double> values(size_t(days), 1.0);
    double sink = 0;
    TUF_Progress* p = Progress();
    const QString text = getUIT(530); // "Calculating ... for Day: %d of %d"
    const QString complete = getUIT(637);

    std::vector<double> ours, floor, perStep;
    for (int r = 0; r < rounds; ++r) {
        p->ResetProgress();
        p->SetLineFormats(QStringLiteral(" [%.3d] %s "), QStringLiteral(" [---] %s "));
        p->SetTotal(steps);
        p->ShowStepBar(false);
        p->show();
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        for (int s = 0; s < steps; ++s) {
            const qint64 stepStart = t.nsecsElapsed();
            p->PollCancel();
            p->StartStepBar(days);
            p->AddStep(Format(text, {0, days}));
            sink += Loop(values, [&](int Item) {
                p->ReplaceLastStep(text, Item, days);
                if (Item % 150 == 0)
                    p->PollCancel();
            });
            p->AppendToLast(complete);
            p->ShowStepBar(false);
            perStep.push_back((t.nsecsElapsed() - stepStart) / 1e6);
        }
        ours.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        for (int s = 0; s < steps; ++s)
            sink += Loop(values, nullptr);
        floor.push_back(t.nsecsElapsed() / 1e6);
    }
    p->hide();
    std::printf("%d steps of %d days, medians of %d rounds; load average %s\n", steps, days, rounds,
                qPrintable(LoadAverage()));
    std::printf("listed in the progress window: %8.1f ms   (one step %.2f ms)\n", Median(ours),
                Median(perStep));
    std::printf("floor, the loops alone:        %8.1f ms\n", Median(floor));
    return sink == 0.123 ? 1 : 0;
}
