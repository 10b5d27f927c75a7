#pragma once
// The Options window (UF_Options): sixteen of the user preferences, edited in
// the window and stored only by Close, and three actions that take effect at
// once: resetting the sizes and positions of every window, registering the
// data file extensions for this program again, and resetting the preferences
// to their defaults. Cancel (Esc, the close box) puts back the values the
// window showed when it opened. The hint delays chosen apply to the
// application while the window is open.
//
// To show it: TUF_Options::Execute() (remembers the preferences, shows the
// window and, after Close, applies what does not need the main window).
#include "ui/klForm.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TklTypingGuard;

class TUF_Options : public TklForm {
    Q_OBJECT
public:
    explicit TUF_Options(QWidget* Parent = nullptr);
    ~TUF_Options() override;

    // RememberPrefs, ShowModal; after Close the application's hint delays
    // follow the preferences and the cached column list of every TOV
    // Definition is emptied (the number of sample values may have changed).
    // The caller then applies the toolbar captions and refreshes its tab.
    static int Execute();

    // Copies the sixteen shown preferences, for Cancel.
    void RememberPrefs();
    void ResetSizeAndPosition() { TklForm::ResetSizeAndPosition(); }

    // --- Controls ---
    QWidget* Pnl_Options_Left = nullptr;
    QWidget* Pnl_Options_Right = nullptr;
    QWidget* Pnl_Options_TFOF = nullptr;
    QWidget* Pnl_Options_BBtn = nullptr;
    QFrame* Bvl_Options_Middle = nullptr;
    QLabel* Pnl_UP_UI = nullptr;
    QLabel* Pnl_UP_DF = nullptr;
    QLabel* Pnl_UP_BTFF = nullptr;
    QLabel* Pnl_UP_TF = nullptr;
    QLabel* Pnl_UP_OF = nullptr;
    QPushButton* BBtn_UP_ResetSizePosition = nullptr;
    QCheckBox* CB_UP_ShowToolBarCaptions = nullptr;
    QCheckBox* CB_UP_PromptOnPreview = nullptr;
    QCheckBox* CB_UP_PromptOnProcess = nullptr;
    QLabel* Lbl_UP_HintPause = nullptr;
    QComboBox* DDL_UP_HintPause = nullptr;
    QLabel* Lbl_UP_HintPauseMS = nullptr;
    QLabel* Lbl_UP_HintHidePause = nullptr;
    QComboBox* DDL_UP_HintHidePause = nullptr;
    QLabel* Lbl_UP_HintHidePauseMS = nullptr;
    QLabel* Lbl_UP_DefaultXLExtn = nullptr;
    QComboBox* DDL_UP_DefaultXLExtn = nullptr;
    QPushButton* BBtn_UP_ReAssoc = nullptr;
    QCheckBox* CB_UP_PurgeMRU = nullptr;
    QCheckBox* CB_UP_BackupDF = nullptr;
    QCheckBox* CB_UP_IncBackup = nullptr;
    QLabel* Lbl_UP_ImportTaskFldValCount = nullptr;
    QComboBox* DDL_UP_ImportTaskFldValCount = nullptr;
    QLabel* Lbl_UP_DefaultTF = nullptr;
    QComboBox* DDL_UP_DefaultTF = nullptr;
    QLineEdit* TB_UP_DefaultTF = nullptr;
    QPushButton* BBtn_UP_DefaultTF_Browse = nullptr;
    QPushButton* BBtn_UP_DefaultTF_Open = nullptr;
    QLabel* Img_UP_DefaultTF = nullptr;
    QLabel* Lbl_UP_DefaultOFFolder = nullptr;
    QComboBox* DDL_UP_DefaultOFFolder = nullptr;
    QLineEdit* TB_UP_DefaultOFFolder = nullptr;
    QPushButton* BBtn_UP_DefaultOFFolder_Browse = nullptr;
    QLabel* Img_UP_DefaultOFFolder = nullptr;
    QCheckBox* CB_UP_PromptOnCreateOFFolder = nullptr;
    QCheckBox* CB_UP_PromptOnOverwriteOF = nullptr;
    QPushButton* BBtn_Reset = nullptr;
    QPushButton* BBtn_Close = nullptr;
    QPushButton* BBtn_Cancel = nullptr;

    TklTypingGuard* Guard() const { return FGuard; }
    bool TemplateOtherInvalid() const { return FTFOtherInvalid; }
    bool FolderOtherInvalid() const { return FOFFolderOtherInvalid; }

protected:
    int SplashTextId() const override { return 30; }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    bool FixedBorder() const override { return true; }
    void ResizeLayout(bool Full) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

public slots:
    void reject() override;

private:
    // The sixteen values the window shows.
    struct TShown {
        bool ShowToolBarCaptions = true, PromptOnPreview = true, PromptOnProcess = true;
        int HintPause = 500, HintHidePause = 2500;
        int DefaultXLExtn = 0;
        bool PurgeMRU = false, BackupDF = true, IncBackup = false;
        int ImportTaskFldValueCount = 3;
        int DefaultTFDDLItemIndex = 1;
        QString DefaultTFOther;
        int DefaultOFFolderDDLItemIndex = 2;
        QString DefaultOFFolderOther;
        bool PromptOnCreateOFFolder = true, PromptOnOverwriteOF = true;
    };
    static TShown ShownOf(const class TklUP& UP);
    static void PutShown(const TShown& Values);

    void Build();
    void LoadOptions();
    void StoreOptions();
    void RefreshOptions();
    void CheckOtherFields();
    void TemplateRule();
    void FolderRule();
    void FocusButtonBar();
    int ShowMsg(int Kind, const QString& MsgID, const QStringList& Lines, bool Question, int YesHint,
                const QStringList& NoHint = {}, const QStringList& YesHintLines = {});

    void DDL_UP_HintPauseChange();
    void DDL_UP_HintHidePauseChange();
    void BBtn_UP_DefaultTF_BrowseClick();
    void BBtn_UP_DefaultTF_OpenClick();
    void BBtn_UP_DefaultOFFolder_BrowseClick();
    void BBtn_UP_ResetSizePositionClick();
    void BBtn_UP_ReAssocClick();
    void BBtn_ResetClick();
    void BBtn_CloseClick();
    void BBtn_CancelClick();

    TShown FRemembered;
    bool FLoading = false;
    bool FTFOtherInvalid = false;
    bool FOFFolderOtherInvalid = false;
    TklTypingGuard* FGuard = nullptr;
};

extern TUF_Options* UF_Options;
