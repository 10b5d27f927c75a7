// The rotated label: its turned size and how it draws.
#include "controls/klVLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Puts a rotated label on a shown form and checks both the sizes it reports and the pixels it
// paints. SetUp builds a fresh form and label for each test, which then changes properties and,
// for drawing, scans a grabbed image. The drawing tests make the label white first, so that
// painted pixels stand out.
class VLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->resize(200, 200);
        // The form is the label's parent and deletes it, so the raw pointer must not be freed
        // here.
        label = new TklVLabel(form.get());
        label->setGeometry(10, 10, 70, 14);
        form->show();
        QApplication::processEvents();
    }
    QImage Grab()
    {
        QApplication::processEvents();
        return label->grab().toImage();
    }
    // The rows and columns that hold a pixel other than the background.
    QRect InkBounds(const QImage& Image, const QColor& Background)
    {
        // Stays invalid when no pixel differs, which is how the empty caption test recognises a
        // blank label.
        QRect bounds;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (Image.pixelColor(x, y) != Background)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    std::unique_ptr<QWidget> form;
    TklVLabel* label = nullptr;
};

TEST_F(VLabel, AutoSizeTurnsTheCaptionsSize)
{
    label->setCaption(" Quantity Axis ");
    const QFontMetrics m(label->font());
    EXPECT_EQ(label->width(), m.height());
    EXPECT_EQ(label->height(), m.horizontalAdvance(" Quantity Axis "));
    EXPECT_EQ(label->TextWidth(), label->height());
    EXPECT_EQ(label->TextHeight(), 13);
}

TEST_F(VLabel, TheCaptionReadsFromBottomToTop)
{
    // With automatic sizing on, the caption would set the size and leave no spare height to show
    // the alignment.
    label->setAutoSize(false);
    label->resize(20, 150);
    label->setColor(clWhite);
    label->setCaption("Axis");
    const QImage image = Grab();
    const QRect ink = InkBounds(image, Qt::white);
    ASSERT_TRUE(ink.isValid());
    // Taller than wide, and at the bottom with the default alignment.
    EXPECT_GT(ink.height(), ink.width());
    // Ink starting below row 75 lies wholly in the lower half, where text read upwards begins;
    // right justification must move it wholly above.
    EXPECT_GT(ink.top(), 150 / 2);
    label->setAlignment(taRightJustify);
    EXPECT_LT(InkBounds(Grab(), Qt::white).bottom(), 150 / 2);
}

TEST_F(VLabel, DisabledLabelIsEmbossed)
{
    QFont sharp = label->font();
    // Smoothed edges would blend the colours, and the exact comparisons below need them pure.
    sharp.setStyleStrategy(QFont::NoAntialias);
    label->setFont(sharp);
    label->setColor(clWhite);
    label->setCaption("Axis");
    label->setEnabled(false);
    const QImage image = Grab();
    bool light = false, dark = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            light = light || c.rgb() == ColorToQColor(clBtnHighlight).rgb();
            dark = dark || c.rgb() == ColorToQColor(clBtnShadow).rgb();
        }
    EXPECT_TRUE(dark);
    // A white highlight cannot be told from the white background, so there the shadow colour alone
    // shows the embossing.
    EXPECT_TRUE(light || ColorToQColor(clBtnHighlight) == Qt::white);
}

TEST_F(VLabel, AnEmptyCaptionDrawsNothing)
{
    label->setColor(clWhite);
    label->setCaption("");
    // An empty caption is sized as one space, though its text width is still 0.
    EXPECT_EQ(label->height(), QFontMetrics(label->font()).horizontalAdvance(" "));
    EXPECT_EQ(label->TextWidth(), 0);
    EXPECT_FALSE(InkBounds(Grab(), Qt::white).isValid());
}

} // namespace
