#pragma once
// The "Analog Inputs" page of a stick's setup dialog: the four axes, each with
// its function, null zone, damping and inversion, or two axis encoders with their
// acceleration. Every edit lands in the stick's assignment at once.
#include <QWidget>
#include <array>
#include <cstdint>

#include "joystick/AssignmentList.h"
#include "joystick/StickAssignment.h"
#include "joystick/StickPollState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veltrim::windows {

class ActivityMark;

class StickAxesPage final : public QWidget {
  Q_OBJECT
 public:
  // The page's controls, for the tests that work them as a user would.
  struct Controls {
    std::array<ActivityMark*, 4> shpAxis{};
    std::array<QLineEdit*, 4> txtValue{};
    std::array<QRadioButton*, 4> optAxes{};
    std::array<QLineEdit*, 4> txtNull{};
    std::array<QCheckBox*, 4> chkDamp{};
    std::array<QCheckBox*, 4> chkInvert{};
    std::array<QLineEdit*, 4> txtAccA{};
    QLabel* lblValue = nullptr;
    QLabel* lblAxisName = nullptr;
    QLabel* lblNull = nullptr;
    QLabel* lblDamp = nullptr;
    QLabel* lblInv = nullptr;
    QLabel* lblAccA = nullptr;
    QComboBox* cboAxes = nullptr;
    QComboBox* cboACoder = nullptr;
    QPushButton* cmdCoderAxis = nullptr;
    QPushButton* cmdSens = nullptr;
  };

  // analog: the axes' functions; encoders: the axis encoders' functions.
  StickAxesPage(joystick::StickAssignment& assignment, const joystick::AssignmentList& analog,
                const joystick::AssignmentList& encoders);

  // The dialog's start: the assignment's numbers and switches on their boxes, then
  // the layout of its mode with the X axis (or encoder 1) selected.
  void ShowAssignment();
  void SelectFirstAxis();
  // The keyboard starts where the first choice is made: the axis's function.
  void FocusFunctionList();

  void SetAxisCoderState();
  void ShowPollState(const joystick::StickPollState& poll);

  // The axis selected now; -1 when none is. The value its box shows.
  int SelectedAxis() const;
  std::int16_t ShownValue(int axis) const;

  // Handlers, as the controls run them.
  void optAxes_Click(int index);
  void cboAxes_Click();
  void cboACoder_Click();
  void txtNull_Change(int index);
  void txtAccA_Change(int index);
  void cmdCoderAxis_Click();

  const Controls& ControlsForTests() const { return controls_; }

 signals:
  // "Sensitivity" was pressed: the curve editor of the selected axis.
  void sensitivityChosen();

 private:
  void BuildControls();
  void ConnectHandlers();
  void StoreAxisFunction();
  QComboBox& FunctionList(const joystick::AxisAssignment& axis) const;

  Controls controls_;
  joystick::StickAssignment& assignment_;
};

}  // namespace veltrim::windows
