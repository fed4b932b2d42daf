#pragma once
// The small square that shows whether a button (or an encoder's last turn) is on:
// red when lit, white when not.
#include <QFrame>

namespace veltrim::windows {

class ActivityMark final : public QFrame {
  Q_OBJECT
 public:
  explicit ActivityMark(QWidget* parent = nullptr);

  void SetLit(bool lit);
  bool IsLit() const { return lit_; }

 private:
  bool lit_ = false;
};

}  // namespace veltrim::windows
