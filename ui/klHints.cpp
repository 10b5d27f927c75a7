#include "ui/klHints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

namespace {

int gPause = 500;
int gHidePause = 2500;

// Answers the wake-up delay of hints from the preference.
class THintStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override
    {
        if (Hint == SH_ToolTip_WakeUpDelay)
            return gPause;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

// Shows every hint for the hide delay.
class THintTimer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::ToolTip || !Watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(Watched);
        if (w->toolTip().isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(Event);
        QToolTip::showText(help->globalPos(), w->toolTip(), w, QRect(), gHidePause);
        return true;
    }
};

QPointer<THintTimer> gTimer;

} // namespace

namespace kl {

void SetHintDelays(int Pause, int HidePause)
{
    gPause = Pause;
    gHidePause = HidePause;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || gTimer)
        return;
    // Once per run: the style that answers the delay and the filter that keeps the hint up.
    if (!dynamic_cast<THintStyle*>(QApplication::style())) {
        if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
            QApplication::setStyle(new THintStyle(base));
    }
    gTimer = new THintTimer(app);
    app->installEventFilter(gTimer);
}

int HintPause()
{
    return gPause;
}

int HintHidePause()
{
    return gHidePause;
}

} // namespace kl
