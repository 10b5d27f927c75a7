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

// The pictures of the S curve preview (280 x 130) and of the histogram
// preview (280 x 110) by picture index: 1 the empty grid on white; 3, 5 .. 15
// the chosen series (bit 1 Baseline, bit 2 Actual, bit 3 Target of
// (Index - 1) / 2) in pale colours; 19, 21 .. 31 the same in full colour; any
// other index the empty grid on the panel colour. The key colour around the
// plot (the colour of the bottom-left pixel) is transparent.
QPixmap PreviewSCP(int Index);
QPixmap PreviewHGP(int Index);
// Whether Index has a picture of its own (else the empty grid on the panel colour).
bool IsPreviewIndex(int Index);

// Legend line images (36 x 10) of the two previews, normal or disabled (grey).
enum TLegendLine : int { lgBaseline = 0, lgActual = 1, lgTarget = 2, lgCutOffDate = 3 };
QPixmap LegendLineSC(int Series, bool Disabled);
QPixmap LegendLineHG(int Series, bool Disabled);

// Resource names of the JPEG pictures, for checks.
QStringList JPEGPictureNames();

} // namespace klImages
