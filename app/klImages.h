#pragma once
// The program's pictures and image lists. Pictures of the windows are JPEG
// resources decoded with libjpeg (app/klJPEG.h); small glyphs and icons with
// transparency are PNG resources. Everything is loaded once, on first use.
#include <QPixmap>

namespace klImages {

// The main window's 16 x 16 image list (menus, tool bar, tabs and the
// standard dialog's button glyphs). Valid indexes are 0 .. IL_Main_16_Count() - 1;
// an index without a drawn image gives a transparent 16 x 16 picture, an index
// outside the list a null picture.
int IL_Main_16_Count();
QPixmap IL_Main_16(int Index);

// The 22 x 21 status icons beside input fields: 0 error, 1 neutral.
constexpr int StatusError = 0;
constexpr int StatusNeutral = 1;
int IL_Main_2221_Count();
QPixmap IL_Main_2221(int Index);

// The 32 x 32 picture of a standard dialog kind (1 Critical, 2 Warning,
// 3 Information, 4 Question); a null picture for any other kind.
QPixmap KindImage(int Kind);

// The application picture (204 x 44) of the splash window.
QPixmap AppPicture();
// The maker's logo (145 x 37) of the splash and about windows.
QPixmap LogoPicture();

// Resource names of the JPEG pictures, for checks.
QStringList JPEGPictureNames();

} // namespace klImages
