#include "app/klImages.h"

#include "app/klJPEG.h"
#include "app/Utils.h"

#include <QHash>
#include <QStringList>
#include <QtGlobal>

// The resources live in this static library; referencing their initialiser
// keeps the linker from dropping them.
static void InitImageResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)done;
}

namespace klImages {
namespace {

// Indexes 0..57 are used by the main window's menus, tool bar and tabs.
constexpr int MainCount16 = 58;

QString GlyphResource(int Index)
{
    switch (Index) {
    case 10: return QStringLiteral(":/images/glyph_10_cancel.png");
    case 12: return QStringLiteral(":/images/glyph_12_close.png");
    case 13: return QStringLiteral(":/images/glyph_13_continue.png");
    case 27: return QStringLiteral(":/images/glyph_27_no.png");
    case 44: return QStringLiteral(":/images/glyph_44_retry.png");
    case 55: return QStringLiteral(":/images/glyph_55_yes.png");
    default: return QString();
    }
}

QPixmap Cached(const QString& Key, QPixmap (*Make)(const QString&))
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(Key);
    if (it == cache.end()) {
        InitImageResources();
        it = cache.insert(Key, Make(Key));
    }
    return *it;
}

QPixmap LoadPNG(const QString& Name)
{
    QPixmap p(Name, "PNG");
    if (p.isNull())
        qWarning("Picture %s is missing", qPrintable(Name));
    return p;
}

QPixmap LoadJPEGPicture(const QString& Name)
{
    try {
        return QPixmap::fromImage(LoadJPEG(Name));
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message));
        return QPixmap();
    }
}

} // namespace

int IL_Main_16_Count() { return MainCount16; }

QPixmap IL_Main_16(int Index)
{
    if (Index < 0 || Index >= MainCount16)
        return QPixmap();
    const QString name = GlyphResource(Index);
    if (name.isEmpty()) {
        QPixmap empty(16, 16);
        empty.fill(Qt::transparent);
        return empty;
    }
    return Cached(name, LoadPNG);
}

int IL_Main_2221_Count() { return 2; }

QPixmap IL_Main_2221(int Index)
{
    switch (Index) {
    case StatusError: return Cached(QStringLiteral(":/images/status_error.png"), LoadPNG);
    case StatusNeutral: return Cached(QStringLiteral(":/images/status_neutral.png"), LoadPNG);
    default: return QPixmap();
    }
}

QPixmap KindImage(int Kind)
{
    switch (Kind) {
    case 1: return Cached(QStringLiteral(":/images/kind_critical.png"), LoadPNG);
    case 2: return Cached(QStringLiteral(":/images/kind_warning.png"), LoadPNG);
    case 3: return Cached(QStringLiteral(":/images/kind_information.png"), LoadPNG);
    case 4: return Cached(QStringLiteral(":/images/kind_question.png"), LoadPNG);
    default: return QPixmap();
    }
}

QPixmap AppPicture() { return Cached(QStringLiteral(":/images/app.jpg"), LoadJPEGPicture); }
QPixmap LogoPicture() { return Cached(QStringLiteral(":/images/logo.jpg"), LoadJPEGPicture); }

QStringList JPEGPictureNames()
{
    InitImageResources();
    return {QStringLiteral(":/images/app.jpg"), QStringLiteral(":/images/logo.jpg")};
}

} // namespace klImages
