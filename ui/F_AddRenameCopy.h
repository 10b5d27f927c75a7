#pragma once
// The description window (UF_AddRenameCopy): asks for the description of a
// TOV Definition when the user adds, renames or copies one in the main
// window's list. The application details' mode flags tell which of the three
// jobs it does; the caller sets the window's caption, the proposed text and
// the action button's caption, hint and glyph before showing it. A
// description that is empty, or that another definition already has (letter
// case ignored), is refused.
#include "ui/klForm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TklBalloonHint;
class QWidget;

class TUF_AddRenameCopy : public TklForm {
    Q_OBJECT
public:
    explicit TUF_AddRenameCopy(QWidget* Parent = nullptr);
    ~TUF_AddRenameCopy() override;

    QLabel* Lbl_Description = nullptr;
    QLineEdit* TB_Description = nullptr;
    QLabel* Img_Description = nullptr;
    QWidget* Pnl_AddRenameCopy_BBtn = nullptr;
    QFrame* Bvl_AddRenameCopy_BBtn = nullptr;
    QPushButton* BBtn_AddRenameCopy = nullptr;
    QPushButton* BBtn_Cancel = nullptr;

    // The description typed, trimmed; the action button follows whether it is
    // empty, and the status image shows the first fault found.
    void ValidateDescription();
    // Trims the text and refuses a duplicate with the standard dialog (ARF001
    // to ARF003), leaving the text selected; true when it may be used.
    bool AcceptDescription();
    TklBalloonHint* BH_AddRenameCopy = nullptr;
    // The balloon at the edit box: its text while shown, "" when hidden.
    QString BalloonText() const;
    void HideBalloon();

protected:
    int SplashTextId() const override { return 21; }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    bool FixedBorder() const override { return true; }
    void ResizeLayout(bool Full) override;

    void showEvent(QShowEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

public slots:
    void reject() override;

private:
    void FormActivate();
    void SetStatusImage(const QString& Message, bool Failed);
    // Refuses Key when the edit box is full (the balloon tells why); true when refused.
    bool FilterMaxLength(int Key, const QString& Text);
    void ShowBalloon(const QString& Text);
};

extern TUF_AddRenameCopy* UF_AddRenameCopy;
