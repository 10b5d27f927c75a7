#pragma once
// A tab of the main window (UF_Main): a page that edits one part of the
// active TOV Definition. The page is the tab sheet itself and holds its
// controls as members; the window runs the page protocol over its five pages:
// Clear empties the controls, Enable switches them on or off, Load fills
// them from the active definition, Refresh recomputes what depends on their
// values and ends with the status icons, and Store copies them back. While
// the page's loading flag is set its change handlers do nothing; while its
// enabled flag is clear, Load, Refresh and Store do nothing.
//
// The window makes its pages in tab order, each with its controls, then runs
// their creation steps in this order, each step over all pages: SetCaptions,
// SetHints, Setup, SetFonts, SetMetrics, Arrange and, once the input guards
// exist, Wire. Resize runs whenever the page's size changes.
//
// Below the class: the make-up, text and size helpers that the window and
// its pages share.
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TUF_Main;

class TklMainPage : public QWidget {
public:
    // A page named Name (its tab sheet's name) of Form's tab control Parent;
    // its tab shows the catalogue text TabText and the glyph TabGlyph.
    TklMainPage(TUF_Main* Form, QWidget* Parent, const QString& Name, int TabText, int TabGlyph);

    // --- The page protocol ----------------------------------------------------
    virtual void Clear() = 0;
    virtual void Enable(bool Enabled) = 0;
    virtual void Load() = 0;
    virtual void Refresh() = 0;
    virtual void Store() = 0;

    // --- Creation steps -------------------------------------------------------
    // Captions and drop-down items from the text catalogue.
    virtual void SetCaptions() = 0;
    virtual void SetHints() = 0;
    // What needs the texts first (the grids take their header captions).
    virtual void Setup() {}
    // Font colours and maximum lengths, once the window has its font.
    virtual void SetFonts() {}
    // Sizes from the font's measures.
    virtual void SetMetrics() = 0;
    // Positions at the design size.
    virtual void Arrange() = 0;
    // Handlers and input guards.
    virtual void Wire() = 0;
    // Follows the page's size; Full also widens the boxes that stretch.
    virtual void Resize(bool Full) = 0;
    // The room the page's content needs at least (0: no need in that direction).
    virtual QSize ContentSize() const { return QSize(); }
    // Moves the focus to the field FldID of a configuration error (Row: the
    // definition's row of a grid field); nothing when the field is disabled.
    virtual void GoToField(int FldID, int Row) = 0;
    // Settles the page's edits before a run stores and reads them.
    virtual void BeforeRun() {}

    // The catalogue text of the tab's caption (also the tab of a
    // configuration error) and the glyph of the main image list it shows.
    const int TabText;
    const int TabGlyph;
    bool blnPageLoading = false;
    bool blnPageEnabled = false;

protected:
    TUF_Main* const F;
};

namespace klmain {

// --- Make-up ------------------------------------------------------------------

template <class T>
T* Make(QWidget* Parent, const QString& Name)
{
    auto* w = new T(Parent);
    w->setObjectName(Name);
    return w;
}

// A glyph of the main image list.
QIcon Glyph(int Index);
// A push button, with glyph Image when not negative; never a default button.
QPushButton* Button(QWidget* Parent, const QString& Name, int Image = -1);
// A toggle button that shows its caption.
QToolButton* Toggle(QWidget* Parent, const QString& Name);
// A caption panel: a raised strip with its caption at the left.
QLabel* CaptionPanel(QWidget* Parent, const QString& Name);
// A caption panel without a frame that holds the note of a tab.
QLabel* NotePanel(QWidget* Parent, const QString& Name);
// A status image beside a field: the neutral icon, 22 x 21.
QLabel* StatusImage(QWidget* Parent, const QString& Name);
// A sunken horizontal line.
QFrame* Bevel(QWidget* Parent, const QString& Name);
QLineEdit* Edit(QWidget* Parent, const QString& Name, bool ReadOnly = false);
// A read-only box that only shows a text: no tab stop, button-face colour.
void ShowBox(QLineEdit* Box);
QDateEdit* DatePicker(QWidget* Parent, const QString& Name);

// --- Texts --------------------------------------------------------------------

// A catalogue text as a caption: " text ".
QString Pad(int Id);
// A catalogue text as the caption of a caption panel: "  text ".
QString Title(int Id);
// A hint of catalogue lines; a "%d" in a line takes Value.
QString Hint(std::initializer_list<int> Ids, int Value = 0);
// Box's items: the catalogue texts Ids; the first chosen.
void FillDropDown(QComboBox* Box, const QList<int>& Ids);

// --- Sizes --------------------------------------------------------------------

// The width of a status image.
constexpr int ImageW = 22;
// A design width scaled to the font.
int Sc(int Width);
// Heights of command buttons, toggle buttons, small glyph buttons and caption panels.
int BtnH();
int ToggleH();
int SmallH();
int PanelH();
// The height of an edit box in the window's style.
int EditH();
int Bottom(const QWidget* W);
int Right(const QWidget* W);
// The width of a check box: the check mark, the edge and its caption.
int CheckWidth(const QCheckBox* Box);
// Every edit box inside Root (those of pickers and grids too) as high as the
// font needs, at least EditHeight.
void FitEditHeights(QWidget* Root, int EditHeight);
// Fixed sizes; a negative width or height keeps the widget's own.
void FixSize(std::initializer_list<QWidget*> Widgets, int W, int H);
// The small glyph buttons beside the boxes: open, browse and default.
void FixSmallButtons(std::initializer_list<QWidget*> Buttons);
void FixSmallButtons(const QList<QPushButton*>& Buttons);
// Labels as large as their captions.
void FitLabels(const QList<QLabel*>& Labels);
// Check boxes as large as their captions.
void FitCheckBoxes(const QList<QCheckBox*>& Boxes);
// The width of the widest of Widgets.
int Widest(const QList<QWidget*>& Widgets);

// A row of a column of fields: a caption panel that starts a group, or a box
// with its label and, beside it, its buttons and status image.
struct TklFieldRow {
    QWidget* Box = nullptr;
    QWidget* Label = nullptr;
    QList<QWidget*> Beside;
    bool Panel = false;
};
// The rows one below the other from the top of their page, 6 pixels apart:
// panels at the left edge, boxes at EditLeft, labels at 8, and labels,
// buttons and images centred on their boxes.
void ArrangeRows(const QList<TklFieldRow>& Rows, int EditLeft);

// --- Look and behaviour ---------------------------------------------------------

// The font colour of caption panels and the background of boxes by Enabled.
void ColourPage(const QList<QWidget*>& Panels, const QList<QWidget*>& Boxes, bool Enabled);
// Empties the undo buffer of Edit.
void ClearUndo(QLineEdit* Edit);
// Focuses W when it is enabled; an edit box's text is selected first when SelectAll.
void FocusField(QWidget* W, bool SelectAll);

} // namespace klmain
