#include "model/klDF.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klDV.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QStringList ProgramArguments()
{
    QStringList Args = QCoreApplication::arguments();
    if (!Args.isEmpty())
        Args.removeFirst();
    return Args;
}

// The program's own version, four numbers joined by points.
QString ProgramVersion() { return QStringLiteral(KL_VERSION); }
} // namespace

void MarkDFModified()
{
    if (objDF)
        objDF->setModified(true);
}

void CutToMaxLength(int TDIndex, const QString& Field, const QString& Value, int Max,
                    const std::function<void(const QString&)>& Set)
{
    if (!objDV->CheckMaxLength(Field, Value, Max))
        return;
    objDV->AddDFVErr(TDIndex, Field, objDV->ShortFixedMsg);
    Set(CutText(Value, Max));
    MarkDFModified();
}

void CutToMaxLength(int TDIndex, const std::function<QString()>& Field, const QString& Value, int Max,
                    const std::function<void(const QString&)>& Set)
{
    // The check runs without the label; when it fails, it runs again with it.
    if (objDV->CheckMaxLength(QString(), Value, Max))
        CutToMaxLength(TDIndex, Field(), Value, Max, Set);
}

bool DFKeepsEnds(const QString& Text) { return Trim(Text).size() == Text.size(); }

QString CutText(const QString& Value, int Max)
{
    QString Cut = LeftText(Value, Max);
    if (!Cut.isEmpty() && Cut.back().isHighSurrogate() && Value.size() > Cut.size()
        && Value.at(Cut.size()).isLowSurrogate())
        Cut.chop(1);
    return Trim(Cut);
}

TklDF::TklDF() : TklDF(ProgramArguments()) {}

TklDF::TklDF(const QStringList& Arguments) : FCmdLinePaths(Arguments)
{
    Reset();
    FCmdLinePending = !Arguments.isEmpty() && !Arguments.first().isEmpty();
}

TklDF::~TklDF() = default;

void TklDF::Reset()
{
    FIsBackup = false;
    FUntitled = false;
    FReadOnly = false;
    FFormat = TDFFormat::None;
    FDPFE.clear();
    FCmdLinePending = false;
    FSecondInstancePending = false;
    FModified = false;
    FNoDataFile = true;
    ResetFL();
}

QString TklDF::getDPFE() const { return Trim(FDPFE); }

QString TklDF::getFilenameExtn() const
{
    const QString P = Trim(FDPFE);
    return Trim(P.mid(P.lastIndexOf(QLatin1Char('/')) + 1));
}

void TklDF::setModified(bool Modified) { FModified = Modified; }

void TklDF::setSecondInstancePending(bool Pending) { FSecondInstancePending = Pending; }

bool TklDF::SaveAsRequired(bool RefreshReadOnly)
{
    if (FNoDataFile || FIsBackup || FUntitled)
        return true;
    if (RefreshReadOnly)
        UpdateReadOnly();
    if (FReadOnly)
        return true;
    switch (FFormat) {
    case TDFFormat::TOVX: return UpperAZ(FFileVersion) != UpperAZ(ProgramVersion());
    case TDFFormat::TOVK:
    case TDFFormat::TOV: return true;
    case TDFFormat::None: break;
    }
    return false;
}

void TklDF::ResetFL()
{
    FFL_Count = 0;
    FFL_DPFE.assign(1, QString());
    FFL_Valid.assign(1, true);
}

void TklDF::setFL_Count(int Count)
{
    if (Count < 0)
        Count = 0;
    FFL_DPFE.resize(Count + 1, QString());
    FFL_Valid.resize(Count + 1, true);
    FFL_Count = Count;
}

QString TklDF::getFL_DPFE(int Index) const
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("DF.getFL_DPFE")))
        return QString();
    return FFL_DPFE[Index];
}

void TklDF::setDFL_DPFE(int Index, const QString& Path)
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("DF.setDFL_DPFE")))
        return;
    if (FFL_DPFE[Index] != Path)
        FFL_DPFE[Index] = Path;
}

bool TklDF::getFL_Valid(int Index) const
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("DF.getFL_Valid")))
        return true;
    return FFL_Valid[Index];
}

void TklDF::setDFL_Valid(int Index, bool Valid)
{
    if (CheckIndex(Index, 0, FFL_Count, QStringLiteral("DF.setDFL_Valid")))
        return;
    FFL_Valid[Index] = Valid;
}

void TklDF::Snapshot()
{
    FSnapshot.IsBackup = FIsBackup;
    FSnapshot.Untitled = FUntitled;
    FSnapshot.ReadOnly = FReadOnly;
    FSnapshot.Format = FFormat;
    FSnapshot.FileVersion = FFileVersion;
    FSnapshot.DPFE = FDPFE;
    FSnapshot.CmdLinePending = FCmdLinePending;
    FSnapshot.SecondInstancePending = FSecondInstancePending;
    FSnapshot.Modified = FModified;
    FSnapshot.NoDataFile = FNoDataFile;
}

void TklDF::Restore()
{
    FIsBackup = FSnapshot.IsBackup;
    FUntitled = FSnapshot.Untitled;
    FReadOnly = FSnapshot.ReadOnly;
    FFormat = FSnapshot.Format;
    FFileVersion = FSnapshot.FileVersion;
    FDPFE = FSnapshot.DPFE;
    FCmdLinePending = FSnapshot.CmdLinePending;
    FSecondInstancePending = FSnapshot.SecondInstancePending;
    FModified = FSnapshot.Modified;
    FNoDataFile = FSnapshot.NoDataFile;
}

bool TklDF::FileExists()
{
    if (FNoDataFile || FUntitled)
        return false;
    return FileExistsChecked(getUIT(1479), getDPFE());
}

void TklDF::UpdateIsBackup(const QString& Path)
{
    FIsBackup = UpperAZ(Trim(ExtractExtension(Path, false))).startsWith(QLatin1String("~TOVX"));
}

void TklDF::UpdateReadOnly()
{
    FReadOnly = false;
    if (FileExists())
        FReadOnly = IsFileReadOnly(getUIT(1479), getDPFE());
}
