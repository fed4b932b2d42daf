#include "windows/SetupDialogLook.h"

#include <QWidget>

namespace veltrim::windows {

void UseSetupDialogBackground(QWidget& widget) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, kSetupDialogBackground);
  // Greyed-out captions stay readable on the grey-blue.
  colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 120));
  colours.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 120));
  widget.setPalette(colours);
  widget.setAutoFillBackground(true);
}

}  // namespace veltrim::windows
