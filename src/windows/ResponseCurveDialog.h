#pragma once
// The response-curve editor of one axis: the curve on a plot of input against
// output, both 0 to 100 percent, whose points the user drags. Linear: three
// straight segments through four points; 2nd-degree: the parabola fitted through
// three points. OK turns the points into the axis's six curve values, Default
// writes the straight curve, Cancel writes nothing; the axis is the one the
// stick's ChannelID addresses (the axis selected in its setup dialog).
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "joystick/StickAssignment.h"
#include "platform/MessageBoxService.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veltrim::windows {

class CurvePlot;

class ResponseCurveDialog final : public QDialog {
  Q_OBJECT
 public:
  // The editor's controls, for the tests that work them as a user would.
  struct Controls {
    CurvePlot* Pic1 = nullptr;
    QLineEdit* txtX = nullptr;
    QLineEdit* txtY = nullptr;
    std::array<QRadioButton*, 2> optMode{};  // "Linear", "2nd-degree"
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;
  };

  // The points' numbers are shown with decimalSeparator (the regional one).
  ResponseCurveDialog(platform::MessageBoxService& messageBoxes, std::string decimalSeparator,
                      QWidget* owner = nullptr);

  enum class CurveMode { Linear, SecondDegree };

  // Loads the points from the stick's curve of its ChannelID axis and draws the
  // plot; value (0 to 32767) is the axis's input, which the pointer marks.
  void InitForStick(joystick::StickAssignment& stick, std::int16_t value);

  // Draws the segment between two value points in colour and marks its second end,
  // and its first when first is 1; gives back both ends' plot positions.
  void DrawLine(float invX1, float invY1, float invX2, float invY2, float& crsX1, float& crsY1, float& crsX2,
                float& crsY2, const QColor& color, std::int16_t first);
  // The triangle under the X axis whose tip points at the input value X1 (percent).
  void DrawPointer(float X1, const QColor& color);
  // invalue rounded up to a whole number.
  static float Uint(float invalue);

  void optMode_Click();
  void cmdStart_Click();  // "Refresh"
  void cmdOK_Click();
  void cmdDefault_Click();
  void cmdCancel_Click();
  void Pic1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float X, float Y);
  void Pic1_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, float X, float Y);
  void Pic1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, float X, float Y);

  CurveMode Mode() const;
  std::int16_t PointCount() const { return pointCount_; }
  // Point i (1 to the point count) in percent, and where it is drawn.
  QPointF PointValue(int i) const { return {x_[i], y_[i]}; }
  QPointF PointPosition(int i) const { return {px_[i], py_[i]}; }
  std::int16_t SelectedPoint() const { return selected_; }
  float ValueToPlotX(float value) const;
  float ValueToPlotY(float value) const;

  const Controls& ControlsForTests() const { return controls_; }

 protected:
  void reject() override;  // Esc is Cancel

 private:
  Controls controls_;
  platform::MessageBoxService& messageBoxes_;
  std::string decimalSeparator_;
  void RedrawCurvePlot();
  void SetupPlotScale();
  void DrawPlotAxes();
  void DrawCurve(CurveMode mode, const QColor& color);
  void DrawSecondDegreeCurve(const QColor& color);
  void MarkPoint(float px, float py, const QColor& color);
  void RedrawCurveAroundPoint(int index, const QColor& color, CurveMode mode);
  void DrawSegmentBetweenPositions(int from, int to, const QColor& color);
  // Moves the selected point's position to (X, Y) within its limits; true when it moved.
  bool MoveSelectedPosition(float X, float Y);
  bool PointsHaveDistinctX() const;
  void ApplyCurveToStick();
  float PlotToValueX(float X) const;
  float PlotToValueY(float Y) const;

  joystick::StickAssignment* stick_ = nullptr;
  std::int16_t pointerValue_ = 0;
  std::int16_t pointCount_ = 4;
  std::array<float, 5> x_{};
  std::array<float, 5> y_{};
  std::array<float, 5> px_{};
  std::array<float, 5> py_{};
  float savedPx_ = 0;
  float savedPy_ = 0;
  std::int16_t selected_ = 0;
  float m1_ = 0, m2_ = 0, m3_ = 0;

  // The plot's scale, set up at every redraw.
  float side_ = 0;
  float xmin_ = 0;
  float xmax_ = 100;
  float unit_ = 0;
  float stepLength_ = 0;
  float rightEnd_ = 0;
  float bottomLine_ = 0;
  float left0_ = 0, right100_ = 0, bottom0_ = 0, top100_ = 0;  // the drag limits
  QColor background_;
};

}  // namespace veltrim::windows
