#pragma once
// The splash window: the program's picture, its version and a status line
// naming the start-up step under way. It stays up until its timer has fired,
// 1500 ms after its creation at the earliest.
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QTimer;

class TUF_Splash : public QWidget {
    Q_OBJECT
public:
    explicit TUF_Splash(QWidget* parent = nullptr);
    ~TUF_Splash() override;

    QFrame* Bvl_Splash = nullptr;
    QLabel* Img_App = nullptr;
    QLabel* Lbl_Ver = nullptr;
    QLabel* Lbl_Status = nullptr;
    QLabel* Img_UV = nullptr;
    QTimer* TmrSplash = nullptr;

    // Sets the status line to " %s " of Text and repaints at once.
    void SetStatus(const QString& Text);
    // Whether the timer is still running (the start-up waits while it is).
    bool TimerEnabled() const;
    // Processes events until the timer has fired.
    void WaitForTimer();

    int MinWidth() const { return m_minWidth; }
    int MinHeight() const { return m_minHeight; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TmrSplashTimer();
    void InitCaptions();
    void InitFonts();
    void PlaceControls();
    void CalcMinSize();
    void FitToWorkArea();
    void PlaceLogo();

    int intWorkAreaWidth = 0;
    int intWorkAreaHeight = 0;
    int m_minWidth = 0;
    int m_minHeight = 0;
};

// The start-up step protocol: when the splash window exists, its status line
// shows the catalogue text TextId as " %s " and is repainted at once.
void SplashStatus(int TextId);

// Called with every status line the splash window shows (tests, logs); empty
// when nothing listens.
std::function<void(const QString& Line)>& SplashLineObserver();
