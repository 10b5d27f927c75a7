#pragma once
// The progress window: the one non-modal window in which every long operation
// lists its numbered steps, shows a total bar and a step bar, and offers
// Cancel. Cancel stops nothing itself; it sets CancelRequested, which the
// operation polls between steps (PollCancel) and answers with the silent abort.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

// Progress shown on the program's task bar entry. The desktop offers no such
// thing here, so the window uses the no-op implementation; another platform
// (or a test) can install its own.
class TklTaskbarProgress {
public:
    virtual ~TklTaskbarProgress() = default;
    // No progress shown.
    virtual void SetNoProgress() {}
    // Done of Total shown.
    virtual void SetProgress(int Done, int Total) { (void)Done; (void)Total; }
};

class TUF_Progress : public QDialog {
    Q_OBJECT
public:
    explicit TUF_Progress(QWidget* parent = nullptr);
    ~TUF_Progress() override;

    // --- operations of the long operations ---------------------------------
    void ResetProgress();
    void SetTotal(int Total);
    void AddStep(const QString& Text);
    // As AddStep; answers the 0-based index of the new line.
    int AddStepLine(const QString& Text);
    void AddInfo(const QString& Text);
    // Replaces the last line's text. A long loop replaces it for every item,
    // so the window shows (and lets events through) at most every
    // PaintInterval ms; the other operations show the latest replacement
    // first, so a step always ends on its last figure.
    void ReplaceLastStep(const QString& Text);
    // As ReplaceLastStep(Format(Pattern, {Item, Count})), the text made only
    // when the line is shown: the form for a loop's every item.
    void ReplaceLastStep(const QString& Pattern, int Item, int Count);
    void AppendToLast(const QString& Text);
    void AppendToLine(const QString& Text, int Index);
    void StartStepBar(int Max);
    void ShowStepBar(bool Visible);
    void SetCancelRequested(bool Value);
    void CentreOnWorkArea();

    // Lets the application process pending events (which runs a Cancel
    // click), then, when Cancel was requested, clears the flag and raises the
    // silent abort (EAbort). The window itself is painted from these polls at
    // most every PaintInterval; other events let through paint it at once.
    void PollCancel();

    // The Cancel button's action (also Esc).
    void CancelClick();

    // Replaces the task bar progress (the no-op one by default).
    void SetTaskbarProgress(std::unique_ptr<TklTaskbarProgress> Taskbar);

    // The formats the lines are numbered with: a numbered line takes the step
    // number and its text, an unnumbered line its text. The engine sets them
    // at the start of an operation so that both kinds line up; until then
    // " [%.1d] %s " and " [-] %s ".
    void SetLineFormats(const QString& StepFormat, const QString& InfoFormat);
    QString StepLineFormat() const { return m_stepLineFormat; }
    QString InfoLineFormat() const { return m_infoLineFormat; }

    // --- state ------------------------------------------------------------------
    int StepCount = 0;
    int TotalSteps = 0;
    bool CancelRequested = false;
    bool CancelReported = false;

    // The lines of the list, for callers and tests; the last one as last replaced.
    QStringList Lines() const;
    // The text of status bar panel Index (0..4).
    QString StatusText(int Index) const;
    int MinWidth() const { return m_minWidth; }
    int MinHeight() const { return m_minHeight; }
    // The least time between two showings of a replaced line, in ms.
    static constexpr int PaintInterval = 75;

    QListWidget* LB_Progress = nullptr;
    QWidget* Pnl_Progress_PB = nullptr;
    QLabel* Lbl_Total = nullptr;
    QProgressBar* PB_Total = nullptr;
    QLabel* Lbl_Step = nullptr;
    QProgressBar* PB_Step = nullptr;
    QWidget* Pnl_Progress_BBtn = nullptr;
    QPushButton* BBtn_Cancel = nullptr;
    QStatusBar* SB_Progress = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public slots:
    // Esc presses Cancel.
    void reject() override;

private:
    // Shows the replacement held back since the last showing, if any.
    void ShowPendingStep();
    // Whether the window was painted PaintInterval ago or more (or never).
    bool PaintDue() const;
    // Paints what changed, now, when PaintDue.
    void PaintIfDue();
    // Sets a bar's value; the bar is painted with the rest of the window.
    static void SetBarValue(QProgressBar* Bar, int Value);
    void AppendLine(const QString& Line);
    void SetStatusText(int Index, const QString& Text);
    void WidenFor(const QString& Text);
    void LayoutPanels();
    void PlaceCancelAndBars();
    void CalcMinSize();
    void FitToWorkArea();

    QLabel* m_panels[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QFrame* m_bevel = nullptr;
    std::unique_ptr<TklTaskbarProgress> m_taskbar;
    int m_minWidth = 0;
    int m_minHeight = 0;
    QString m_stepLineFormat = QStringLiteral(" [%.1d] %s ");
    QString m_infoLineFormat = QStringLiteral(" [-] %s ");
    // The replacement not shown yet: its line, its text and the step bar's value.
    // Starts or updates the held-back replacement; shows it when it is due.
    void HoldStep();
    // The held-back replacement's text and whole line.
    QString PendingText() const;
    QString PendingLine() const;

    bool m_pending = false;
    int m_pendingStepNo = 0;
    QString m_pendingText;
    // A loop item's replacement: its pattern, item and count.
    bool m_pendingFromPattern = false;
    QString m_pendingPattern;
    int m_pendingItem = 0, m_pendingCount = 0;
    int m_pendingStepValue = 0;
    QElapsedTimer m_sinceShown;
    QElapsedTimer m_sincePainted;
    // PollCancel is letting events through; a painting it held back.
    bool m_polling = false;
    bool m_paintHeld = false;
};

// The one progress window: UF_Progress, created on first use when the
// start-up has not created it yet.
TUF_Progress* Progress();
