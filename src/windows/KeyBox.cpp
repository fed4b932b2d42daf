/*
 * A read-only line edit that, while focused, claims key presses and shortcut overrides ahead of
 * other handling and turns each press into a keyCaptured signal. Focus in and out switch its pink
 * capture background.
 */
#include "windows/KeyBox.h"

#include <QApplication>
#include <QKeyEvent>

namespace veltrim::windows {
namespace {

const QColor kCapturingBackground(255, 192, 192);

bool movesFocus(const QKeyEvent& key) {
  const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
  return tab && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

KeyBox::KeyBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setToolTip(QStringLiteral("Click here and press key combination"));
}

bool KeyBox::event(QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (!key || !hasFocus()) return QLineEdit::event(event);
  const auto* press = static_cast<QKeyEvent*>(event);
  // Plain Tab and Shift+Tab pass through to move the focus; with Ctrl or Alt held, they are
  // captured like any other key.
  if (movesFocus(*press)) return QLineEdit::event(event);
  // Taken here, before shortcuts, the dialog's default and cancel buttons and the
  // box's own editing keys see it.
  event->accept();
  // Accepting the shortcut override makes Qt deliver the key as a press. Only that press emits, so
  // each key is reported once, and keys that CaptureKey cannot map are swallowed without a signal.
  if (event->type() == QEvent::KeyPress) {
    if (const auto captured = CaptureKey(*press)) emit keyCaptured(*captured);
  }
  return true;
}

void KeyBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  ShowCapturing(true);
}

void KeyBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  ShowCapturing(false);
}

void KeyBox::ShowCapturing(bool capturing) {
  QPalette colours = palette();
  // Focus out restores the application palette's Base colour, not any colour set on the box
  // beforehand.
  colours.setColor(QPalette::Base, capturing ? kCapturingBackground : QApplication::palette().color(QPalette::Base));
  setPalette(colours);
}

}  // namespace veltrim::windows
