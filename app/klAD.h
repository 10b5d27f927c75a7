#pragma once
// The application details: what the program knows about itself (its folder,
// file name and version, the sample data file and the three documents beside
// it), the mode flags of the definition description dialog and the error
// detail lines of the current long operation. One instance, objAD.
//
// Its creation also sets the layout measures every window sizes itself by.
// intTextHeight and intAvgCharWidth are declared in app/Utils.h (measured by
// InitUIMetrics); the others here.
#include "app/Utils.h"

#include <QString>
#include <QStringList>

extern int intImgWidth;       // width reserved for a status image beside a field
extern int intImgHeight;      // height of a status image
extern int intSmallBBtnPad;   // added to intTextHeight: small browse/open buttons (at least 21)
extern int intBBtnPad;        // added to intTextHeight: command buttons (at least 24)
extern int intSBtnPad;        // added to intTextHeight: speed buttons (at least 24)

// Sets the three button pads from intTextHeight.
void InitUIPads();

class TklAD {
public:
    // Creates MsgLines, then Init.
    TklAD();
    ~TklAD();
    TklAD(const TklAD&) = delete;
    TklAD& operator=(const TklAD&) = delete;

    // Sets the layout measures, the file names and paths and the mode flags.
    void Init();

    QString SampleDF_FE;
    QString Tutorial_FE;
    QString UserManual_FE;
    QString WhitePaper_FE;
    QString SampleDF_DPFE;
    QString Tutorial_DPFE;
    QString UserManual_DPFE;
    QString WhitePaper_DPFE;
    QString Version;
    // The failure report lines of the current long operation.
    QStringList MsgLines;
    bool AddMode = false;
    bool RenameMode = false;
    bool CopyMode = false;
    // Windows version flags; the features they guard always exist here.
    bool IsWin7OrLater = true;
    bool IsVistaOrLater = true;

    // The program's folder with a trailing "/".
    QString getExeDrivePath() const;
    // The program file's name.
    QString getExeFileName() const;
    QString getVersion() const;
    QString getSampleDF_DPFE() const;
    QString getTutorial_DPFE() const;
    QString getUserManual_DPFE() const;
    QString getWhitePaper_DPFE() const;
    // The folder of each path with a trailing "/".
    QString getSampleDF_DrivePath() const;
    QString getTutorial_DrivePath() const;
    QString getUserManual_DrivePath() const;
    QString getWhitePaper_DrivePath() const;

    void setAddMode(bool Value);
    void setRenameMode(bool Value);
    void setCopyMode(bool Value);
};
