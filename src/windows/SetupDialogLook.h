#pragma once
// What the stick setup dialogs share in look.
#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace veltrim::windows {

// The grey-blue of the setup dialogs (red 180, green 190, blue 203).
inline const QColor kSetupDialogBackground{180, 190, 203};

// Positions and sizes are designed in twips, 15 to a pixel.
constexpr int Twips(int twips) { return twips / 15; }

// The rows of the stick dialog's pages, in pixels: their tops lie 480 twips apart.
constexpr int kRowHeight = 24;
constexpr int kRowStep = Twips(480);

// The tip of the buttons that lead to encoders or to buttons 5 to 15.
inline const QString kMoreButtonsTip = QStringLiteral("If you have no switches, you can use up to 15 buttons");

// Gives the widget (and what it holds) the setup dialogs' background.
void UseSetupDialogBackground(QWidget& widget);

// A column header of a page, at (left, top).
QLabel* Header(const QString& text, QWidget* parent, int left, int top, int width = 70);
// A number box of a row.
QLineEdit* NumberBox(QWidget* parent, int left, int top, int width);
// The box's text := text, only when it differs: its change handling runs only on
// a change.
void ChangeText(QLineEdit& box, const QString& text);

}  // namespace veltrim::windows
