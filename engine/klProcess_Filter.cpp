// The data source filter of a run: which tasks pass, and the counts.
#include "engine/klDSFEval.h"
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "model/klDSF.h"
#include "model/klTD.h"

void TklProcess::ApplyDSF(bool RaiseNoMatch)
{
    const TklRunSnapshot& r = m_run;
    TklTaskTable& t = m_tasks;
    Step([&] {
        PollCancel();
        t.NEFilterTaskCount = 0;
        t.EQFilterTaskCount = 0;
        const int n = t.TaskCount;
        t.DSFPass.assign(static_cast<size_t>(n) + 1, 1);
        const TklDSF& dsf = *RunTD().DSF();
        if (dsf.Enabled()) {
            const int criteria = dsf.Count();
            std::vector<std::uint8_t> ops(static_cast<size_t>(criteria));
            std::vector<QString> values(static_cast<size_t>(criteria));
            std::vector<bool> andFlags(static_cast<size_t>(criteria));
            for (int j = 1; j <= criteria; ++j) {
                const TklDSFx& row = *dsf.getItems(j);
                ops[static_cast<size_t>(j - 1)] = row.FilterOperator();
                values[static_cast<size_t>(j - 1)] = row.TaskFldValue();
                andFlags[static_cast<size_t>(j - 1)] = row.AndFlag();
            }
            Progress()->StartStepBar(n);
            Progress()->AddStep(Format(getUIT(482), {0, n}));
            std::vector<bool> results(static_cast<size_t>(criteria));
            for (int i = 1; i <= n; ++i) {
                const size_t k = static_cast<size_t>(i);
                if (!t.EmptyTask[k]) {
                    for (int j = 0; j < criteria; ++j) {
                        const auto& column = t.DSFValues[static_cast<size_t>(j) + 1];
                        const QString cell = k < column.size() ? column[k] : QString();
                        results[static_cast<size_t>(j)] =
                            DSFCriterionPasses(ops[static_cast<size_t>(j)], cell, values[static_cast<size_t>(j)]);
                    }
                    t.DSFPass[k] = DSFCombine(results, andFlags);
                }
                Progress()->ReplaceLastStep(getUIT(482), i, n);
                if (i % 150 == 0)
                    PollCancel();
            }
            Progress()->AppendToLast(getUIT(637));
            Progress()->ShowStepBar(false);
            for (int i = 1; i <= n; ++i)
                if (!t.DSFPass[static_cast<size_t>(i)])
                    t.TaskStatus[static_cast<size_t>(i)].fill(tsfvtNEFilter);
        }
        for (int i = 1; i <= n; ++i)
            ++(t.DSFPass[static_cast<size_t>(i)] ? t.EQFilterTaskCount : t.NEFilterTaskCount);
        t.ProcessedTaskCount = t.TaskCount - t.IgnoredTaskCount - t.NEFilterTaskCount;
        if (RaiseNoMatch && t.EQFilterTaskCount == 0) {
            const QString sep = QStringLiteral("\r\n\r\n");
            throw Exception(Format(getUIT(2412), {r.DSF_Label}) + sep
                            + Format(QStringLiteral("%s: %s"), {r.DSF_Label, r.DSF_DrivePathFilenameExtn}) + sep
                            + Format(QStringLiteral("%s: %s"), {r.DSF_TaskWSLabel, r.DSF_TaskWS}) + sep
                            + Format(getUIT(2216), {dsf.getFilterDetails()}) + sep
                            + Format(getUIT(2413), {r.DSF_Label}));
        }
    });
}
