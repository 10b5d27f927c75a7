#include "app/klAD.h"

#include "app/klUIL.h"

#include <QCoreApplication>
#include <QFileInfo>

int intImgWidth = 22;
int intImgHeight = 21;
int intSmallBBtnPad = 8;
int intBBtnPad = 11;
int intSBtnPad = 11;

void InitUIPads()
{
    // Button heights are intTextHeight plus a pad, with a floor for small fonts.
    intSmallBBtnPad = intTextHeight + 8 < 21 ? 21 - intTextHeight : 8;
    intBBtnPad = intTextHeight + 11 < 24 ? 24 - intTextHeight : 11;
    intSBtnPad = intTextHeight + 11 < 24 ? 24 - intTextHeight : 11;
}

TklAD::TklAD()
{
    Init();
}

TklAD::~TklAD()
{
    MsgLines.clear();
}

void TklAD::Init()
{
    intAvgCharWidth = 6;
    intTextHeight = 13;
    intImgWidth = 22;
    intImgHeight = 21;
    InitUIMetrics();

    InitUIPads();

    SampleDF_FE = getUIT(1632) + QStringLiteral(".tovx");
    Tutorial_FE = QStringLiteral("Kelo_TOV_Vyn_") + getUIT(1633) + QStringLiteral(".pdf");
    UserManual_FE = QStringLiteral("Kelo_TOV_Vyn_") + getUIT(1634) + QStringLiteral(".pdf");
    WhitePaper_FE = getUIT(1635) + QStringLiteral(".pdf");
    const QString dir = getExeDrivePath();
    SampleDF_DPFE = dir + QStringLiteral("Samples/") + SampleDF_FE;
    Tutorial_DPFE = dir + QStringLiteral("Tutorial/") + Tutorial_FE;
    UserManual_DPFE = dir + QStringLiteral("User_Manual/") + UserManual_FE;
    WhitePaper_DPFE = dir + QStringLiteral("White_Paper/") + WhitePaper_FE;

    // The version is the build's own; the file carries no version resource here.
    Version = QStringLiteral(KL_VERSION);

    AddMode = false;
    RenameMode = false;
    CopyMode = false;
}

QString TklAD::getExeDrivePath() const
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return Trim(dir);
}

QString TklAD::getExeFileName() const
{
    return Trim(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString TklAD::getVersion() const { return Trim(Version); }
QString TklAD::getSampleDF_DPFE() const { return Trim(SampleDF_DPFE); }
QString TklAD::getTutorial_DPFE() const { return Trim(Tutorial_DPFE); }
QString TklAD::getUserManual_DPFE() const { return Trim(UserManual_DPFE); }
QString TklAD::getWhitePaper_DPFE() const { return Trim(WhitePaper_DPFE); }
QString TklAD::getSampleDF_DrivePath() const { return Trim(ExtractPathNoDrive(SampleDF_DPFE)); }
QString TklAD::getTutorial_DrivePath() const { return Trim(ExtractPathNoDrive(Tutorial_DPFE)); }
QString TklAD::getUserManual_DrivePath() const { return Trim(ExtractPathNoDrive(UserManual_DPFE)); }
QString TklAD::getWhitePaper_DrivePath() const { return Trim(ExtractPathNoDrive(WhitePaper_DPFE)); }

void TklAD::setAddMode(bool Value)
{
    if (AddMode != Value)
        AddMode = Value;
}

void TklAD::setRenameMode(bool Value)
{
    if (RenameMode != Value)
        RenameMode = Value;
}

void TklAD::setCopyMode(bool Value)
{
    if (CopyMode != Value)
        CopyMode = Value;
}
