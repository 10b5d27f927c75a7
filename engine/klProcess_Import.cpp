// The three imports of the browse dialogs: the worksheet names of a
// workbook, the task fields of a header row and the distinct values of one
// task column, each into the caches of the TOV Definition it is given.
#include "engine/klProcess.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klUIL.h"
#include "model/klTD.h"
#include "model/klTDReadCaches.h"
#include "spreadsheet/klXL.h"

#include <QHash>

// Merges texts whose UpperAZ results are equal and counts them, in order of first appearance,
// keeping the spelling met first. Input and result are both 1-based, so Values must bring its
// unused element 0. If "Red" and "RED" fold alike, {"", "Red", "Blue", "RED"} gives Values {"",
// "Red", "Blue"} and Counts {0, 2, 1}.
TklDistinctValues DistinctValues(const std::vector<QString>& Values, const std::function<void(int)>& Progress)
{
    TklDistinctValues d;
    // Element 0 is filled in both lists so that positions start at 1 and size() - 1 is the number
    // of distinct values.
    d.Values.emplace_back();
    d.Counts.push_back(0);
    QHash<QString, int> index; // folded text -> position in d
    const int n = static_cast<int>(Values.size()) - 1;
    index.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const QString& value = Values[static_cast<size_t>(i)];
        const QString key = UpperAZ(value);
        const auto it = index.constFind(key);
        if (it == index.cend()) {
            // The size is read before the push below, so it is the position the new value is about
            // to take.
            index.insert(key, static_cast<int>(d.Values.size()));
            d.Values.push_back(value);
            d.Counts.push_back(1);
        } else {
            ++d.Counts[static_cast<size_t>(*it)];
        }
        if (Progress)
            Progress(i);
    }
    return d;
}

void TklProcess::ImportStart(const QString& FileLabel, const QString& Path, const QString& OpenPassword, int Steps,
                             int CaptionID)
{
    ShowProgress(Steps, Format(getUIT(CaptionID), {FileLabel}));
    OpenXLStep();
    OpenWorkbookStep(FileLabel, Path, OpenPassword);
}

// Must follow ImportStart, since it checks the worksheet in the workbook opened there, and must
// come before the extraction, which works on the worksheet set up here.
void TklProcess::ImportWSCheck(const QString& FileLabel, const QString& Path, const QString& WSLabel,
                               const QString& WSName)
{
    VerifyWS(2424, WSLabel, WSName, FileLabel, Path, true);
    Step([&] {
        PollCancel();
        Progress()->AddStep(Format(getUIT(630), {WSLabel}));
        XL()->InitWS();
        Progress()->AppendToLast(getUIT(637));
    });
}

void TklProcess::ImportClose(const QString& FileLabel)
{
    CloseWorkbookStep(FileLabel);
    CloseXLStep();
}

bool TklProcess::ExtractWSNames(TklTD& Into, const QString& FileLabel, const QString& Path,
                                const QString& OpenPassword,
                                int List)
{
    // The frame gets a callback that resets the list. List is captured by value and Into by
    // reference, so Into must outlive RunFrame.
    TklRunFrame frame{{Format(getUIT(2387), {FileLabel})}, QStringLiteral("UP033"), QStringLiteral("UP034"), 2179,
                      false, true, [&Into, List] { Into.ResetWSL(List); }};
    if (!RunFrame(frame, [&] {
            ImportStart(FileLabel, Path, OpenPassword, 5, 410);
            Step([&] {
                XL()->setWSLabel(QString());
                XL()->setWSName(QString());
                // XL writes the names into Into through this adapter, which is why the count can
                // be read from Into after the workbook is closed.
                TklTDReadCaches caches(Into);
                XL()->ExtractWSList(List, &caches);
                Progress()->AppendToLast(getUIT(637));
            });
            ImportClose(FileLabel);
        }))
        return false;
    // A run that succeeds without finding a name is not marked as loaded; it ends in the warning
    // below and returns false, as a failed run does.
    if (Into.getWSL_Count(List) > 0) {
        Into.setWSL_Loaded(List, true);
        return true;
    }
    ShowClose(dkWarning, QStringLiteral("UP032"),
                     {Format(getUIT(2414), {FileLabel}), QString(), Path, QString(), Format(getUIT(2415), {FileLabel})},
                     2178);
    return false;
}

bool TklProcess::ExtractTaskFlds(TklTD& Into, const QString& FileLabel, const QString& Path,
                                 const QString& OpenPassword,
                                 const QString& WSLabel, const QString& WSName, const QString& HeaderRowLabel,
                                 int HeaderRow)
{
    (void)HeaderRowLabel;
    TklRunFrame frame{{Format(getUIT(2388), {FileLabel})}, QStringLiteral("UP036"), QStringLiteral("UP037"), 2181,
                      false, true, [&Into] { Into.ResetFL(); }};
    if (!RunFrame(frame, [&] {
            ImportStart(FileLabel, Path, OpenPassword, 7, 411);
            ImportWSCheck(FileLabel, Path, WSLabel, WSName);
            Step([&] {
                TklTDReadCaches caches(Into);
                XL()->ExtractFldList(HeaderRow, &caches);
                Progress()->AppendToLast(getUIT(637));
            });
            ImportClose(FileLabel);
        }))
        return false;
    // The fields are counted after the frame has ended, so the warning below opens with the
    // workbook already closed.
    if (Into.FL_Count() > 0) {
        Into.setFL_Loaded(true);
        return true;
    }
    ShowClose(dkWarning, QStringLiteral("UP035"),
                     {Format(getUIT(2418), {WSLabel}), QString(), Format(QStringLiteral("%s: %s"), {WSLabel, WSName}),
                      QString(), Format(getUIT(2419), {WSLabel})},
                     2180);
    return false;
}

bool TklProcess::ExtractTaskFldValues(TklTD& Into, const QString& FileLabel, const QString& Path,
                                      const QString& OpenPassword,
                                      const QString& WSLabel, const QString& WSName, const QString& Col, int List,
                                      const QString& HeaderRowLabel, int HeaderRow)
{
    (void)HeaderRowLabel;
    TklRunFrame frame{{Format(getUIT(2389), {FileLabel})}, QStringLiteral("UP041"), QStringLiteral("UP042"), 2183,
                      false, true, [&Into] { Into.ResetVL(); }};
    // Carries the outcome out of the lambda: RunFrame's result alone cannot tell a column without
    // values from one with values.
    bool found = false;
    if (!RunFrame(frame, [&] {
            ImportStart(FileLabel, Path, OpenPassword, 8, 412);
            ImportWSCheck(FileLabel, Path, WSLabel, WSName);
            // With HeaderRow 4 and UsedRows 104 the tasks are rows 5 to 104, and taskCount is 104
            // - 4 = 100, blank cells included.
            const int firstRow = HeaderRow + 1;
            const int lastRow = XL()->UsedRows();
            const int taskCount = lastRow - HeaderRow;
            Step([&] {
                TklTDReadCaches caches(Into);
                XL()->ExtractValList(Col, List, firstRow, lastRow, &caches);
                Progress()->AppendToLast(getUIT(637));
            });
            // The counting below works on the cached values, so the workbook is closed first and
            // not held open through it.
            ImportClose(FileLabel);
            TklTD* td = &Into;
            const int n = td->getVL_TaskFldValCount(List);
            found = n > 0;
            if (!found)
                return;
            Step([&] {
                PollCancel();
                // The raw values are copied out because the distinct ones are written back into
                // the same list further down.
                std::vector<QString> values(static_cast<size_t>(n) + 1);
                for (int i = 1; i <= n; ++i)
                    values[static_cast<size_t>(i)] = td->getVL_TaskFldValue(List, i);
                Progress()->StartStepBar(n);
                Progress()->AddStep(Format(getUIT(479), {0, n}));
                const TklDistinctValues d = DistinctValues(values, [n](int i) {
                    Progress()->ReplaceLastStep(getUIT(479), i, n);
                    if (i % 150 == 0)
                        PollCancel();
                });
                Progress()->AppendToLast(getUIT(637));
                Progress()->ShowStepBar(false);
                const int k = static_cast<int>(d.Values.size()) - 1;
                // The distinct list replaces the raw one: 200 values with 12 different ones change
                // the count from 200 to 12, and the 12 task counts add up to 200.
                td->setVL_TaskFldValCount(List, k);
                for (int j = 1; j <= k; ++j) {
                    td->setVL_TaskFldValue(List, j, d.Values[static_cast<size_t>(j)]);
                    td->setVL_TaskFldValTaskCount(List, j, d.Counts[static_cast<size_t>(j)]);
                }
                td->setVL_TaskCount(taskCount);
                // Set last, after the values and their counts are written, so a cancel during the
                // counting does not leave the list marked as loaded.
                td->setVL_Loaded(List, true);
            });
        }))
        return false;
    if (found)
        return true;
    ShowClose(dkWarning, QStringLiteral("UP040"),
                     {getUIT(2420), QString(), Format(getUIT(2503), {Col}), QString(), getUIT(2421)}, 2182);
    return false;
}
