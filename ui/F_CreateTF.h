#pragma once
// The Create Template File window (UF_CreateTF): makes a new template
// workbook out of an existing output workbook. The user names the output
// file, its five report worksheets and the new template file; the engine
// clears the report values and saves the workbook under the template path.
// The window edits nothing of the TOV Definition; it keeps the output
// workbook's worksheet names in the active definition's worksheet list 3, and
// stays open after a template was made.
//
// To show it: TUF_CreateTF::Execute() (fills the fields with Prefill and
// shows the window; the answer is always Cancel).
#include "ui/klForm.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TklTypingGuard;

class TUF_CreateTF : public TklForm {
    Q_OBJECT
public:
    // The seven fields, in the order Enter walks them.
    enum TField { fOF, fPS, fTS, fBLS, fTGTS, fCD, fTF, FieldCount };

    explicit TUF_CreateTF(QWidget* Parent = nullptr);
    ~TUF_CreateTF() override;

    static int Execute();
    // The fields from the main window's S Curve Files tab when it is the
    // current tab (its unsaved edits included), else from the active TOV
    // Definition.
    void Prefill();
    void ResetSizeAndPosition() { TklForm::ResetSizeAndPosition(); }
    // The Create button's work; true when the template was made.
    bool CreateTemplate();

    QLineEdit* Box(int Field) const { return FBoxes[size_t(Field)]; }
    QLabel* Image(int Field) const { return FImages[size_t(Field)]; }
    QPushButton* BrowseButton(int Field) const { return FBrowse[size_t(Field)]; }
    TklTypingGuard* Guard() const { return FGuard; }

    QLabel* Pnl_OF = nullptr;
    QLabel* Pnl_TF = nullptr;
    QLineEdit* TB_OF_DrivePathFileNameExtn = nullptr;
    QLineEdit* TB_OF_ProjectSummaryWS = nullptr;
    QLineEdit* TB_OF_TaskSummaryWS = nullptr;
    QLineEdit* TB_OF_BaselineSummaryWS = nullptr;
    QLineEdit* TB_OF_TargetSummaryWS = nullptr;
    QLineEdit* TB_OF_ChartDataWS = nullptr;
    QLineEdit* TB_TF_DrivePathFileNameExtn = nullptr;
    QPushButton* BBtn_OF_DrivePathFileNameExtn_Open = nullptr;
    QPushButton* BBtn_TF_DrivePathFileNameExtn_Open = nullptr;
    QWidget* Pnl_CreateTF_BBtn = nullptr;
    QPushButton* BBtn_Create = nullptr;
    QPushButton* BBtn_Close = nullptr;

protected:
    int SplashTextId() const override { return 27; }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    bool FixedBorder() const override { return true; }
    void ResizeLayout(bool Full) override;
    void showEvent(QShowEvent* Event) override;

private:
    QString LabelOf(int Field) const;
    QString TextOf(int Field) const;
    void RefreshCreateTF();
    void CheckCreateTFFields();
    bool CheckField(int Field);
    void FieldExit(int Field);
    bool KeyDown(QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers);
    void FocusButtonBar();
    void ResetOutputSheets();
    void BrowseFileClick(int Field);
    void BrowseWSClick(int Field);
    void OpenClick(int Field);

    std::array<QLabel*, FieldCount> FLabels{};
    std::array<QLineEdit*, FieldCount> FBoxes{};
    std::array<QPushButton*, FieldCount> FBrowse{};
    std::array<QLabel*, FieldCount> FImages{};
    TklTypingGuard* FGuard = nullptr;
};

extern TUF_CreateTF* UF_CreateTF;
