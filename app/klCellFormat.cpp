#include "app/klCellFormat.h"

#include <QApplication>
#include <QPalette>

QColor ColorToQColor(TColor Color)
{
    const auto value = std::uint32_t(Color);
    if ((value & 0xFF000000u) == 0)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    const QPalette pal = QApplication::palette();
    switch (value & 0xFFu) {
    case 0x05: return pal.color(QPalette::Active, QPalette::Base);
    case 0x08: return pal.color(QPalette::Active, QPalette::WindowText);
    case 0x0D: return pal.color(QPalette::Active, QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 0x0F: return pal.color(QPalette::Active, QPalette::Button);
    case 0x10: return pal.color(QPalette::Active, QPalette::Dark);
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return pal.color(QPalette::Active, QPalette::ButtonText);
    case 0x14: return pal.color(QPalette::Active, QPalette::Light);
    default: return pal.color(QPalette::Active, QPalette::Window);
    }
}
