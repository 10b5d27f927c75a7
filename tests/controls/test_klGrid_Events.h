#pragma once
// Real mouse and key events for a grid on a shown form, sent the way the
// window system delivers them.
#include "tests/controls/test_klGrid_Support.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace kltest {

class GridInputFixture : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        grid->OnCellClick = [this](TklGrid*, int c, int r) { clicks.push_back({c, r}); };
        grid->OnUserColWidthChanged = [this](TklGrid*, int c) { widthEvents.push_back(c); };
        grid->OnUserRowHeightChanged = [this](TklGrid*, int r) { heightEvents.push_back(r); };
        grid->setFocus();
        QApplication::processEvents();
    }

    // The middle of a cell in client coordinates; column 0 is the gutter, row 0 the header.
    QPoint At(int Col, int Row) const
    {
        const QPoint data = grid->CellRectToClient(grid->CalcCellRect(std::max(Col, 1), std::max(Row, 1))).center();
        return QPoint(Col == 0 ? grid->DataLeft() / 2 : data.x(), Row == 0 ? grid->DataTop() / 2 : data.y());
    }

    void Mouse(QEvent::Type Type, QPoint Pos, Qt::MouseButton Button, Qt::MouseButtons Buttons)
    {
        QWidget* vp = grid->viewport();
        QMouseEvent e(Type, QPointF(Pos), QPointF(vp->mapToGlobal(Pos)), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void Press(QPoint Pos, Qt::MouseButton B = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, Pos, B, B); }
    void Release(QPoint Pos, Qt::MouseButton B = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, Pos, B, Qt::NoButton); }
    void Click(QPoint Pos, Qt::MouseButton B = Qt::LeftButton)
    {
        Press(Pos, B);
        Release(Pos, B);
    }
    void DoubleClick(QPoint Pos)
    {
        Click(Pos);
        Mouse(QEvent::MouseButtonDblClick, Pos, Qt::LeftButton, Qt::LeftButton);
        Release(Pos);
    }
    // A hover move (no button) or a drag move (left button held).
    void Move(QPoint Pos, bool Dragging = false)
    {
        Mouse(QEvent::MouseMove, Pos, Qt::NoButton, Dragging ? Qt::LeftButton : Qt::NoButton);
    }

    // A key as the focused widget receives it.
    void Key(int Code, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = QString())
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QKeyEvent press(QEvent::KeyPress, Code, Mods, Text);
        QApplication::sendEvent(target, &press);
    }
    void Type(const QString& Text)
    {
        for (QChar ch : Text)
            Key(ch.isLetter() && ch.unicode() < 128 ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : 0,
                Qt::NoModifier, QString(ch));
    }

    std::vector<QPoint> clicks;
    std::vector<int> widthEvents, heightEvents;
};

} // namespace kltest
