#include "app/Utils_UIMetrics.h"

#include "app/Utils_Text.h"
#include "app/klAD.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>

#include <cmath>

int intTextHeight = 13;
int intAvgCharWidth = 6;

int CaptionWidth(const QString& Caption, bool WithMinMax, bool WithIconAndClose)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QStyle* style = QApplication::style();
    const int smallButton = style->pixelMetric(QStyle::PM_TitleBarButtonSize);
    const int captionButton = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int smallIcon = style->pixelMetric(QStyle::PM_SmallIconSize);
    int w = QFontMetrics(QApplication::font()).horizontalAdvance(Caption);
    w += WithMinMax ? 2 * smallButton + 6 : 4;
    if (WithIconAndClose)
        w += smallIcon + captionButton + 6;
    return w;
}

void ApplySystemFont(QFont& Font)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QFont sys = QGuiApplication::font();
    Font.setFamilies(sys.families().isEmpty() ? QStringList{sys.family()} : sys.families());
    if (sys.pixelSize() > 0)
        Font.setPixelSize(sys.pixelSize());
    else
        Font.setPointSizeF(sys.pointSizeF());
    Font.setBold(sys.weight() >= QFont::Bold);
    Font.setItalic(sys.italic());
    Font.setStrikeOut(sys.strikeOut());
    Font.setUnderline(sys.underline());
    Font.setFixedPitch(sys.fixedPitch());
    Font.setStyleHint(sys.fixedPitch() ? QFont::Monospace : QFont::AnyStyle);
}

void InitUIMetrics()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        intTextHeight = 13;
        intAvgCharWidth = 6;
        return;
    }
    QFont f;
    ApplySystemFont(f);
    const QFontMetrics fm(f);
    intTextHeight = fm.height();
    const int alphabet =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    intAvgCharWidth = (alphabet / 26 + 1) / 2;
}

QString EllipsizeWords(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    const QString dots = QStringLiteral("...");
    // The longest run of whole words that fits with the ellipsis.
    for (qsizetype i = Text.size() - 1; i > 0; --i) {
        if (!Text.at(i).isSpace() || Text.at(i - 1).isSpace())
            continue;
        const QString candidate = TrimRight(Text.left(i)) + dots;
        if (Metrics.horizontalAdvance(candidate) <= Width)
            return candidate;
    }
    // Not even the first word fits: cut inside it.
    return Metrics.elidedText(Text, Qt::ElideRight, Width);
}

QString EllipsizePath(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    const QString dots = QStringLiteral("...");
    const qsizetype slash = Text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return Metrics.elidedText(Text, Qt::ElideRight, Width);
    const QString head = Text.left(slash);
    const QString tail = Text.mid(slash);
    // Drop characters from the end of the folder part until the whole fits;
    // the last component is always kept.
    for (qsizetype k = head.size() - 1; k >= 0; --k) {
        const QString candidate = head.left(k) + dots + tail;
        if (Metrics.horizontalAdvance(candidate) <= Width)
            return candidate;
    }
    return dots + tail;
}

int S(int Width)
{
    return int(std::lround(double(Width) * intAvgCharWidth / 6.0));
}

int BBtnHeight() { return intTextHeight + intBBtnPad; }
int SBtnHeight() { return intTextHeight + intSBtnPad; }
int SmallBtnHeight() { return intTextHeight + intSmallBBtnPad; }
int BarHeight() { return intTextHeight + 8; }
