#pragma once
// What the stick setup dialogs share in look and in their number boxes.
#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

namespace veltrim::windows {

// The grey-blue of the setup dialogs (red 180, green 190, blue 203).
inline const QColor kSetupDialogBackground{180, 190, 203};

// Positions and sizes are designed in twips, 15 to a pixel.
constexpr int Twips(int twips) { return twips / 15; }
inline QRect TwipsRect(int left, int top, int width, int height) {
  return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

// Gives the widget (and what it holds) the setup dialogs' background.
void UseSetupDialogBackground(QWidget& widget);

// What a number box of the setup dialogs ends as: an unsigned whole number, "0"
// for anything else, at most 2147483647 (the largest the assignment holds).
QString WholeNumberBoxText(const QString& text);

// An acceleration box takes the same numbers, but an emptied box or one that
// holds no number ends as "1", the acceleration of a stick file that has none
// (0 would make a fast-turned axis encoder step by nothing).
QString AccelerationBoxText(const QString& text);

}  // namespace veltrim::windows
