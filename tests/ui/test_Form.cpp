// The fits every window makes on real widgets: a fixed-border window takes
// exactly its minimum size inside the work area, a reset centres it, and the
// construction steps run in their order.
#include "tests/ui/test_ui_Support.h"

#include "ui/klForm.h"

#include <QStringList>

namespace {

// A fixed-border window with a minimum content of 300 × 200 that records
// its construction steps.
class FixedForm : public TklForm {
public:
    FixedForm() : TklForm(nullptr, Qt::Dialog)
    {
        resize(500, 400);
        move(100, 100);
        Construct();
    }
    QStringList steps;

protected:
    void RestorePlacement() override { steps << "placement"; }
    void SetCaptions() override { steps << "captions"; }
    void SetHints() override { steps << "hints"; }
    void SetFonts() override
    {
        TklForm::SetFonts();
        steps << "fonts";
    }
    void SetMetrics() override { steps << "metrics"; }
    void EmptyStep() override { steps << "empty"; }
    void ArrangeControls() override { steps << "arrange"; }
    void SetMinSize() override
    {
        steps << "min size";
        SetMinOuterSize(OuterWidth(300), OuterHeight(200));
    }
    bool FixedBorder() const override { return true; }
    void ResizeLayout(bool Full) override { steps << (Full ? "layout full" : "layout"); }
};

TEST(Form, ConstructionStepsRunInTheirOrder)
{
    FixedForm f;
    EXPECT_EQ(f.steps, QStringList({"placement", "captions", "hints", "fonts", "metrics", "empty", "arrange",
                                    "min size", "layout full"}));
}

TEST(Form, FixedBorderWindowIsExactlyItsMinimumSizeOrTheWorkArea)
{
    struct Case { const char* what; QRect wa; QRect want; };
    const Case cases[] = {
        {"room enough: its minimum size around its centre", {0, 0, 1280, 1024}, {0, 0, 0, 0}},
        {"a low work area: its height", {0, 300, 1280, 150}, {0, 300, 0, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWMWorkAreaOverride(c.wa);
        FixedForm f;
        const QRect r = f.OuterRect();
        EXPECT_EQ(r.width(), f.OuterWidth(300));
        if (c.want.height())
            EXPECT_EQ(r.height(), c.want.height());
        else
            EXPECT_EQ(r.height(), f.OuterHeight(200));
        EXPECT_EQ(f.MinHeight(), r.height());
        EXPECT_GE(r.top(), c.wa.top());
        EXPECT_EQ(f.minimumSize(), f.size());
        SetWMWorkAreaOverride(QRect());
    }
}

TEST(Form, ResetSizeAndPositionCentresInsideTheWorkArea)
{
    SetWMWorkAreaOverride(QRect(200, 100, 800, 600));
    FixedForm f;
    f.move(0, 0);
    f.ResetSizeAndPosition();
    const QRect r = f.OuterRect();
    EXPECT_EQ(r.topLeft(), QPoint(200 + (800 - r.width()) / 2, 100 + (600 - r.height()) / 2));
    f.CentreOnWorkArea();
    EXPECT_EQ(f.OuterRect(), r);
    SetWMWorkAreaOverride(QRect());
}

} // namespace
