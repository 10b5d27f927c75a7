#include "ui/klBalloonHint.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

TklBalloonHint::TklBalloonHint(QWidget* Owner) : QObject(Owner)
{
    FTip = new QLabel(Owner, Qt::ToolTip | Qt::FramelessWindowHint);
    FTip->setObjectName(QStringLiteral("BalloonHint"));
    FTip->setForegroundRole(QPalette::ToolTipText);
    FTip->setBackgroundRole(QPalette::ToolTipBase);
    FTip->setPalette(QApplication::palette("QToolTip"));
    FTip->setAutoFillBackground(true);
    FTip->setFrameStyle(QFrame::Box | QFrame::Plain);
    FTip->setMargin(6);
    FTip->setTextFormat(Qt::PlainText);
    FTip->setAttribute(Qt::WA_ShowWithoutActivating);
    FTip->hide();
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TklBalloonHint::HideHint);
}

TklBalloonHint::~TklBalloonHint() = default;

void TklBalloonHint::ShowHint(QWidget* Control, const QRect& Rect)
{
    FTimer.stop();
    if (Control && Control != FControl)
        connect(Control, &QObject::destroyed, this, &TklBalloonHint::HideHint, Qt::UniqueConnection);
    FControl = Control;
    FTarget = Rect;
    FTip->setText(Description);
    FTip->adjustSize();
    QPoint at(Rect.left(), Rect.bottom() + 1);
    // Keep the balloon on the screen of the spot it points at.
    if (const QScreen* s = QGuiApplication::screenAt(at)) {
        const QRect area = s->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - FTip->width())));
        if (at.y() + FTip->height() > area.bottom())
            at.setY(Rect.top() - FTip->height());
    }
    FTip->move(at);
    FTip->show();
    if (HideAfter > 0)
        FTimer.start(HideAfter);
}

void TklBalloonHint::HideHint()
{
    FTimer.stop();
    FTip->hide();
    FControl = nullptr;
}

bool TklBalloonHint::Showing() const
{
    return FTip->isVisible();
}

QString TklBalloonHint::ShownText() const
{
    return Showing() ? FTip->text() : QString();
}
