// JPEG decoding with libjpeg and the program's pictures.
#include "tests/support/TestSupport.h"

#include "app/Utils.h"
#include "app/klImages.h"
#include "app/klJPEG.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray EncodeJPEG(const QImage& image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", quality));
    return bytes;
}

QByteArray ResourceBytes(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

TEST(JPEG, EveryPictureDecodesAtItsDesignSize)
{
    const QStringList names = klImages::JPEGPictureNames();
    // The application picture, the logo and sixteen pictures of each preview.
    ASSERT_EQ(names.size(), 2 + 2 * 16);
    for (const QString& name : names) {
        QSize expected;
        if (name.endsWith("/app.jpg"))
            expected = QSize(204, 44);
        else if (name.endsWith("/logo.jpg"))
            expected = QSize(145, 37);
        else if (name.contains("/scp_"))
            expected = QSize(280, 130);
        else if (name.contains("/hgp_"))
            expected = QSize(280, 110);
        QImage image;
        QString error;
        ASSERT_TRUE(DecodeJPEG(ResourceBytes(name), image, error)) << name.toStdString() << error.toStdString();
        EXPECT_EQ(image.size(), expected) << name.toStdString();
    }
    EXPECT_EQ(klImages::AppPicture().size(), QSize(204, 44));
    EXPECT_EQ(klImages::LogoPicture().size(), QSize(145, 37));
}

TEST(JPEG, PreviewPicturesShowThePanelAroundThePlot)
{
    for (int index = 0; index <= 33; ++index) {
        const QImage scp = klImages::PreviewSCP(index).toImage();
        const QImage hgp = klImages::PreviewHGP(index).toImage();
        ASSERT_EQ(scp.size(), QSize(280, 130)) << index;
        ASSERT_EQ(hgp.size(), QSize(280, 110)) << index;
        // The key colour along the axes is transparent.
        EXPECT_EQ(qAlpha(scp.pixel(0, 129)), 0) << index;
        EXPECT_EQ(qAlpha(hgp.pixel(0, 109)), 0) << index;
        EXPECT_EQ(qAlpha(scp.pixel(279, 0)), 0) << index;
        // Inside the plot: white where the index has a picture of its own, the
        // panel (transparent) for the disabled picture, which every other index shows.
        const QRgb inside = scp.pixel(10, 8);
        if (klImages::IsPreviewIndex(index)) {
            EXPECT_EQ(qAlpha(inside), 255) << index;
            EXPECT_GT(qGray(inside), 240) << index;
        } else {
            EXPECT_EQ(qAlpha(inside), 0) << index;
            EXPECT_EQ(scp, klImages::PreviewSCP(0).toImage()) << index;
        }
    }
    // A chosen series draws something in colour: the full Baseline picture has blue.
    const QImage b = klImages::PreviewSCP(19).toImage();
    bool blue = false;
    for (int y = 0; y < b.height() && !blue; ++y)
        for (int x = 0; x < b.width() && !blue; ++x)
            blue = qAlpha(b.pixel(x, y)) == 255 && qBlue(b.pixel(x, y)) > 150 && qRed(b.pixel(x, y)) < 90;
    EXPECT_TRUE(blue);
    for (int series = klImages::lgBaseline; series <= klImages::lgCutOffDate; ++series)
        for (bool disabled : {false, true}) {
            EXPECT_EQ(klImages::LegendLineSC(series, disabled).size(), QSize(36, 10)) << series;
            EXPECT_EQ(klImages::LegendLineHG(series, disabled).size(), QSize(36, 10)) << series;
        }
    EXPECT_TRUE(klImages::LegendLineSC(4, false).isNull());
}

TEST(JPEG, SmallImagesHaveTheirSizes)
{
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(klImages::KindImage(kind).size(), QSize(32, 32)) << kind;
    EXPECT_TRUE(klImages::KindImage(5).isNull());
    EXPECT_EQ(klImages::IL_Main_2221(klImages::StatusError).size(), QSize(22, 21));
    EXPECT_EQ(klImages::IL_Main_2221(klImages::StatusNeutral).size(), QSize(22, 21));
    // The button glyphs of the standard dialog are drawn; the list reaches past them.
    EXPECT_GT(klImages::IL_Main_16_Count(), 55);
    // ... and so are the images of the main window's menus, tool bar and tabs.
    for (int glyph : {1, 3, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26, 27, 28, 29, 30, 31, 35, 36,
                      38, 41, 42, 43, 44, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60}) {
        const QPixmap p = klImages::IL_Main_16(glyph);
        EXPECT_EQ(p.size(), QSize(16, 16)) << glyph;
        // Not an empty picture: some pixel is opaque.
        const QImage img = p.toImage();
        bool opaque = false;
        for (int y = 0; y < 16 && !opaque; ++y)
            for (int x = 0; x < 16 && !opaque; ++x)
                opaque = qAlpha(img.pixel(x, y)) == 255;
        EXPECT_TRUE(opaque) << glyph;
    }
    EXPECT_TRUE(klImages::IL_Main_16(klImages::IL_Main_16_Count()).isNull());
    EXPECT_TRUE(klImages::IL_Main_16(-1).isNull());
}

TEST(JPEG, DecodesColourAndGreyPictures)
{
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 40, 60));
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(QColor(128, 128, 128));
    struct Case { const char* name; QImage source; QColor expected; };
    const Case cases[] = {{"colour", colour, QColor(200, 40, 60)}, {"grey", grey, QColor(128, 128, 128)}};
    for (const Case& c : cases) {
        QImage image;
        QString error;
        ASSERT_TRUE(DecodeJPEG(EncodeJPEG(c.source), image, error)) << c.name << error.toStdString();
        EXPECT_EQ(image.size(), QSize(40, 30)) << c.name;
        const QColor px = image.pixelColor(20, 15);
        EXPECT_NEAR(px.red(), c.expected.red(), 4) << c.name;
        EXPECT_NEAR(px.green(), c.expected.green(), 4) << c.name;
        EXPECT_NEAR(px.blue(), c.expected.blue(), 4) << c.name;
    }
}

TEST(JPEG, CorruptDataFailsCleanly)
{
    const QByteArray good = ResourceBytes(":/images/app.jpg");
    ASSERT_GT(good.size(), 1000);
    QByteArray scrambled = good;
    for (int i = good.size() / 3; i < good.size() - 2; i += 7)
        scrambled[i] = char(0xFF);
    QByteArray badHeader = good;
    badHeader[3] = char(0x00);
    badHeader[4] = char(0x00);
    badHeader[5] = char(0x01);
    struct Case { const char* name; QByteArray bytes; };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a JPEG", QByteArray("GIF89a this is no picture at all")},
        {"header only", good.left(20)},
        {"truncated", good.left(good.size() / 2)},
        {"scrambled scan data", scrambled},
        {"broken header", badHeader},
    };
    for (const Case& c : cases) {
        QImage image(5, 5, QImage::Format_RGB32);
        QString error;
        EXPECT_FALSE(DecodeJPEG(c.bytes, image, error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(image.isNull()) << c.name;
    }
    // The good data still decodes after all those failures.
    QImage image;
    QString error;
    EXPECT_TRUE(DecodeJPEG(good, image, error)) << error.toStdString();
}

TEST(JPEG, LoadNamesTheFileThatFails)
{
    kltest::TempDir dir;
    QFile bad(dir.file("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(ResourceBytes(":/images/logo.jpg").left(300));
    bad.close();
    for (const QString& name : {dir.file("bad.jpg"), dir.file("missing.jpg")}) {
        try {
            LoadJPEG(name);
            ADD_FAILURE() << "no exception for " << name.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message.contains(name)) << e.Message.toStdString();
        }
    }
}

} // namespace
