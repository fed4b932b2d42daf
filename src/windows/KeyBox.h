#pragma once
// The key box of the setup dialogs: read-only; while it has the focus it takes
// every key going down (Enter and Esc included, so they can be assigned) and
// reports it as a captured key, and its background turns pink so the user sees
// that capture is on. Tab still moves the focus on, so the keyboard can leave it.
#include <QLineEdit>

#include "windows/KeyCapture.h"

namespace veltrim::windows {

class KeyBox final : public QLineEdit {
  Q_OBJECT
 public:
  explicit KeyBox(QWidget* parent = nullptr);

 signals:
  void keyCaptured(veltrim::windows::CapturedKey key);

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowCapturing(bool capturing);
};

}  // namespace veltrim::windows
