#pragma once
// What the stick setup dialogs share in look.
#include <QColor>

class QWidget;

namespace veltrim::windows {

// The grey-blue of the setup dialogs (red 180, green 190, blue 203).
inline const QColor kSetupDialogBackground{180, 190, 203};

// Positions and sizes are designed in twips, 15 to a pixel.
constexpr int Twips(int twips) { return twips / 15; }

// Gives the widget (and what it holds) the setup dialogs' background.
void UseSetupDialogBackground(QWidget& widget);

}  // namespace veltrim::windows
