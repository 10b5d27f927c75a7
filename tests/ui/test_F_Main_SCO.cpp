// The S Curve Options tab on real widgets: the dependencies between the
// options as the user clicks, the man hours per person per day check, the
// preview pictures that follow the options and what Store keeps.
#include "tests/ui/test_F_Main_Support.h"

#include "app/klImages.h"
#include "controls/klVLabel.h"
#include "model/klDF.h"
#include "model/klDSM.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_Main_SCO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class SCOTabTest : public kluitest::ShownMainTest {
protected:
    void SetUp() override
    {
        ShownMainTest::SetUp();
        ASSERT_EQ(objTDs->Count(), 1);
    }

    TklSCO* SCO() const { return objTDs->getItems(objTDs->ActiveTD())->SCO(); }
    QCheckBox* Box(const char* Name) const { return qobject_cast<QCheckBox*>(m->Control(QLatin1String(Name))); }
    QComboBox* DDL(const char* Name) const { return qobject_cast<QComboBox*>(m->Control(QLatin1String(Name))); }
    QLineEdit* PPPD() const { return qobject_cast<QLineEdit*>(m->Control(QStringLiteral("TB_SCO_MHPPPD"))); }
    TklVLabel* Axis(const char* Prefix) const
    {
        return m->findChild<TklVLabel*>(QStringLiteral("VLbl_SCO_%1_YAxis").arg(QLatin1String(Prefix)));
    }
    int Tag(const char* Image) const { return m->Control(QLatin1String(Image))->property("Tag").toInt(); }

    // Opens the tab with the options of the definition as they are stored.
    void ShowTab() { m->PC_Main->setCurrentIndex(TUF_Main::pgSCO); }

    // The one visible picture of a preview, by name.
    QStringList Shown(const char* Prefix) const
    {
        QStringList names;
        for (QLabel* l : m->findChildren<QLabel*>())
            if (l->objectName().startsWith(QStringLiteral("Img_SCO_%1_").arg(QLatin1String(Prefix)))
                && l->isVisibleTo(m->TS_SCO))
                names << l->objectName();
        return names;
    }

    // A click on a check box, as the mouse makes it.
    void Set(const char* Name, bool On)
    {
        QCheckBox* b = Box(Name);
        if (b->isChecked() != On) {
            const QPoint p(4, b->height() / 2);
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(t, QPointF(p), QPointF(b->mapToGlobal(p)), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(b, &e);
            }
        }
        ASSERT_EQ(b->isChecked(), On) << Name;
    }

    // Keys typed into an edit box.
    static void Type(QWidget* W, const QString& Text)
    {
        for (QChar c : Text)
            kluitest::Key(W, Qt::Key(c.unicode()), QString(c));
    }
};

} // namespace

TEST_F(SCOTabTest, EverythingSwitchedOffLeavesTheBlankPreviewsAndTheDefaultQuantities)
{
    for (auto set : {&TklSCO::setGenerateBL, &TklSCO::setGenerateEarlyBL, &TklSCO::setGenerateLateBL,
                     &TklSCO::setGenerateACT, &TklSCO::setGenerateTGT, &TklSCO::setGenerateEarlyTGT,
                     &TklSCO::setGenerateLateTGT, &TklSCO::setGeneratePSC, &TklSCO::setGeneratePHG,
                     &TklSCO::setGenerateTPD, &TklSCO::setGraphMH, &TklSCO::setGraphCost})
        (SCO()->*set)(true);
    SCO()->setMHQty(QtyExpendedToDate);
    SCO()->setCostQty(QtyExpendedToDate);
    SCO()->setMHPPPD(7.5);
    ShowTab();
    ASSERT_TRUE(Box("CB_SCO_GenerateEarlyBL")->isChecked());
    EXPECT_EQ(DDL("DDL_SCO_MHQty")->currentIndex(), 1);
    EXPECT_EQ(Shown("SCP"), QStringList{"Img_SCO_SCP_BAT"});
    EXPECT_EQ(Axis("SCP")->Caption(), " Man Hours, Cost ");
    EXPECT_FALSE(objDF->Modified()) << "loading the tab is no edit";

    Set("CB_SCO_GenerateBL", false);
    Set("CB_SCO_GenerateACT", false);
    Set("CB_SCO_GenerateTGT", false);

    for (const char* n : {"CB_SCO_GenerateEarlyBL", "CB_SCO_GenerateLateBL", "CB_SCO_GenerateEarlyTGT",
                          "CB_SCO_GenerateLateTGT", "CB_SCO_GeneratePSC", "CB_SCO_GeneratePHG", "CB_SCO_GenerateTPD",
                          "CB_SCO_GraphMH", "CB_SCO_GraphCost"}) {
        EXPECT_FALSE(Box(n)->isChecked()) << n;
        EXPECT_FALSE(Box(n)->isEnabled()) << n;
    }
    for (const char* n : {"DDL_SCO_MHQty", "DDL_SCO_CostQty"}) {
        EXPECT_EQ(DDL(n)->currentIndex(), 0) << n;
        EXPECT_FALSE(DDL(n)->isEnabled()) << n;
    }
    EXPECT_EQ(PPPD()->text(), "8");
    EXPECT_FALSE(PPPD()->isEnabled());
    for (const char* n : {"DTP_SCO_CutOffDate", "BBtn_SCO_PreviewCOD", "Lbl_SCO_CutOffDate_Note1"})
        EXPECT_FALSE(m->Control(QLatin1String(n))->isEnabled()) << n;
    EXPECT_EQ(Shown("SCP"), QStringList{"Img_SCO_SCP_Blank"});
    EXPECT_EQ(Shown("HGP"), QStringList{"Img_SCO_HGP_Blank"});
    for (const char* p : {"SCP", "HGP"}) {
        EXPECT_EQ(Axis(p)->Caption(), " Quantity Axis ") << p;
        EXPECT_EQ(Axis(p)->palette().color(QPalette::WindowText), QColor(0x80, 0, 0)) << p;
    }
    for (const char* l : {"Img_SCO_Legend_BL_Disabled_SC", "Img_SCO_Legend_COD_Disabled_HG"})
        EXPECT_TRUE(m->Control(QLatin1String(l))->isVisibleTo(m->TS_SCO)) << l;
    EXPECT_FALSE(m->Control("Img_SCO_Legend_BL_SC")->isVisibleTo(m->TS_SCO));
    EXPECT_EQ(Tag("Img_SCO_SCO"), 1);
    EXPECT_EQ(Tag("Img_SCO_QAO"), 1);
    EXPECT_EQ(m->Control("Img_SCO_QAO")->toolTip().split("\r\n").size(), 3);
    EXPECT_TRUE(objDF->Modified());

    m->StorePage(TUF_Main::pgSCO);
    EXPECT_FALSE(SCO()->GenerateEarlyBL());
    EXPECT_FALSE(SCO()->GeneratePSC());
    EXPECT_FALSE(SCO()->GraphMH());
    EXPECT_EQ(SCO()->MHQty(), QtyTaskTotal);
    EXPECT_EQ(SCO()->MHPPPD(), 8.0);
    // Only the two optional map rows remain.
    const TklDSM* dsm = objTDs->getItems(1)->DSM();
    int visible = 0;
    for (int i = 1; i <= dsm->Count(); ++i)
        visible += dsm->Visible(i);
    EXPECT_EQ(visible, 2);
}

TEST_F(SCOTabTest, DependentOptionsFollowTheirSeries)
{
    ShowTab();
    Set("CB_SCO_GenerateBL", true);
    Set("CB_SCO_GenerateEarlyBL", true);
    Set("CB_SCO_GenerateBL", false);
    EXPECT_FALSE(Box("CB_SCO_GenerateEarlyBL")->isChecked());
    EXPECT_FALSE(Box("CB_SCO_GenerateEarlyBL")->isEnabled());
    Set("CB_SCO_GenerateBL", true);
    EXPECT_TRUE(Box("CB_SCO_GenerateEarlyBL")->isEnabled());
    EXPECT_FALSE(Box("CB_SCO_GenerateEarlyBL")->isChecked()) << "enabled again, unchecked";

    // Only Actual: the derived data need Baseline or Target.
    Set("CB_SCO_GeneratePSC", true);
    Set("CB_SCO_GenerateACT", true);
    Set("CB_SCO_GenerateBL", false);
    for (const char* n : {"CB_SCO_GeneratePSC", "CB_SCO_GeneratePHG", "CB_SCO_GenerateTPD"}) {
        EXPECT_FALSE(Box(n)->isChecked()) << n;
        EXPECT_FALSE(Box(n)->isEnabled()) << n;
    }
    EXPECT_TRUE(m->Control("DTP_SCO_CutOffDate")->isEnabled());
    EXPECT_TRUE(Box("CB_SCO_GraphMH")->isEnabled());
    EXPECT_TRUE(Box("CB_SCO_GraphCost")->isEnabled());

    // A quantity kind needs Actual: without it the drop-downs show Task Total, disabled.
    Set("CB_SCO_GraphMH", true);
    EXPECT_TRUE(DDL("DDL_SCO_MHQty")->isEnabled());
    EXPECT_TRUE(PPPD()->isEnabled());
    DDL("DDL_SCO_MHQty")->setCurrentIndex(1);
    Set("CB_SCO_GenerateTGT", true);
    Set("CB_SCO_GenerateACT", false);
    EXPECT_EQ(DDL("DDL_SCO_MHQty")->currentIndex(), 0);
    EXPECT_FALSE(DDL("DDL_SCO_MHQty")->isEnabled());
    EXPECT_FALSE(DDL("DDL_SCO_CostQty")->isEnabled());
    EXPECT_TRUE(Box("CB_SCO_GraphMH")->isChecked());
    EXPECT_TRUE(Box("CB_SCO_GeneratePSC")->isEnabled()) << "Target brings the derived data back";
}

TEST_F(SCOTabTest, ChangingASeriesDropsThePreviewResultsOtherOptionsDoNot)
{
    ShowTab();
    const auto loaded = [] {
        objTDs->setPreviewDateLoaded(true);
        objTDs->setPreviewDSFLoaded(true);
    };
    loaded();
    Set("CB_SCO_GenerateBL", true);
    EXPECT_FALSE(objTDs->PreviewDateLoaded());
    EXPECT_FALSE(objTDs->PreviewDSFLoaded());
    loaded();
    Set("CB_SCO_GraphCost", true);
    qobject_cast<QDateEdit*>(m->Control("DTP_SCO_CutOffDate"))->setDate(QDate(2014, 9, 1));
    EXPECT_TRUE(objTDs->PreviewDateLoaded());
    EXPECT_TRUE(objTDs->PreviewDSFLoaded());
    m->StorePage(TUF_Main::pgSCO);
    EXPECT_EQ(SCO()->CutOffDate(), double(QDate(1899, 12, 30).daysTo(QDate(2014, 9, 1))));
}

TEST_F(SCOTabTest, ManHoursPerDayOutsideTheRangeShowTheErrorIconAndAreNotStored)
{
    SCO()->setGenerateACT(true);
    SCO()->setGraphMH(true);
    SCO()->setMHPPPD(7.5);
    ShowTab();
    EXPECT_EQ(PPPD()->text(), "7.5");
    EXPECT_EQ(Tag("Img_SCO_MHPPPD"), 2);
    objDF->setModified(false);

    struct Case {
        const char* typed;
        int tag;
        const char* hint;
        double stored;
    };
    const Case cases[] = {
        {"30", 1, "The Man Hours per Person per Day is invalid.\r\nValid Range: 0..24", 7.5},
        {"", 1, "The Man Hours per Person per Day is undefined.\r\nValid Range: 0..24", 0},
        {"24", 2, "", 24},
    };
    for (const Case& c : cases) {
        SCO()->setMHPPPD(7.5);
        PPPD()->selectAll();
        if (*c.typed)
            Type(PPPD(), QLatin1String(c.typed));
        else
            kluitest::Key(PPPD(), Qt::Key_Delete);
        EXPECT_EQ(PPPD()->text(), c.typed);
        EXPECT_EQ(Tag("Img_SCO_MHPPPD"), c.tag) << c.typed;
        EXPECT_EQ(m->Control("Img_SCO_MHPPPD")->toolTip(), c.hint) << c.typed;
        m->StorePage(TUF_Main::pgSCO);
        EXPECT_EQ(SCO()->MHPPPD(), c.stored) << c.typed;
    }
    EXPECT_TRUE(objDF->Modified());
}

TEST_F(SCOTabTest, ThePreviewPictureFollowsTheIndexOfTheOptions)
{
    ShowTab();
    struct Case {
        bool bl, act, tgt, mh, cost;
        int index;
        const char* picture;
        const char* caption;
    };
    const Case cases[] = {
        {true, false, false, false, false, 3, "B_D", " Quantity Axis "},
        {false, true, false, false, false, 5, "A_D", " Quantity Axis "},
        {true, false, true, false, false, 11, "BT_D", " Quantity Axis "},
        {true, true, true, false, false, 15, "BAT_D", " Quantity Axis "},
        {true, false, false, true, false, 19, "B", " Man Hours "},
        {false, true, false, false, true, 21, "A", " Cost "},
        {true, false, true, false, true, 27, "BT", " Cost "},
        {false, true, true, true, false, 29, "AT", " Man Hours "},
        {true, true, true, true, true, 31, "BAT", " Man Hours, Cost "},
    };
    for (const Case& c : cases) {
        // Graph boxes first, while a series keeps them enabled.
        Set("CB_SCO_GenerateACT", true);
        Set("CB_SCO_GraphMH", c.mh);
        Set("CB_SCO_GraphCost", c.cost);
        Set("CB_SCO_GenerateBL", c.bl);
        Set("CB_SCO_GenerateTGT", c.tgt);
        Set("CB_SCO_GenerateACT", c.act);
        EXPECT_EQ(m->TS_SCO->PictureIndexSCO(), c.index);
        EXPECT_EQ(m->TS_SCO->intShownSCP, c.index);
        EXPECT_EQ(m->TS_SCO->intShownHGP, c.index);
        EXPECT_EQ(Shown("SCP"), QStringList{QStringLiteral("Img_SCO_SCP_") + c.picture}) << c.index;
        EXPECT_EQ(Shown("HGP"), QStringList{QStringLiteral("Img_SCO_HGP_") + c.picture}) << c.index;
        EXPECT_EQ(Axis("HGP")->Caption(), c.caption) << c.index;
        // The turned caption is centred on the picture.
        QWidget* pic = m->Control("Img_SCO_SCP_Disabled");
        EXPECT_EQ(Axis("SCP")->y(), pic->y() + (pic->height() - Axis("SCP")->TextWidth()) / 2);
        // Legend: the Actual and Cut Off Date lines follow Actual.
        EXPECT_EQ(m->Control("Img_SCO_Legend_COD_SC")->isVisibleTo(m->TS_SCO), c.act) << c.index;
        EXPECT_EQ(m->Control("Img_SCO_Legend_TGT_HG")->isVisibleTo(m->TS_SCO), c.tgt) << c.index;
        EXPECT_EQ(m->Control("Img_SCO_Legend_TGT_Disabled_HG")->isVisibleTo(m->TS_SCO), !c.tgt) << c.index;
    }
}

TEST_F(SCOTabTest, WithoutDefinitionsThePreviewsShowTheDisabledPicture)
{
    ShowTab();
    objTDs->Clear();
    m->ClearPages();
    m->InitPages();
    EXPECT_FALSE(m->TS_SCO->blnPageEnabled);
    EXPECT_EQ(m->TS_SCO->PictureIndexSCO(), 0);
    EXPECT_EQ(Shown("SCP"), QStringList{"Img_SCO_SCP_Disabled"});
    EXPECT_EQ(Shown("HGP"), QStringList{"Img_SCO_HGP_Disabled"});
    EXPECT_FALSE(Box("CB_SCO_GenerateBL")->isEnabled());
    EXPECT_EQ(Tag("Img_SCO_SCO"), 2);
}

TEST_F(SCOTabTest, AStoredDependentFlagWithoutItsSeriesIsClearedAtStoreWithoutAnEdit)
{
    SCO()->setGenerateBL(false);
    SCO()->setGenerateEarlyBL(true);
    SCO()->setGenerateACT(true);
    ShowTab();
    EXPECT_FALSE(Box("CB_SCO_GenerateEarlyBL")->isChecked());
    EXPECT_FALSE(Box("CB_SCO_GenerateEarlyBL")->isEnabled());
    m->PC_Main->setCurrentIndex(TUF_Main::pgPD);
    EXPECT_FALSE(SCO()->GenerateEarlyBL());
    EXPECT_FALSE(objDF->Modified());
}

TEST(SCOPictures, EverySeriesCombinationHasAPictureOfItsOwn)
{
    // Sixteen pictures per preview, no two alike, and each legend line
    // distinct from its disabled form.
    for (auto picture : {&klImages::PreviewSCP, &klImages::PreviewHGP}) {
        std::vector<QImage> images;
        for (int index = 0; index <= 31; ++index)
            if (index == 0 || klImages::IsPreviewIndex(index))
                images.push_back(picture(index).toImage());
        ASSERT_EQ(images.size(), 16u);
        for (size_t i = 0; i < images.size(); ++i)
            for (size_t j = i + 1; j < images.size(); ++j)
                EXPECT_NE(images[i], images[j]) << i << " " << j;
    }
    for (auto line : {&klImages::LegendLineSC, &klImages::LegendLineHG})
        for (int s = klImages::lgBaseline; s <= klImages::lgCutOffDate; ++s) {
            EXPECT_NE(line(s, false).toImage(), line(s, true).toImage()) << s;
            for (int t = s + 1; t <= klImages::lgCutOffDate; ++t)
                EXPECT_NE(line(s, false).toImage(), line(t, false).toImage()) << s << " " << t;
        }
}
