// The grid control on a large grid: fills 10,000 x 20 cells one by one,
// auto-sizes the columns, and paints the grid scrolled to its end frame by
// frame. Beside each figure it prints its floor, measured in the same run:
// the same work done by a plain loop (texts into a vector, one font metrics
// object measuring every text, the visible cells filled and written straight
// onto an image).
#include "controls/klGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <vector>

namespace {

constexpr int Cols = 20;
constexpr int Rows = 10000;
constexpr int Frames = 50;

QString CellText(int c, int r) { return QStringLiteral("Task %1 / field %2").arg(r).arg(c); }

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    QApplication::setFont(font);

    TklGrid grid;
    grid.resize(800, 600);
    grid.show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    grid.SetColCount(Cols);
    grid.SetRowCount(Rows);
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Cols; ++c)
            grid.setCells(c, r, CellText(c, r));
    const double fillMs = Ms(t);

    t.restart();
    std::vector<std::vector<QString>> plain(Cols + 1, std::vector<QString>(Rows + 1));
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Cols; ++c)
            plain[size_t(c)][size_t(r)] = CellText(c, r);
    const double fillFloorMs = Ms(t);

    t.restart();
    grid.AutoSizeCols(true);
    const double sizeMs = Ms(t);

    t.restart();
    const QFontMetrics metrics(font);
    std::vector<int> widths(Cols + 1, 8);
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            widths[size_t(c)] = std::max(widths[size_t(c)], metrics.horizontalAdvance(plain[size_t(c)][size_t(r)]) + 8);
    const double sizeFloorMs = Ms(t);

    // Scrolled to the last row, one full repaint per frame.
    grid.VertScroll(7);
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    grid.viewport()->render(&image);
    t.restart();
    for (int i = 0; i < Frames; ++i)
        grid.viewport()->render(&image);
    const double paintMs = Ms(t) / Frames;

    // The floor: the visible cells of the same view filled and written directly.
    const int visibleRows = grid.ClientHeight() / 18 + 2;
    t.restart();
    for (int i = 0; i < Frames; ++i) {
        QPainter p(&image);
        p.setFont(font);
        for (int r = 0; r < visibleRows; ++r) {
            int x = 20;
            for (int c = 1; c <= Cols && x < image.width(); ++c) {
                const QRect cell(x, 18 + r * 18, widths[size_t(c)], 18);
                p.fillRect(cell, Qt::white);
                p.drawText(cell.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           plain[size_t(c)][size_t(Rows - visibleRows + r + 1)]);
                x += widths[size_t(c)];
            }
        }
    }
    const double paintFloorMs = Ms(t) / Frames;

    std::printf("grid %d x %d\n", Cols, Rows);
    std::printf("fill cell by cell : %8.1f ms   floor %8.1f ms\n", fillMs, fillFloorMs);
    std::printf("AutoSizeCols      : %8.1f ms   floor %8.1f ms\n", sizeMs, sizeFloorMs);
    std::printf("paint at the end  : %8.2f ms/frame   floor %8.2f ms/frame\n", paintMs, paintFloorMs);
    return 0;
}
