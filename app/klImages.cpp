#include "app/klImages.h"

#include "app/klJPEG.h"
#include "app/Utils.h"

#include <QCoreApplication>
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

// Indexes 0..60 are used by the main window's menus, tool bar, tabs and
// buttons and by the tabs of the run summary.
constexpr int MainCount16 = 61;

// The drawn images of the main window's list by index; the other indexes are
// reserved and empty.
QString GlyphResource(int Index)
{
    static const QHash<int, QString> names = {
        {1, "about"},         {3, "add"},           {7, "browse"},       {10, "cancel"},      {11, "clear"},
        {12, "close"},        {13, "continue"},     {14, "copy"},        {15, "cut"},         {16, "delete"},
        {17, "down"},         {18, "filter"},       {19, "map"},         {20, "associate"},   {21, "exit"},
        {22, "home"},         {24, "insert"},       {26, "new"},         {27, "no"},          {28, "ok"},
        {29, "open"},         {30, "options"},      {31, "paste"},       {35, "purge"},       {36, "process"},
        {38, "preview"},      {41, "rename"},       {42, "reset"},       {43, "update"},      {44, "retry"},
        {45, "sample"},       {46, "save"},         {47, "files"},       {48, "curve_options"}, {50, "hints"},
        {51, "undo"},         {52, "up"},           {53, "tutorial"},    {54, "white_paper"}, {55, "yes"},
        {56, "template"},     {57, "manual"},       {58, "task_summary"}, {59, "baseline_summary"},
        {60, "target_summary"},
    };
    const auto it = names.constFind(Index);
    if (it == names.constEnd())
        return QString();
    return QStringLiteral(":/images/glyph_%1_%2.png").arg(Index, 2, 10, QLatin1Char('0')).arg(*it);
}

QHash<QString, QPixmap>& Cache()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

// Pictures must not outlive the application object; the cache is emptied
// when it goes.
void ClearCache() { Cache().clear(); }

QPixmap Cached(const QString& Key, QPixmap (*Make)(const QString&))
{
    QHash<QString, QPixmap>& cache = Cache();
    auto it = cache.find(Key);
    if (it == cache.end()) {
        InitImageResources();
        if (cache.isEmpty())
            qAddPostRoutine(ClearCache);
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

// A JPEG picture whose key colour (that of its bottom-left pixel) is made
// transparent. JPEG keeps colours only nearly, so every pixel within a small
// distance of the key counts as key.
QPixmap LoadKeyedJPEG(const QString& Name)
{
    constexpr int KeyTolerance = 40;
    QImage image;
    try {
        image = LoadJPEG(Name).convertToFormat(QImage::Format_ARGB32);
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message));
        return QPixmap();
    }
    if (image.isNull())
        return QPixmap();
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int dr = qRed(line[x]) - qRed(key);
            const int dg = qGreen(line[x]) - qGreen(key);
            const int db = qBlue(line[x]) - qBlue(key);
            if (dr * dr + dg * dg + db * db <= KeyTolerance * KeyTolerance)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

QString PreviewName(const char* Prefix, int Index)
{
    return QStringLiteral(":/images/%1_%2.jpg")
        .arg(QLatin1String(Prefix))
        .arg(IsPreviewIndex(Index) ? Index : 0, 2, 10, QLatin1Char('0'));
}

QString LegendName(const char* Preview, int Series, bool Disabled)
{
    static const char* const names[4] = {"bl", "act", "tgt", "cod"};
    if (Series < 0 || Series > 3)
        return QString();
    return QStringLiteral(":/images/legend_%1_%2%3.png")
        .arg(QLatin1String(Preview), QLatin1String(names[Series]),
             Disabled ? QStringLiteral("_disabled") : QString());
}

} // namespace

bool IsPreviewIndex(int Index)
{
    return Index == 1 || (Index >= 3 && Index <= 31 && Index % 2 == 1 && Index != 17);
}

QPixmap PreviewSCP(int Index) { return Cached(PreviewName("scp", Index), LoadKeyedJPEG); }
QPixmap PreviewHGP(int Index) { return Cached(PreviewName("hgp", Index), LoadKeyedJPEG); }

QPixmap LegendLineSC(int Series, bool Disabled)
{
    const QString name = LegendName("sc", Series, Disabled);
    return name.isEmpty() ? QPixmap() : Cached(name, LoadPNG);
}

QPixmap LegendLineHG(int Series, bool Disabled)
{
    const QString name = LegendName("hg", Series, Disabled);
    return name.isEmpty() ? QPixmap() : Cached(name, LoadPNG);
}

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
    QStringList names = {QStringLiteral(":/images/app.jpg"), QStringLiteral(":/images/logo.jpg")};
    for (int index = 0; index <= 31; ++index)
        if (index == 0 || IsPreviewIndex(index)) {
            names.append(PreviewName("scp", index));
            names.append(PreviewName("hgp", index));
        }
    return names;
}

} // namespace klImages
