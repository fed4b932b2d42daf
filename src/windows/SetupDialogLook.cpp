/*
 * Builds the shared look of the stick setup pages: the grey-blue palette, fixed-geometry headers
 * and number boxes, and a text setter that skips unchanged text.
 */
#include "windows/SetupDialogLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace veltrim::windows {

void UseSetupDialogBackground(QWidget& widget) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, kSetupDialogBackground);
  // Greyed-out captions stay readable on the grey-blue.
  colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 120));
  colours.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 120));
  widget.setPalette(colours);
  // Without auto-fill a plain QWidget does not paint its Window colour, so the grey-blue would not
  // show.
  widget.setAutoFillBackground(true);
}

QLabel* Header(const QString& text, QWidget* parent, int left, int top, int width) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, top, width, 16);
  return label;
}

QLineEdit* NumberBox(QWidget* parent, int left, int top, int width) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(left, top, width, kRowHeight - 2);
  return box;
}

void ChangeText(QLineEdit& box, const QString& text) {
  if (box.text() != text) box.setText(text);
}

}  // namespace veltrim::windows
