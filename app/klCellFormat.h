#pragma once
// Cell-format types shared by the report layouts and the grid control: colours
// in the $BBGGRR form with the system colours of the desktop palette, and the
// horizontal alignment of a cell.
#include <QColor>
#include <cstdint>

// A colour as $BBGGRR (blue, green, red), or a system colour (high byte $FF,
// low byte the system colour's number).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clWindow = TColor(0xFF000005u);
constexpr TColor clWindowText = TColor(0xFF000008u);
constexpr TColor clHighlight = TColor(0xFF00000Du);
constexpr TColor clHighlightText = TColor(0xFF00000Eu);
constexpr TColor clBtnFace = TColor(0xFF00000Fu);
constexpr TColor clBtnShadow = TColor(0xFF000010u);
constexpr TColor clGrayText = TColor(0xFF000011u);
constexpr TColor clBtnText = TColor(0xFF000012u);
constexpr TColor clBtnHighlight = TColor(0xFF000014u);

// The colour to paint with: a plain colour as it is, a system colour from the
// application's palette.
QColor ColorToQColor(TColor Color);

// Horizontal alignment of a cell (stored as one byte 0, 1, 2).
enum THorAlign : std::uint8_t { haLeft, haCenter, haRight };
