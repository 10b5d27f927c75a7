#pragma once
// The standard message dialog: the one modal window through which every
// message, warning and question of the program is shown. A caller clears
// MsgLines, adds its lines, calls one SetupDlg* and then ShowModal.
#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Modal results of the buttons (the platform's values).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 11,
};

// Kinds of message.
enum TStdDlgKind : int { dkCritical = 1, dkWarning = 2, dkInformation = 3, dkQuestion = 4 };

// Glyph indexes of the main window's 16-pixel images used on the buttons.
enum TStdDlgGlyph : int { glCancel = 10, glClose = 12, glContinue = 13, glNo = 27, glOk = 28, glRetry = 44, glYes = 55 };

class TUF_StdDlg : public QDialog {
    Q_OBJECT
public:
    explicit TUF_StdDlg(QWidget* parent = nullptr);
    ~TUF_StdDlg() override;

    // The message lines the caller adds before a set-up; an empty line is a blank line.
    QStringList MsgLines;

    void SetupDlg1(int Kind, const QString& MsgID,
                   const QString& Hint, const QString& Caption, int ModalResult, int Glyph);
    void SetupDlg2(int Kind, const QString& MsgID,
                   const QString& HintM, const QString& CaptionM, int ModalResultM, int GlyphM,
                   const QString& HintR, const QString& CaptionR, int ModalResultR, int GlyphR);
    void SetupDlg3(int Kind, const QString& MsgID,
                   const QString& HintL, const QString& CaptionL, int ModalResultL, int GlyphL,
                   const QString& HintM, const QString& CaptionM, int ModalResultM, int GlyphM,
                   const QString& HintR, const QString& CaptionR, int ModalResultR, int GlyphR);
    void SetupDlgCB(int Kind, const QString& MsgID, const QString& CheckBoxCaption,
                    const QString& HintL, bool VisibleL, const QString& CaptionL, int ModalResultL, int GlyphL,
                    const QString& HintM, bool VisibleM, const QString& CaptionM, int ModalResultM, int GlyphM,
                    const QString& HintR, bool VisibleR, const QString& CaptionR, int ModalResultR, int GlyphR);

    // Shows the dialog modally (through kl::ExecModal) and answers the pressed button's modal result.
    int ShowModal();
    // Whether the check box of the SetupDlgCB set-up was ticked.
    bool CBChecked() const;

    void CentreOnWorkArea();

    // State of the latest set-up, for callers and tests.
    QString MsgID() const;          // the id as given (" %s " is only the hidden label's caption)
    int Kind() const { return m_kind; }
    QStringList MemoLines() const;  // the laid-out lines of the message memo
    int MinWidth() const;           // the minimum outer size of the latest layout
    int MinHeight() const;
    int MaxLineWidth() const;       // the widest a laid-out line may become
    bool MemoScrolls() const;       // the memo shows a vertical scroll bar (work area too low)

    QPushButton* BBtn_L = nullptr;
    QPushButton* BBtn_M = nullptr;
    QPushButton* BBtn_R = nullptr;
    QCheckBox* CB_StdDlg = nullptr;
    QLabel* Lbl_MsgID = nullptr;
    QPlainTextEdit* Memo_StdDlg = nullptr;
    QWidget* Pnl_StdDlg_CB = nullptr;
    QWidget* Pnl_StdDlg_BBtn = nullptr;

    // The button hint with its shortcut line for the glyphs that have one.
    static QString BBtnHint(int Glyph, const QString& Hint);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public slots:
    // Esc and closing the window press the right button.
    void reject() override;

private:
    // Gives a button its caption, result, glyph (Label names it in the index
    // error) and hint with its shortcut line, and shows or hides it.
    void SetupBBtn(QPushButton* Btn, int& Result, const QString& Label, const QString& Hint, bool Visible,
                   const QString& Caption, int ModalResult, int Glyph);
    void FinishSetup(int Kind, const QString& MsgID);
    void SetupDlgKind(int Kind);
    void PlaceControls();
    void AlignBBtns();
    void LayoutPanels();
    void CalcMinSize();
    void FitToWorkArea();

    struct Impl;
    std::unique_ptr<Impl> d;
    int m_kind = 0;
};

// The one standard dialog: UF_StdDlg, created on first use when the start-up
// has not created it yet (tests, early failures).
TUF_StdDlg* StdDlg();
// Shows Lines in the standard dialog as a message of Kind under MsgID, with
// one Close button (hint text HintClose).
void ShowClose(int Kind, const QString& MsgID, const QStringList& Lines, int HintClose);
