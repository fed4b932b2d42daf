/*
 * A boxed frame whose background SetLit paints red or white; it starts unlit.
 */
#include "windows/ActivityMark.h"

namespace veltrim::windows {

ActivityMark::ActivityMark(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  // Without auto-fill, the Window colour that SetLit sets would not be painted.
  setAutoFillBackground(true);
  SetLit(false);
}

void ActivityMark::SetLit(bool lit) {
  lit_ = lit;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, lit ? QColor(255, 0, 0) : QColor(255, 255, 255));
  setPalette(colours);
}

}  // namespace veltrim::windows
