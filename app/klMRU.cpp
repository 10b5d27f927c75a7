/*
 * Holds the recently used paths in memory, reads and writes them through the registry functions
 * and shows them in two menus. Place 0 of FItems is a placeholder, so entries 1 to FCount run from
 * newest to oldest under the same numbers as the menu items and registry keys. The entries must be
 * made with Add before Load, which fills only those that exist. Later changes move paths between
 * entries; an entry not in use stays in the list with an empty path. The purges rely on Remove
 * taking out the first match.
 */
#include "app/klMRU.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "app/klPathChecks.h"
#include "app/klUP.h"

#include <QAction>

namespace {

// Each entry has a registry key of its own, so one value name serves them all.
const QString ValueName = QStringLiteral("MRU_DF_DrivePathFilenameExtn");
constexpr int MaxPathLength = 260;

// Load and Save both build the key here, so each finds what the other wrote; entry 3 gives RegKey
// followed by "\MRU_3".
QString EntryKey(const QString& RegKey, int Index)
{
    return RegKey + QStringLiteral("\\MRU_") + QString::number(Index);
}

// The caption of menu entry Index for Path: "1 /path/file.tovx".
QString EntryCaption(int Index, const QString& Path)
{
    return Format(QStringLiteral("%d %s"), {Index, Path});
}

// Place 0 of the array is unused, so an entry's number is also its place. Callers must expect null
// both for a bad index and for an action that was never set.
QAction* ActionAt(const std::array<QAction*, 10>& Actions, int Index)
{
    if (Index < 1 || Index > 9)
        return nullptr;
    return Actions[static_cast<size_t>(Index)];
}

// A menu text shows "&" as a mnemonic marker; a path shows it as itself.
QString MenuText(const QString& Caption)
{
    // replace changes the string in place, hence the copy; "1 /a/R&D.tovx" becomes "1
    // /a/R&&D.tovx".
    QString t = Caption;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Shows entry Index (1..9) of Actions with Caption, or hides it; an index
// outside 1..9 or a missing entry is passed over.
void SetItem(const std::array<QAction*, 10>& Actions, int Index, const QString& Caption, bool Visible)
{
    if (QAction* a = ActionAt(Actions, Index)) {
        a->setText(MenuText(Caption));
        a->setVisible(Visible);
    }
}

// Leaves the text alone, which is enough for hiding; UpdateMenus sets the text again whenever it
// shows an entry.
void SetItemVisible(const std::array<QAction*, 10>& Actions, int Index, bool Visible)
{
    if (QAction* a = ActionAt(Actions, Index))
        a->setVisible(Visible);
}

} // namespace

// ---------------------------------------------------------------------------
// TklMRUMenuActions
// ---------------------------------------------------------------------------

void TklMRUMenuActions::SetFileItem(int Index, const QString& Caption, bool Visible)
{
    SetItem(FileItems, Index, Caption, Visible);
}

void TklMRUMenuActions::SetFileItemVisible(int Index, bool Visible)
{
    SetItemVisible(FileItems, Index, Visible);
}

void TklMRUMenuActions::SetFileSeparatorVisible(bool Visible)
{
    if (FileSeparator)
        FileSeparator->setVisible(Visible);
}

void TklMRUMenuActions::SetPopupItem(int Index, const QString& Caption, bool Visible)
{
    SetItem(PopupItems, Index, Caption, Visible);
}

void TklMRUMenuActions::SetPopupItemVisible(int Index, bool Visible)
{
    SetItemVisible(PopupItems, Index, Visible);
}

void TklMRUMenuActions::SetPurgeResetEnabled(bool Enabled)
{
    if (PurgeItem)
        PurgeItem->setEnabled(Enabled);
    if (ResetItem)
        ResetItem->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// TklMRU
// ---------------------------------------------------------------------------

QString TklMRU::DPFE() const
{
    return Trim(FDPFE);
}

void TklMRU::setDPFE(const QString& Value)
{
    if (FDPFE != Value)
        FDPFE = Trim(Value);
}

// ---------------------------------------------------------------------------
// TklMRUs
// ---------------------------------------------------------------------------

TklMRUs::TklMRUs()
    : FRegKey(QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\MRUs"))
{
    // With the placeholder in from the start, FItems is never empty while the list is in use, and
    // its size is one more than the number of entries.
    FItems.push_back(std::make_unique<TklMRU>());
}

TklMRUs::~TklMRUs()
{
    while (!FItems.empty())
        FItems.pop_back();
}

bool TklMRUs::Add()
{
    if (FCount >= MaxCount())
        return false;
    FItems.push_back(std::make_unique<TklMRU>());
    // The placeholder is not counted: after the first Add the vector holds two items and FCount is
    // 1.
    FCount = static_cast<int>(FItems.size()) - 1;
    return true;
}

TklMRU* TklMRUs::getItems(int Index) const
{
    // The list keeps ownership. The pointer stays valid until the list is destroyed, but the path
    // behind it can change, as the other methods shift paths from entry to entry.
    return CheckedItem(FItems, Index, FCount, QStringLiteral("MRUs.getItems")).get();
}

// With A, B, C and Path C, found is 3: B goes to 3, A to 2 and C to 1, giving C, A, B. With a new
// D, found stays 0 and the shift starts at FCount, so C is overwritten: D, A, B. The shift runs
// from the bottom up so that each path is copied before its place is reused. A Path already at 1
// shifts nothing, but its new upper and lower case is taken over.
bool TklMRUs::MoveToTop(const QString& Path)
{
    if (FCount < 1)
        return true;
    const QString path = Trim(Path);
    int found = 0;
    for (int i = 1; i <= FCount && found == 0; ++i)
        if (SameText(FItems[static_cast<size_t>(i)]->DPFE(), path))
            found = i;
    // Entries above the found one (or all entries) move one place down.
    for (int k = found > 0 ? found : FCount; k >= 2; --k)
        FItems[static_cast<size_t>(k)]->setDPFE(FItems[static_cast<size_t>(k - 1)]->DPFE());
    FItems[1]->setDPFE(path);
    return true;
}

// FCount stays the same, as only paths move. An empty Path matches the first empty entry, which
// closes a gap: A, empty, B becomes A, B, empty.
bool TklMRUs::Remove(const QString& Path)
{
    const QString path = Trim(Path);
    for (int i = 1; i <= FCount; ++i) {
        if (!SameText(FItems[static_cast<size_t>(i)]->DPFE(), path))
            continue;
        for (int k = i; k < FCount; ++k)
            FItems[static_cast<size_t>(k)]->setDPFE(FItems[static_cast<size_t>(k + 1)]->DPFE());
        FItems[static_cast<size_t>(FCount)]->setDPFE(QString());
        return true;
    }
    return false;
}

// Goes from the oldest entry up. A check that answers true condemns the entry. Remove may take out
// an equal entry above i; the paths between then move up one place, where the loop has yet to
// come, so none is passed over.
void TklMRUs::Purge()
{
    TklPathChecks chk;
    const QString label = getUIT(1479);
    for (int i = FCount; i >= 1; --i) {
        const QString p = FItems[static_cast<size_t>(i)]->DPFE();
        if (p.isEmpty() || chk.CheckMaxLength(label, p, MaxPathLength) || chk.CheckDrive(label, p)
            || chk.CheckPathChars(p) || chk.CheckFilename(label, p) || chk.CheckDataFileExtn(label, p))
            Remove(p);
    }
    // Of entries equal ignoring case only the oldest stays.
    for (int i = FCount; i >= 2; --i) {
        const QString p = FItems[static_cast<size_t>(i)]->DPFE();
        if (p.isEmpty())
            continue;
        for (int j = i - 1; j >= 1; --j) {
            if (SameText(FItems[static_cast<size_t>(j)]->DPFE(), p)) {
                // The first match is the newer copy: A, B, a becomes B, a, empty. The copy that
                // stays now stands at i - 1, where the next round compares it again, so a third
                // copy goes too.
                Remove(p);
                break;
            }
        }
    }
}

// The first check that fails decides the report line, so an entry with several faults gets one
// line. The file is looked for only after the path has passed the other checks.
int TklMRUs::PurgeWithReport()
{
    TklPathChecks chk;
    const QString label = getUIT(1479);
    PurgeReport.clear();
    int count = 0;
    for (int i = FCount; i >= 1; --i) {
        const QString p = FItems[static_cast<size_t>(i)]->DPFE();
        // An unused place is closed up without a line in the report.
        if (p.isEmpty()) {
            Remove(p);
            continue;
        }
        int lineId = 0;
        if (chk.CheckMaxLength(label, p, MaxPathLength))
            lineId = 2379;
        else if (chk.CheckDrive(label, p))
            lineId = 2380;
        else if (chk.CheckPathChars(p))
            lineId = 2381;
        else if (chk.CheckFilename(label, p))
            lineId = 2382;
        else if (chk.CheckDataFileExtn(label, p))
            lineId = 2383;
        else if (!FileExists(label, p))
            lineId = 2384;
        if (lineId != 0) {
            PurgeReport << Format(getUIT(lineId), {p});
            ++count;
            Remove(p);
        }
    }
    // Duplicates are dropped as in Purge, without a report line and without being counted.
    for (int i = FCount; i >= 2; --i) {
        const QString p = FItems[static_cast<size_t>(i)]->DPFE();
        if (p.isEmpty())
            continue;
        for (int j = i - 1; j >= 1; --j) {
            if (SameText(FItems[static_cast<size_t>(j)]->DPFE(), p)) {
                Remove(p);
                break;
            }
        }
    }
    return count;
}

bool TklMRUs::FileExists(const QString& Label, const QString& Path)
{
    // Once the standard dialog exists, a failing test is shown there at once.
    if (UF_StdDlg)
        return FileExistsChecked(Label, Path);
    // Before it exists the failure is held back. The test's report lines are
    // not part of any operation's report.
    const QStringList saved = objAD ? objAD->MsgLines : QStringList();
    // Both ways out put the saved lines back, so the caller's report is the same whether the test
    // succeeds or throws.
    try {
        const bool exists = FileExistsLogged(Label, Path);
        if (objAD)
            objAD->MsgLines = saved;
        return exists;
    } catch (const Exception& e) {
        if (objAD)
            objAD->MsgLines = saved;
        // The false answer that follows makes PurgeWithReport drop this path with the line for a
        // missing file; the details wait here for ShowHeldReports.
        FHeldReports.push_back({Label, Path, e.Message});
        return false;
    }
}

void TklMRUs::ShowHeldReports()
{
    // The reports leave the member before the first one is shown, so a call made meanwhile cannot
    // show them again.
    const std::vector<THeldReport> reports = std::move(FHeldReports);
    FHeldReports.clear();
    for (const THeldReport& r : reports) {
        // The report FileExistsChecked would have shown (U004).
        ShowCheckFailure(QStringLiteral("U004"), 2425, 2126, r.Label, r.Path, r.Details);
    }
}

void TklMRUs::Clear()
{
    if (FMenus) {
        for (int k = 1; k <= MaxCount(); ++k)
            FMenus->SetFileItemVisible(k, false);
        FMenus->SetFileSeparatorVisible(false);
        for (int k = 1; k <= MaxCount(); ++k)
            FMenus->SetPopupItemVisible(k, false);
        FMenus->SetPurgeResetEnabled(false);
    }
    // Empties the paths only; the entries themselves stay, ready for MoveToTop or Load.
    for (const auto& item : FItems)
        item->setDPFE(QString());
}

void TklMRUs::UpdateMenus()
{
    if (!FMenus)
        return;
    bool firstVisible = false;
    for (int k = 1; k <= MaxCount(); ++k) {
        const QString path = k <= FCount ? FItems[static_cast<size_t>(k)]->DPFE() : QString();
        const bool visible = !path.isEmpty();
        if (k == 1)
            firstVisible = visible;
        // Entries beyond FCount count as empty, so all nine items are set and leftovers from an
        // earlier list are hidden.
        FMenus->SetFileItem(k, k == 1 && !visible ? QString() : EntryCaption(k, path), visible);
    }
    FMenus->SetFileSeparatorVisible(firstVisible);
    bool firstPopupVisible = false;
    for (int k = 1; k <= FCount && k <= MaxCount(); ++k) {
        const QString caption = EntryCaption(k, FItems[static_cast<size_t>(k)]->DPFE());
        // The caption of an empty entry is just its number, "1" after trimming, so fewer than two
        // characters means there is no path.
        const bool visible = Trim(caption).size() >= 2;
        if (k == 1)
            firstPopupVisible = visible;
        FMenus->SetPopupItem(k, caption, visible);
    }
    FMenus->SetPurgeResetEnabled(firstPopupVisible);
}

void TklMRUs::Load()
{
    QStringList errors;
    // One reading of the store for all the values.
    TRegReadBatch Batch;
    for (int n = 1; n <= FCount; ++n) {
        // An entry that cannot be read stays empty; the others are still read.
        QString path;
        try {
            path = RegReadString(HKEY_CURRENT_USER, EntryKey(FRegKey, n), ValueName, QString());
        } catch (const Exception& e) {
            errors << e.Message;
        }
        // Also runs after a failed reading, when path is still empty, so an earlier path does not
        // linger in the entry.
        FItems[static_cast<size_t>(n)]->setDPFE(path);
    }
    if (!errors.isEmpty())
        ShowRegReadError(errors);
}

void TklMRUs::Save()
{
    try {
        TRegWriteBatch Batch;
        for (int n = 1; n <= FCount; ++n)
            RegWriteString(HKEY_CURRENT_USER, EntryKey(FRegKey, n), ValueName,
                           FItems[static_cast<size_t>(n)]->DPFE());
        // Reached only when every write has gone through; a failing one leaves the loop for the
        // handler and skips Commit.
        Batch.Commit();
    } catch (const Exception& e) {
        ShowRegWriteError({e.Message});
    }
}
