// The LibreOffice automation layer's charts: the charts placed on a worksheet
// and where their series take their cells, read and set as series formulas.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <com/sun/star/chart2/ScaleData.hpp>
#include <com/sun/star/chart2/XAxis.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartType.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystem.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeries.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/XDiagram.hpp>
#include <com/sun/star/chart2/data/XDataProvider.hpp>
#include <com/sun/star/chart2/data/XDataSequence.hpp>
#include <com/sun/star/chart2/data/XDataSink.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/chart2/data/XTextualDataSequence.hpp>
#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

namespace xllo {

namespace {

namespace c2 = css::chart2;
using LabeledSeq = Reference<c2::data::XLabeledDataSequence>;

// The office names a block of cells "$'Chart Data'.$A$8:$A$9" (its second
// corner may name the worksheet again); the object model
// "'Chart Data'!$A$8:$A$9". A text of any other form is left as it is.
QString FromOffice(const QString& Rep)
{
    // The pattern is anchored at both ends, so a list of several blocks does not match. For
    // "$'Chart Data'.$A$8:$A$9" the groups are 'Chart Data' with its quotes, $A$8 and $A$9; for a
    // single cell the third group is empty.
    static const QRegularExpression re(QStringLiteral(
        "^\\$?('(?:[^']|'')*'|[^.']+)\\.(\\$?[A-Za-z]+\\$?\\d+)(?::(?:\\$?(?:'(?:[^']|'')*'|[^.']+)\\.)?(\\$?[A-Za-z]+\\$?\\d+))?$"));
    const QRegularExpressionMatch m = re.match(Rep);
    if (!m.hasMatch())
        return Rep;
    // The outer quotes go first and the doubled ones inside are then halved, so 'Bob''s' becomes
    // Bob's and SheetAddress gets the plain name.
    QString sheet = m.captured(1);
    if (sheet.startsWith(QLatin1Char('\'')))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    Area a;
    const QString cells = m.captured(3).isEmpty() ? m.captured(2) : m.captured(2) + QLatin1Char(':') + m.captured(3);
    // Cells that ParseRef refuses under these column and row limits leave the text as the office
    // gave it, like a text that does not match.
    if (!XLRef::ParseRef(cells, XLRef::kMaxCols, XLRef::kMaxRows, a))
        return Rep;
    return XLRef::SheetAddress(sheet, a);
}

// The office's name of the block a reference names.
OUString ToOffice(const QString& Ref)
{
    QString sheet;
    Area a;
    if (!XLRef::ParseSheetRef(Ref, sheet, a))
        Fail();
    // The name is put in quotes whether it needs them or not, so its own apostrophes must be
    // doubled: Bob's becomes 'Bob''s'.
    QString quoted = sheet;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The corners of an Area count from 0 and the address from 1: r1 = 7 gives row 8.
    const QString first = QStringLiteral("$%1$%2").arg(XLRef::ColLetters(a.c1 + 1)).arg(a.r1 + 1);
    const QString last = QStringLiteral("$%1$%2").arg(XLRef::ColLetters(a.c2 + 1)).arg(a.r2 + 1);
    // One cell gets no second corner. The worksheet's name is joined with + rather than passed
    // through arg(), so a "%1" in a name stays as it is.
    return toO(QStringLiteral("$'") + quoted + QStringLiteral("'.") + first +
               (a.rows() * a.cols() > 1 ? QLatin1Char(':') + last : QString()));
}

// The role is how Find tells the sequences of a series apart. It is "" for a null sequence, for
// one without properties, and for a role that is not a string.
QString RoleOf(const Reference<c2::data::XDataSequence>& Seq)
{
    Reference<css::beans::XPropertySet> p(Seq, UNO_QUERY);
    OUString role;
    if (p.is())
        p->getPropertyValue(A("Role")) >>= role;
    return toQ(role);
}

// A sequence's reference, or for a name without cells its text in double
// quotes; "" for none.
QString RefOf(const Reference<c2::data::XDataSequence>& Seq, bool Name)
{
    if (!Seq.is())
        return QString();
    // A name typed as text has no source cells, so its representation is empty. Only a caller that
    // passes Name gets the text instead; for values and x values an empty representation stays "".
    const QString rep = toQ(Seq->getSourceRangeRepresentation());
    if (!rep.isEmpty() || !Name)
        return FromOffice(rep);
    Reference<c2::data::XTextualDataSequence> text(Seq, UNO_QUERY);
    if (!text.is())
        return QString();
    // The pieces of the text are joined with nothing between them, and its quotes are doubled as
    // in a formula: 5" pipe becomes "5"" pipe".
    const Sequence<OUString> words = text->getTextualData();
    QString joined;
    for (sal_Int32 i = 0; i < words.getLength(); ++i)
        joined += toQ(words[i]);
    return QLatin1Char('"') + joined.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// One series, read and set as a SERIES formula. It keeps the office's series object but not its
// sequences: each read or change looks them up again through Find, because a change puts new
// sequences in place of the old ones.
class SeriesLO : public XLSeries {
public:
    SeriesLO(std::shared_ptr<Book> b, Reference<c2::XChartDocument> chart, Reference<c2::XCoordinateSystem> system,
             Reference<c2::XDataSeries> series, int number)
        : m_book(std::move(b)), m_chart(std::move(chart)), m_system(std::move(system)), m_series(std::move(series)),
          m_number(number)
    {
    }
    // A series without x values of its own shows the categories of its axis in the second place. A
    // result looks like =SERIES('Chart Data'!$B$1,'Chart Data'!$A$8:$A$9,'Chart
    // Data'!$B$8:$B$9,1).
    QString Formula() override
    {
        return m_book->Call([&] {
            const Parts p = Find();
            const QString x = p.x.is() ? RefOf(p.xValues, false)
                              : p.categories.is() ? RefOf(p.categories->getValues(), false)
                                                  : QString();
            return QStringLiteral("=SERIES(%1,%2,%3,%4)")
                .arg(p.y.is() ? RefOf(p.y->getLabel(), true) : QString(), x, RefOf(p.yValues, false))
                .arg(m_number);
        });
    }
    void setFormula(const QString& value) override
    {
        QStringList args;
        // The formula is taken apart before the workbook is touched, so one that cannot be read
        // fails without forgetting displayed texts or calling the office.
        if (!XLRef::SeriesArgs(value, args))
            Fail();
        m_book->Changed();
        m_book->Call([&] {
            // Each argument is compared with what Formula would give for it now, and a sequence is
            // made only for one that differs. An unchanged argument thus passes even in a form
            // that could not be set anew.
            const Parts p = Find();
            if (!p.y.is())
                Fail();
            Reference<c2::data::XDataProvider> provider = m_chart->getDataProvider();
            if (!provider.is())
                Fail();
            // A new sequence over the cells of Ref, in the role of the one it replaces.
            auto make = [&](const QString& Ref, const Reference<c2::data::XDataSequence>& Old) {
                Reference<c2::data::XDataSequence> seq = provider->createDataSequenceByRangeRepresentation(ToOffice(Ref));
                Reference<css::beans::XPropertySet> props(seq, UNO_QUERY);
                // Without its role a replaced sequence would be misread by Find: x values with an
                // empty role would be taken for the y values when no others came before them.
                if (props.is() && Old.is())
                    props->setPropertyValue(A("Role"), Any(toO(RoleOf(Old))));
                return seq;
            };
            // A name can be changed only to a reference. A text in quotes or an empty name is
            // accepted only when it equals the present one.
            if (args[0] != RefOf(p.y->getLabel(), true)) {
                if (args[0].startsWith(QLatin1Char('"')) || args[0].isEmpty())
                    Fail();
                p.y->setLabel(make(args[0], p.y->getLabel()));
            }
            if (args[2] != RefOf(p.yValues, false))
                p.y->setValues(make(args[2], p.yValues));
            // There are three cases: the series has x values of its own, it uses the categories of
            // the axis, or it has neither.
            if (p.x.is()) {
                if (args[1] != RefOf(p.xValues, false))
                    p.x->setValues(make(args[1], p.xValues));
            } else if (p.categories.is()) {
                if (args[1] != RefOf(p.categories->getValues(), false)) {
                    // The categories belong to the axis, so this changes them for the other series
                    // that share it too. Find sets the axis whenever it sets categories, so p.axis
                    // needs no test here.
                    p.categories->setValues(make(args[1], p.categories->getValues()));
                    // getScaleData gives a copy of the structure, so the change reaches the axis
                    // only through setScaleData.
                    c2::ScaleData scale = p.axis->getScaleData();
                    scale.Categories = p.categories;
                    p.axis->setScaleData(scale);
                }
            } else if (!args[1].isEmpty()) {
                // With neither x values nor categories there is no sequence to replace and no role
                // to take over, so only an empty second argument passes.
                Fail();
            }
            // The series takes its sequences again, so that the chart reads them.
            Reference<c2::data::XDataSource> source(m_series, UNO_QUERY_THROW);
            // The whole list is handed back, so sequences that Find passes over, such as the sizes
            // of bubbles, stay with the series.
            Reference<c2::data::XDataSink> sink(m_series, UNO_QUERY_THROW);
            sink->setData(source->getDataSequences());
        });
    }

private:
    // The sequences of the series: its values, its x values (each with the
    // sequence of its cells), and the categories of its chart with the axis
    // that holds them.
    struct Parts {
        // Members not found stay null. Categories are looked for only when x is null, so the two
        // are not both set; the axis can be set while the categories are null.
        LabeledSeq y, x, categories;
        Reference<c2::data::XDataSequence> yValues, xValues;
        Reference<c2::XAxis> axis;
    };
    Parts Find()
    {
        Parts p;
        Reference<c2::data::XDataSource> source(m_series, UNO_QUERY_THROW);
        const Sequence<LabeledSeq> seqs = source->getDataSequences();
        for (sal_Int32 i = 0; i < seqs.getLength(); ++i) {
            if (!seqs[i].is())
                continue;
            const Reference<c2::data::XDataSequence> values = seqs[i]->getValues();
            const QString role = RoleOf(values);
            // A sequence with the role "values-y" is taken as y wherever it stands. Until one is
            // found, the first sequence that holds neither x values nor sizes serves: with
            // "values-first", "values-min", "values-max" and "values-last", y is "values-first".
            if (role == QLatin1String("values-x")) {
                p.x = seqs[i];
                p.xValues = values;
            } else if (role == QLatin1String("values-y") || (!p.y.is() && role != QLatin1String("values-size"))) {
                p.y = seqs[i];
                p.yValues = values;
            }
        }
        if (!p.x.is() && m_system.is()) {
            // Dimension 0 with index 0 is the main x axis, which holds the categories.
            p.axis = m_system->getAxisByDimension(0, 0);
            if (p.axis.is())
                p.categories = p.axis->getScaleData().Categories;
        }
        return p;
    }

    std::shared_ptr<Book> m_book;
    // The chart document gives the data provider for new sequences; the coordinate system gives
    // the axis with the categories.
    Reference<c2::XChartDocument> m_chart;
    Reference<c2::XCoordinateSystem> m_system;
    Reference<c2::XDataSeries> m_series;
    // The place of the series in its collection, counted from 1, shown as the last argument of the
    // formula.
    int m_number;
};

// The series of one chart, numbered from 1 across all its coordinate systems and chart types.
// Count and Item share one list, so a number names the same series for as long as this object
// lives.
class SeriesCollectionLO : public XLSeriesCollection {
public:
    SeriesCollectionLO(std::shared_ptr<Book> b, Reference<c2::XChartDocument> chart)
        : m_book(std::move(b)), m_chart(std::move(chart))
    {
    }
    int Count() override
    {
        // The list is asked for inside Call because the first use of All reads it from the office,
        // which must be watched.
        return m_book->Call([&] { return static_cast<int>(All().size()); });
    }
    XLSeriesPtr Item(const XLVariant& Index) override
    {
        // A series is found by number only; a text such as its name is refused before the office
        // is asked.
        if (!Index.isNumber())
            throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
        const int i = Index.toInt();
        return m_book->Call([&]() -> XLSeriesPtr {
            const auto& all = All();
            if (i < 1 || i > static_cast<int>(all.size()))
                throw EOleException(DISP_E_BADINDEX, QString(), kSource);
            // The series is given its number i for its formula. In a chart of two column series
            // and one line series, read in that order, Item(3) is the line and its formula ends in
            // 3.
            return std::make_shared<SeriesLO>(m_book, m_chart, all[size_t(i - 1)].first, all[size_t(i - 1)].second, i);
        });
    }

private:
    using TAll = std::vector<std::pair<Reference<c2::XCoordinateSystem>, Reference<c2::XDataSeries>>>;
    // Every series of every chart type, with its coordinate system, as the
    // chart held them when the collection was first asked (the layer never
    // adds or removes a series).
    const TAll& All()
    {
        // The optional tells a chart without series from one not read yet. If Read raises, it
        // stays empty and the next request reads again.
        if (!m_all)
            m_all = Read();
        return *m_all;
    }
    TAll Read()
    {
        TAll all;
        // A chart without a diagram gives a null reference here, and so an empty list rather than
        // an error.
        Reference<c2::XCoordinateSystemContainer> systems(m_chart->getFirstDiagram(), UNO_QUERY);
        if (!systems.is())
            return all;
        const Sequence<Reference<c2::XCoordinateSystem>> cs = systems->getCoordinateSystems();
        for (sal_Int32 i = 0; i < cs.getLength(); ++i) {
            Reference<c2::XChartTypeContainer> types(cs[i], UNO_QUERY);
            if (!types.is())
                continue;
            const Sequence<Reference<c2::XChartType>> ts = types->getChartTypes();
            // The nesting of these loops fixes the numbers: coordinate system first, then chart
            // type, then the order of the series within the type.
            for (sal_Int32 t = 0; t < ts.getLength(); ++t) {
                Reference<c2::XDataSeriesContainer> series(ts[t], UNO_QUERY);
                if (!series.is())
                    continue;
                const Sequence<Reference<c2::XDataSeries>> ss = series->getDataSeries();
                for (sal_Int32 s = 0; s < ss.getLength(); ++s)
                    all.emplace_back(cs[i], ss[s]);
            }
        }
        return all;
    }

    std::shared_ptr<Book> m_book;
    Reference<c2::XChartDocument> m_chart;
    std::optional<TAll> m_all;
};

// The step from a chart object to its series. It makes no call into the office itself.
class ChartLO : public XLChart {
public:
    ChartLO(std::shared_ptr<Book> b, Reference<c2::XChartDocument> chart) : m_book(std::move(b)), m_chart(std::move(chart)) {}
    // Each request makes a new collection, which reads its own list of series when first used.
    XLSeriesCollectionPtr SeriesCollection() override { return std::make_shared<SeriesCollectionLO>(m_book, m_chart); }

private:
    std::shared_ptr<Book> m_book;
    Reference<c2::XChartDocument> m_chart;
};

// A chart placed on a worksheet, reached in two ways: m_object leads to the chart document with
// its series, while position and anchor belong to a drawing shape, which Shape finds by the
// chart's name.
class ChartObjectLO : public XLChartObject {
public:
    ChartObjectLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> sheet, int sheetIndex,
                  Reference<css::table::XTableChart> chart, OUString name)
        : m_book(std::move(b)), m_sheet(std::move(sheet)), m_sheetIndex(sheetIndex), m_object(std::move(chart)),
          m_name(std::move(name))
    {
    }
    XLChartPtr Chart() override
    {
        return m_book->Call([&]() -> XLChartPtr {
            Reference<css::document::XEmbeddedObjectSupplier> e(m_object, UNO_QUERY_THROW);
            // An embedded object that is missing or is not a chart document gives a null
            // reference, which ends in Fail.
            Reference<c2::XChartDocument> chart(e->getEmbeddedObject(), UNO_QUERY);
            if (!chart.is())
                Fail();
            return std::make_shared<ChartLO>(m_book, chart);
        });
    }

    // The office anchors a chart to the worksheet (free floating) or to the
    // cell under its top left corner, with it resized with the cells or not.
    int Placement() override
    {
        return m_book->Call([&] {
            const Reference<css::beans::XPropertySet> shape = Shape().props;
            // The anchor is either the worksheet or a cell, and a cell does not answer as a
            // spreadsheet. ResizeWithCell is asked only for a chart anchored to a cell.
            if (Reference<css::sheet::XSpreadsheet>(shape->getPropertyValue(A("Anchor")), UNO_QUERY).is())
                return xlFreeFloating;
            bool resized = false;
            shape->getPropertyValue(A("ResizeWithCell")) >>= resized;
            return resized ? xlMoveAndSize : xlMove;
        });
    }
    void setPlacement(int value) override
    {
        // Free floating is the one placement that can be set; another value fails before the
        // workbook is touched.
        if (value != xlFreeFloating)
            Fail();
        m_book->Changed();
        m_book->Call([&] {
            const Book::DrawShape shape = Shape();
            // The office puts a chart anchored to the worksheet where its
            // offset in the cell under its corner would put it from the top
            // left of the worksheet: it is put back where it stands.
            const css::awt::Point at = shape.shape->getPosition();
            shape.props->setPropertyValue(A("Anchor"), Any(m_sheet));
            shape.shape->setPosition(at);
        });
    }

    double Top() override
    {
        // The office measures in hundredths of a millimetre, 2540 to the inch, and the result is
        // in points, 72 to the inch: 1270 gives 36.
        return m_book->Call([&] { return Shape().shape->getPosition().Y * 72.0 / 2540.0; });
    }

private:
    // The drawing shape of the chart on its worksheet: the one held for it,
    // while it still shows the chart, else the one the worksheet's shapes,
    // read again, hold for it.
    Book::DrawShape Shape()
    {
        // At the first look this makes an empty list for the worksheet, so Held finds nothing and
        // the shapes are read.
        std::vector<Book::DrawShape>& shapes = m_book->drawShapes[m_sheetIndex];
        if (const Book::DrawShape* shape = Held(shapes))
            return *shape;
        // The new list is complete before the old one is let go, so a shape that is in both stays
        // held throughout. Callers get a copy of the entry, which a later reading does not
        // disturb.
        shapes = ReadShapes();
        if (const Book::DrawShape* shape = Held(shapes))
            return *shape;
        const OUString sheet = Reference<css::container::XNamed>(m_sheet, UNO_QUERY_THROW)->getName();
        Fail(QStringLiteral("The chart '%1' was not found on the worksheet '%2'.").arg(toQ(m_name), toQ(sheet)));
    }

    // The shape held for the chart, once it is asked whether it still shows
    // it (a chart removed from the worksheet leaves its shape without one).
    const Book::DrawShape* Held(const std::vector<Book::DrawShape>& shapes) const
    {
        // The first entry with the chart's name decides. If its shape no longer shows the chart
        // the answer is null, which makes Shape read the worksheet again.
        for (const Book::DrawShape& s : shapes) {
            if (s.persistName != m_name)
                continue;
            OUString persist;
            s.props->getPropertyValue(A("PersistName")) >>= persist;
            return persist == m_name ? &s : nullptr;
        }
        return nullptr;
    }

    // Every drawing shape of the worksheet, in the order the office keeps them.
    std::vector<Book::DrawShape> ReadShapes() const
    {
        // Calc keeps one drawing page for each worksheet in the same order, so the worksheet's
        // index picks its page.
        Reference<css::drawing::XDrawPagesSupplier> pages(m_book->doc, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> page(pages->getDrawPages()->getByIndex(m_sheetIndex), UNO_QUERY_THROW);
        std::vector<Book::DrawShape> shapes;
        const sal_Int32 count = page->getCount();
        for (sal_Int32 i = 0; i < count; ++i) {
            Book::DrawShape s;
            s.shape.set(page->getByIndex(i), UNO_QUERY_THROW);
            s.props.set(s.shape, UNO_QUERY_THROW);
            // Asking a shape for a property it does not have raises an exception, so it is tested
            // for first; such a shape keeps an empty name.
            if (s.props->getPropertySetInfo()->hasPropertyByName(A("PersistName")))
                s.props->getPropertyValue(A("PersistName")) >>= s.persistName;
            shapes.push_back(std::move(s));
        }
        return shapes;
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
    // Used both as the key into Book::drawShapes and as the index of the drawing page.
    int m_sheetIndex;
    Reference<css::table::XTableChart> m_object;
    // Taken when the object is made, and compared with the PersistName of the shapes.
    OUString m_name;
};

// The charts of one worksheet. Unlike the series of a chart they are not kept: Count and Item ask
// the office each time, so they follow charts that come or go.
class ChartObjectsLO : public XLChartObjects {
public:
    ChartObjectsLO(std::shared_ptr<Book> b, Reference<css::sheet::XSpreadsheet> sheet)
        : m_book(std::move(b)), m_sheet(std::move(sheet))
    {
    }
    int Count() override
    {
        return m_book->Call([&] { return static_cast<int>(Charts()->getCount()); });
    }
    XLChartObjectPtr Item(const XLVariant& Index) override
    {
        if (!Index.isNumber())
            throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
        const int i = Index.toInt();
        // The chart object keeps this index for finding its shape.
        const int sheetIndex = m_book->SheetIndex(m_sheet);
        return m_book->Call([&]() -> XLChartObjectPtr {
            Reference<css::container::XIndexAccess> charts = Charts();
            // The index counts from 1 here and from 0 in the office, so Item(1) takes
            // getByIndex(0).
            if (i < 1 || i > charts->getCount())
                throw EOleException(DISP_E_BADINDEX, QString(), kSource);
            Reference<css::table::XTableChart> chart(charts->getByIndex(i - 1), UNO_QUERY_THROW);
            // This name ties the chart to its drawing shape, so an object that cannot give one
            // raises an exception.
            const OUString name = Reference<css::container::XNamed>(chart, UNO_QUERY_THROW)->getName();
            return std::make_shared<ChartObjectLO>(m_book, m_sheet, sheetIndex, chart, name);
        });
    }

private:
    Reference<css::container::XIndexAccess> Charts()
    {
        Reference<css::table::XTableChartsSupplier> s(m_sheet, UNO_QUERY_THROW);
        return Reference<css::container::XIndexAccess>(s->getCharts(), UNO_QUERY_THROW);
    }

    std::shared_ptr<Book> m_book;
    Reference<css::sheet::XSpreadsheet> m_sheet;
};

} // namespace

// Makes the collection without calling the office; the worksheet's charts are first looked at by
// Count or Item.
XLChartObjectsPtr MakeChartObjects(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet)
{
    return std::make_shared<ChartObjectsLO>(book, sheet);
}

} // namespace xllo
