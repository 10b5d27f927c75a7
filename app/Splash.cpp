#include "app/Splash.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klUIL.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int TimerInterval = 1500;
constexpr int FirstStepText = 7;
constexpr int LastStepText = 38;
}

TUF_Splash::TUF_Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("UF_Splash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(32, 32, 32));
    setPalette(pal);
    resize(370, 231);

    Bvl_Splash = new QFrame(this);
    Bvl_Splash->setObjectName(QStringLiteral("Bvl_Splash"));
    Bvl_Splash->setFrameShape(QFrame::Box);
    Bvl_Splash->setFrameShadow(QFrame::Sunken);

    Img_App = new QLabel(this);
    Img_App->setObjectName(QStringLiteral("Img_App"));
    Img_App->setPixmap(klImages::AppPicture());
    Img_App->setGeometry(8, 8, 204, 44);

    Lbl_Ver = new QLabel(this);
    Lbl_Ver->setObjectName(QStringLiteral("Lbl_Ver"));
    Lbl_Ver->move(8, 56);

    Lbl_Status = new QLabel(QStringLiteral(" ... "), this);
    Lbl_Status->setObjectName(QStringLiteral("Lbl_Status"));

    Img_UV = new QLabel(this);
    Img_UV->setObjectName(QStringLiteral("Img_UV"));
    Img_UV->setPixmap(klImages::LogoPicture());
    Img_UV->resize(145, 37);

    // The timer runs from the window's creation; the start-up waits for it.
    TmrSplash = new QTimer(this);
    TmrSplash->setObjectName(QStringLiteral("TmrSplash"));
    TmrSplash->setInterval(TimerInterval);
    // A coarse timer may fire up to 5 % early; the window must stay the full time.
    TmrSplash->setTimerType(Qt::PreciseTimer);
    connect(TmrSplash, &QTimer::timeout, this, &TUF_Splash::TmrSplashTimer);
    TmrSplash->start();

    InitCaptions();
    InitFonts();
    PlaceControls();
    CalcMinSize();
    FitToWorkArea();
}

TUF_Splash::~TUF_Splash()
{
    if (UF_Splash == this)
        UF_Splash = nullptr;
}

void TUF_Splash::TmrSplashTimer() { TmrSplash->stop(); }

bool TUF_Splash::TimerEnabled() const { return TmrSplash->isActive(); }

void TUF_Splash::WaitForTimer()
{
    while (TmrSplash->isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::function<void(const QString&)>& SplashLineObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

void TUF_Splash::SetStatus(const QString& Text)
{
    Lbl_Status->setText(Format(" %s ", {Text}));
    Lbl_Status->adjustSize();
    if (Lbl_Status->width() > width() - 16)
        Lbl_Status->resize(width() - 16, Lbl_Status->height());
    Lbl_Status->repaint();
    if (SplashLineObserver())
        SplashLineObserver()(Lbl_Status->text());
}

void TUF_Splash::InitCaptions()
{
    const QString version = objAD ? objAD->getVersion() : QStringLiteral(KL_VERSION);
    Lbl_Ver->setText(Format(" %s ", {Format(getUIT(1), {version})}));
}

void TUF_Splash::InitFonts()
{
    QFont f = font();
    ApplySystemFont(f);
    setFont(f);
    Lbl_Ver->adjustSize();
    Lbl_Status->adjustSize();
}

void TUF_Splash::PlaceControls()
{
    Lbl_Ver->adjustSize();
    Lbl_Ver->move(8, Img_App->y() + Img_App->height() + 4);
    Lbl_Status->adjustSize();
    Lbl_Status->move(8, Lbl_Ver->y() + Lbl_Ver->height() + 6);
    PlaceLogo();
}

void TUF_Splash::CalcMinSize()
{
    m_minHeight = std::max(Img_App->height() + Lbl_Ver->height() + Lbl_Status->height() + 83, 0);
    int w = int(m_minHeight * 1.6);
    const QFontMetrics fm(font());
    for (int id = FirstStepText; id <= LastStepText; ++id)
        w = std::max(w, fm.horizontalAdvance(UILTextOrEmpty(id)) + 16);
    w = std::max(w, Img_UV->width() + 24);
    m_minWidth = w;
}

void TUF_Splash::FitToWorkArea()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect wa = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    intWorkAreaHeight = wa.height();
    intWorkAreaWidth = wa.width();
    if (m_minHeight > intWorkAreaHeight)
        m_minHeight = intWorkAreaHeight;
    if (m_minWidth > intWorkAreaWidth)
        m_minWidth = intWorkAreaWidth;
    const int h = m_minHeight;
    const int w = m_minWidth;
    const int top = std::max(wa.top() + (intWorkAreaHeight - h) / 2, wa.top());
    const int left = std::max(wa.left() + (intWorkAreaWidth - w) / 2, wa.left());
    setGeometry(left, top, w, h);
    Bvl_Splash->setGeometry(0, 0, w, h);
    PlaceLogo();
}

void TUF_Splash::PlaceLogo()
{
    Img_UV->move(width() - Img_UV->width() - 8, height() - Img_UV->height() - 8);
}

void TUF_Splash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PlaceControls();
    CalcMinSize();
    FitToWorkArea();
    raise();
    activateWindow();
}

void SplashStatus(int TextId)
{
    if (!UF_Splash)
        return;
    UF_Splash->SetStatus(UILTextOrEmpty(TextId));
}
