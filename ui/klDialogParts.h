#pragma once
// Parts that the fixed-size dialogs (the options and create template
// windows) make the same way: their window flags, the sky-blue section bars,
// the buttons with a glyph, the status images beside a field, and the
// standard dialog their messages use.
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TUF_StdDlg;

// A dialog with a fixed single border, a system menu and a close box.
Qt::WindowFlags FixedDialogFlags();
// A section bar: the caption on sky blue, left-aligned.
QLabel* NewSectionBar(QWidget* Parent, const QString& Name);
// A push button that is never the default one, with glyph Glyph of the main
// window's 16-pixel images (none for a negative index).
QPushButton* NewGlyphButton(QWidget* Parent, const QString& Name, int Glyph = -1);
// The error icon with Hint when Failed, else the neutral icon without a hint.
void SetStatusImage(QLabel* Image, bool Failed, const QString& Hint);
// The program's standard dialog, or one made into Own while there is none
// (a window shown without the start-up, as in tests).
TUF_StdDlg* StandardDialog(std::unique_ptr<TUF_StdDlg>& Own);
