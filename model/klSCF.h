#pragma once
// S curve files of one TOV Definition: the data source workbook with its task
// worksheet and header row, the template workbook with its password and its
// five report worksheet names, and the output workbook.
#include <QString>

// While one exists, the preferences and folders the default paths are made
// from are read once and kept: reading a data file makes and checks hundreds
// of definitions, and nothing can change them meanwhile.
class TklSCFDefaultsScope {
public:
    TklSCFDefaultsScope();
    ~TklSCFDefaultsScope();
    TklSCFDefaultsScope(const TklSCFDefaultsScope&) = delete;
    TklSCFDefaultsScope& operator=(const TklSCFDefaultsScope&) = delete;
};

class TklSCF {
public:
    // Computes the default template and output paths and sets every field to
    // its default.
    TklSCF();
    TklSCF(const TklSCF&) = delete;
    TklSCF& operator=(const TklSCF&) = delete;

    // Recomputes DefaultTF and DefaultOF from the preferences and the
    // installed spreadsheet program, then resets every field.
    void SetDefaults();

    // Defaults computed when the instance was created (the data file readers
    // use them for a missing template or output path).
    const QString& DefaultTF() const { return FDefaultTF; }
    const QString& DefaultOF() const { return FDefaultOF; }

    // Paths, trimmed; setters store the trimmed path when it differs (compared untrimmed).
    QString getDSF_DrivePathFilenameExtn() const;
    QString getTF_DrivePathFilenameExtn() const;
    QString getOF_DrivePathFilenameExtn() const;
    void setDSF_DrivePathFilenameExtn(const QString& Path);
    void setTF_DrivePathFilenameExtn(const QString& Path);
    void setOF_DrivePathFilenameExtn(const QString& Path);
    // File name with extension (after the last folder separator), trimmed.
    QString getDSF_FilenameExtn() const;
    QString getTF_FilenameExtn() const;
    QString getOF_FilenameExtn() const;
    // Folder of the output path with its trailing separator, trimmed.
    QString getOF_DrivePath() const;

    // Passwords exactly as entered: never trimmed. A password that begins or
    // ends with a blank cannot be kept by the data file and is refused
    // (nothing stored, answer true); otherwise it is stored when it differs
    // (answer false).
    QString getDSF_OpenPassword() const { return FDSF_OpenPassword; }
    QString getTF_OpenPassword() const { return FTF_OpenPassword; }
    bool setDSF_OpenPassword(const QString& Pwd);
    bool setTF_OpenPassword(const QString& Pwd);

    // Worksheet names; setters store the name trimmed when it differs
    // (compared untrimmed), as the data file keeps it.
    const QString& DSF_TaskWS() const { return FDSF_TaskWS; }
    const QString& TF_ProjectSummaryWS() const { return FTF_ProjectSummaryWS; }
    const QString& TF_TaskSummaryWS() const { return FTF_TaskSummaryWS; }
    const QString& TF_BaselineSummaryWS() const { return FTF_BaselineSummaryWS; }
    const QString& TF_TargetSummaryWS() const { return FTF_TargetSummaryWS; }
    const QString& TF_ChartDataWS() const { return FTF_ChartDataWS; }
    void setDSF_TaskWS(const QString& Name);
    void setTF_ProjectSummaryWS(const QString& Name);
    void setTF_TaskSummaryWS(const QString& Name);
    void setTF_BaselineSummaryWS(const QString& Name);
    void setTF_TargetSummaryWS(const QString& Name);
    void setTF_ChartDataWS(const QString& Name);

    // Task header row; no range check.
    int DSF_THR() const { return FDSF_THR; }
    void setDSF_THR(int Row);
    void ResetDSF_THR();

    // Fixed rows of the template's layout.
    int getTF_TaskSummaryFirstRow() const { return 13; }
    int getTF_ChartDataFirstRow() const { return 8; }

    // Load check of definition TDIndex after a data file was read; with
    // Rebase the three paths are first moved into the installation's sample,
    // template and default output folders.
    void ValidateSCF(int TDIndex, bool Rebase);

private:
    QString FDefaultTF;
    QString FDefaultOF;
    QString FDSF_DrivePathFilenameExtn;
    QString FDSF_OpenPassword;
    QString FDSF_TaskWS;
    int FDSF_THR = 1;
    QString FTF_DrivePathFilenameExtn;
    QString FTF_OpenPassword;
    QString FTF_ProjectSummaryWS;
    QString FTF_TaskSummaryWS;
    QString FTF_BaselineSummaryWS;
    QString FTF_TargetSummaryWS;
    QString FTF_ChartDataWS;
    QString FOF_DrivePathFilenameExtn;
};
