#pragma once
// The About window: the product, its version and the tracking component's note.
#include <QDialog>

class QLabel;
class QPushButton;

namespace veltrim::windows {

class AboutWindow final : public QDialog {
  Q_OBJECT
 public:
  // The window's controls, for the tests.
  struct Controls {
    QLabel* productLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* componentLabel = nullptr;
    QLabel* noteLabel = nullptr;
    QPushButton* okButton = nullptr;
  };

  explicit AboutWindow(QWidget* parent = nullptr);

  const Controls& ControlsForTests() const { return controls_; }

 private:
  Controls controls_;
};

// "Veltrim 1" and "Version 1.0.0": the product name and the version numbers.
QString ProductTitle();
QString VersionText();

}  // namespace veltrim::windows
