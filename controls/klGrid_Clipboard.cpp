// TklGrid: cell texts to and from the system clipboard as lines of
// TAB-separated fields, and the grid's context menu.
#include "controls/klGrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// Used both when writing lines and when PasteClipboard takes foreign line breaks apart.
const QString kLineEnd = QStringLiteral("\r\n");

bool ClipboardHasText()
{
    // mimeData() can return null, so it is tested before the text question.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// Joins the selected cells row by row and, with Cut, empties each cell right after reading it.
// Hidden columns are passed over and keep their text, also in a cut. A selection that starts
// outside the data cells gives an empty string.
QString TklGrid::SelectionText(bool Cut)
{
    QString text;
    const TGridRect s = m_sel;
    if (s.Left < 1 || s.Top < 1)
        return text;
    // Both loops stop at the present counts, so a selection reaching past the last row or column
    // is never used as an index.
    for (int r = s.Top; r <= std::min(s.Bottom, m_rowCount); ++r) {
        for (int c = s.Left; c <= std::min(s.Right, m_colCount); ++c) {
            if (m_cols[size_t(c)].Hidden)
                continue;
            if (c != s.Left)
                text += QLatin1Char('\t');
            text += At(c, r).Text;
            if (Cut)
                InternalSetCell(c, r, QString(), true);
        }
        // The last row gets its line end too; PasteClipboard takes exactly one such end off again.
        text += kLineEnd;
    }
    return text;
}

void TklGrid::CopySelection()
{
    // Leaving here keeps what the clipboard holds instead of replacing it with an empty text.
    if (m_sel.Left < 1 || m_sel.Top < 1)
        return;
    QGuiApplication::clipboard()->setText(SelectionText(false));
}

void TklGrid::CutSelection()
{
    if (m_sel.Left < 1 || m_sel.Top < 1)
        return;
    // The flag covers the whole run of cell writes, and the repaint is asked for once after it.
    m_updating = true;
    const QString text = SelectionText(true);
    m_updating = false;
    InvalidateCells();
    QGuiApplication::clipboard()->setText(text);
}

void TklGrid::PasteClipboard()
{
    if (!ClipboardHasText() || m_col < 1 || m_row < 1)
        return;
    QString text = QGuiApplication::clipboard()->text();
    // Typing ends and the F2 editor closes before the cells beneath are overwritten.
    EndTyping();
    m_updating = true;
    // The pair must go first: turning single CRs into LFs before it would make two line breaks out
    // of one CR LF.
    text.replace(kLineEnd, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Lines as a text list reads them: a last line break ends a line, it opens none.
    QStringList lines;
    // Splitting an empty text would give one empty field, which would blank the current cell.
    if (!text.isEmpty()) {
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        lines = text.split(QLatin1Char('\n'));
    }
    // Shorter lines are padded to the widest one, so the paste overwrites a full block: after "a
    // TAB b TAB c", a line "d" writes "d" and empties two cells.
    qsizetype width = 1;
    for (const QString& line : lines)
        width = std::max(width, line.count(QLatin1Char('\t')) + 1);
    // Lines that would fall below the last row are dropped.
    for (qsizetype i = 0; i < lines.size() && m_row + i <= m_rowCount; ++i) {
        const int row = m_row + int(i);
        QStringList fields = lines[i].split(QLatin1Char('\t'));
        while (fields.size() < width)
            fields.append(QString());
        int c = m_col;
        for (QString field : fields) {
            // A hidden column uses up no field: pasting two fields at column 2 with column 3
            // hidden fills columns 2 and 4.
            while (c <= m_colCount && m_cols[size_t(c)].Hidden)
                ++c;
            if (c > m_colCount)
                break;
            // Zero means no limit; otherwise the pasted field is cut to fit.
            const int maxLen = At(c, row).MaxLen;
            if (maxLen > 0)
                field.truncate(maxLen);
            InternalSetCell(c, row, field, true);
            ++c;
        }
    }
    m_updating = false;
    InvalidateCells();
}

void TklGrid::CopyAllToClipboard()
{
    const bool gutter = m_gutterKind != gkNone;
    QString out;
    const auto visible = [this](int C) { return !m_cols[size_t(C)].Hidden; };
    if (m_showHeader) {
        QStringList fields;
        if (gutter)
            fields << m_homeText;
        for (int c = 1; c <= m_colCount; ++c)
            if (visible(c))
                fields << m_cols[size_t(c)].HeaderText;
        out += fields.join(QLatin1Char('\t')) + kLineEnd;
    }
    for (int r = 1; r <= m_rowCount; ++r) {
        if (gutter) {
            out += m_gutterKind == gkNumber ? QString::number(r)
                   : m_gutterKind == gkString ? m_rows[size_t(r)].GutterText
                                              : QString();
            // The gutter field stands first, even when empty, so each cell brings its own TAB.
            for (int c = 1; c <= m_colCount; ++c)
                if (visible(c))
                    out += QLatin1Char('\t') + At(c, r).Text;
        } else if (m_showHeader) {
            QStringList fields;
            for (int c = 1; c <= m_colCount; ++c)
                if (visible(c))
                    fields << At(c, r).Text;
            out += fields.join(QLatin1Char('\t'));
        } else {
            for (int c = 1; c <= m_colCount; ++c) {
                if (!visible(c))
                    continue;
                if (c != 1)
                    out += QLatin1Char('\t');
                const QString& text = At(c, r).Text;
                // The quotes keep a line break inside a cell from reading as the end of the row.
                out += text.contains(kLineEnd) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
            }
        }
        out += kLineEnd;
    }
    QGuiApplication::clipboard()->setText(out);
}

// Hidden columns count as well, and a cell holding only white space counts as empty.
bool TklGrid::IsEmpty() const
{
    for (int c = 1; c <= m_colCount; ++c)
        for (int r = 1; r <= m_rowCount; ++r)
            if (!At(c, r).Text.trimmed().isEmpty())
                return false;
    return true;
}

// ---------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------
void TklGrid::SetPopUpText(int Item, const QString& Value)
{
    // Stored even while no menu exists, as CreateEditingParts reads these texts when it builds the
    // items.
    m_popUpText[Item] = Value;
    if (m_popUpItems[Item])
        m_popUpItems[Item]->setText(Value);
}

void TklGrid::PopUpEnable()
{
    // Item 1, the copy command, is left alone because it changes no cell.
    const bool editable = CanEditSelection();
    m_popUpItems[0]->setEnabled(editable);
    m_popUpItems[2]->setEnabled(editable && ClipboardHasText());
    m_popUpItems[3]->setEnabled(editable);
}

void TklGrid::PopUpCommand(int Item)
{
    // Tested again, since the cell may have changed after the menu set its items.
    const bool editable = CanEditSelection();
    switch (Item) {
    case 0:
        if (editable)
            CutSelection();
        break;
    case 1:
        CopySelection();
        break;
    case 2:
        if (editable)
            PasteClipboard();
        break;
    case 3:
        if (editable)
            ClearCurrentCell();
        break;
    default:
        break;
    }
}
