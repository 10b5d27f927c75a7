#pragma once
// A grid on a shown form, as the windows use it, with recorders for its events.
#include "controls/klGrid.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kltest {

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
        grid = new TklGrid(form.get());
        grid->setGeometry(10, 10, 300, 200);
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        grid->OnColRowChanged = [this](TklGrid*, int c, int r) { colRowChanged.push_back({c, r}); };
        grid->OnSelectCell = [this](TklGrid*, int c, int r) { selected.push_back({c, r}); };
        grid->OnCellChange = [this](TklGrid* g, int c, int r, const QString& t) {
            changes.push_back({c, r});
            changeSawText = g->getCells(c, r) == t;
        };
    }

    // The grid as it shows on screen.
    QImage Grab()
    {
        QApplication::processEvents();
        return grid->viewport()->grab().toImage();
    }

    // A 3 x 3 grid with both alternate colours on: yellow columns, lime rows.
    void AlternateColours()
    {
        grid->SetColCount(3);
        grid->SetRowCount(3);
        grid->setColorAlternateCol(true);
        grid->setColorAlternateRow(true);
        grid->setAlternateColColor(clYellow);
        grid->setAlternateRowColor(clLime);
    }

    void ClearEvents()
    {
        colRowChanged.clear();
        selected.clear();
        changes.clear();
    }

    std::unique_ptr<QWidget> form;
    TklGrid* grid = nullptr;
    std::vector<QPoint> colRowChanged, selected, changes;
    bool changeSawText = false;
};

} // namespace kltest
