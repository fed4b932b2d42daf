/*
 * The Sensitivity dialog edits a stick assignment's response curve, either as three straight
 * segments through four points or as a parabola through three points. InitForStick must run first,
 * because it sets stick_ and fills the point values x_/y_ (indexes 1 to 4) from the stick's
 * coefficients. Each redraw recomputes the scale and records the points' plot positions in
 * px_/py_. The mouse handlers drag a point by redrawing its part of the curve in the background
 * colour, moving it, and drawing it again in red. OK writes slopes or quadratic coefficients back
 * to the stick, but only if no two points share an input value.
 */
#include "windows/ResponseCurveDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "joystick/QuadraticFit.h"
#include "windows/CurvePlot.h"

namespace veltrim::windows {
namespace {

constexpr int kPlotSideTwips = 4400;
constexpr float kMargin = 350;
constexpr float kStep = 25;
// Half the side of a point's square mark; Pic1_MouseDown also uses it as the hit distance.
constexpr float kMarkHalfSide = 40;
// Dividing the stick value by this gives the pointer's place on the 0 to 100 input axis.
constexpr float kFullScale = 32767;
constexpr int kDialogWidth = 412;
constexpr int kDialogHeight = 312;
const QColor kDragColour(255, 0, 0);

// Whole plot units, as the fit takes them (ties to even).
std::int32_t wholeUnits(float value) { return num::toLong(value); }

QString numberText(float value, std::string_view decimalSeparator) {
  return QString::fromStdString(num::formatSingle(value, decimalSeparator));
}

}  // namespace

ResponseCurveDialog::ResponseCurveDialog(platform::MessageBoxService& messageBoxes, std::string decimalSeparator,
                                         QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      messageBoxes_(messageBoxes),
      decimalSeparator_(std::move(decimalSeparator)) {
  setObjectName(QStringLiteral("frmXY"));
  setWindowTitle(QStringLiteral("Sensitivity"));
  setFixedSize(kDialogWidth, kDialogHeight);

  controls_.Pic1 = new CurvePlot(kPlotSideTwips, this);
  controls_.Pic1->move(6, 6);
  const int column = 6 + controls_.Pic1->width() + 10;
  const int columnWidth = kDialogWidth - column - 8;
  controls_.txtX = new QLineEdit(QStringLiteral("0"), this);
  controls_.txtX->setGeometry(column, 6, columnWidth / 2 - 2, 22);
  controls_.txtY = new QLineEdit(QStringLiteral("0"), this);
  controls_.txtY->setGeometry(column + columnWidth / 2 + 2, 6, columnWidth / 2 - 2, 22);
  controls_.optMode[0] = new QRadioButton(QStringLiteral("Linear"), this);
  controls_.optMode[0]->setGeometry(column, 50, columnWidth, 22);
  controls_.optMode[1] = new QRadioButton(QStringLiteral("2nd-degree"), this);
  controls_.optMode[1]->setGeometry(column, 74, columnWidth, 22);
  controls_.cmdStart = new QPushButton(QStringLiteral("Refresh"), this);
  controls_.cmdStart->setGeometry(column, 110, columnWidth, 26);
  controls_.cmdDefault = new QPushButton(QStringLiteral("Default"), this);
  controls_.cmdDefault->setGeometry(column, 142, columnWidth, 26);
  controls_.cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  controls_.cmdCancel->setGeometry(column, kDialogHeight - 66, columnWidth, 26);
  controls_.cmdOK = new QPushButton(QStringLiteral("OK"), this);
  controls_.cmdOK->setGeometry(column, kDialogHeight - 34, columnWidth, 26);
  // With auto-default off, no button becomes the dialog's default when it takes focus, so Enter in
  // a text box presses nothing.
  for (QPushButton* button : {controls_.cmdStart, controls_.cmdDefault, controls_.cmdCancel, controls_.cmdOK})
    button->setAutoDefault(false);

  // Only the button turning on calls the handler, so one mode change runs it once. A setChecked on
  // a button that is already checked emits nothing and leaves pointCount_ as it was.
  for (QRadioButton* mode : controls_.optMode) {
    connect(mode, &QRadioButton::toggled, this, [this](bool on) {
      if (on) optMode_Click();
    });
  }
  connect(controls_.cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(controls_.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(controls_.cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
  connect(controls_.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(controls_.Pic1, &CurvePlot::mousePressed, this,
          [this](Qt::MouseButton b, Qt::KeyboardModifiers s, double x, double y) {
            Pic1_MouseDown(b, s, static_cast<float>(x), static_cast<float>(y));
          });
  connect(controls_.Pic1, &CurvePlot::mouseMoved, this,
          [this](Qt::MouseButtons b, Qt::KeyboardModifiers s, double x, double y) {
            Pic1_MouseMove(b, s, static_cast<float>(x), static_cast<float>(y));
          });
  connect(controls_.Pic1, &CurvePlot::mouseReleased, this,
          [this](Qt::MouseButton b, Qt::KeyboardModifiers s, double x, double y) {
            Pic1_MouseUp(b, s, static_cast<float>(x), static_cast<float>(y));
          });
}

ResponseCurveDialog::CurveMode ResponseCurveDialog::Mode() const {
  return controls_.optMode[0]->isChecked() ? CurveMode::Linear : CurveMode::SecondDegree;
}

// ---- Opening ------------------------------------------------------------------

void ResponseCurveDialog::InitForStick(joystick::StickAssignment& stick, std::int16_t value) {
  pointerValue_ = value;
  controls_.txtX->setText(QStringLiteral("0"));
  controls_.txtY->setText(QStringLiteral("0"));
  stick_ = &stick;

  x_ = {};
  y_ = {};
  m1_ = stick.m1();
  x_[2] = stick.x2();
  m2_ = stick.m2();
  x_[3] = stick.X3();
  m3_ = stick.m3();
  // A non-zero X3 marks a stored linear curve: y1 is its start, m1 to m3 are segment slopes, and
  // x2 and X3 are the breaks. Each y continues from the previous one; for example, y1 0, every
  // slope 1, x2 30 and X3 70 give y values 30, 70 and 100.
  if (x_[3] != 0) {
    controls_.optMode[0]->setChecked(true);
    controls_.optMode[0]->setFocus();
    x_[1] = 0;
    y_[1] = stick.y1();
    x_[4] = 100;
    y_[2] = num::toSingle(static_cast<double>(x_[2]) * m1_ + y_[1]);
    y_[3] = num::toSingle(static_cast<double>(x_[3] - x_[2]) * m2_ + y_[2]);
    y_[4] = num::toSingle(static_cast<double>(x_[4] - x_[3]) * m3_ + y_[3]);
  } else {
    // Otherwise m1, m2 and m3 are the parabola's a, b and c. The three points sit at inputs 0, x2
    // and 100. x_[4] is also set to 100 so the scale still spans 0 to 100.
    controls_.optMode[1]->setChecked(true);
    controls_.optMode[1]->setFocus();
    x_[1] = 0;
    x_[3] = 100;
    x_[4] = 100;
    for (int i = 1; i <= 3; ++i) {
      const double xi = x_[i];
      y_[i] = num::toSingle(m1_ * xi * xi + m2_ * xi + m3_);
    }
  }
  RedrawCurvePlot();
}

// Linear curves have four points and parabolas three; the drag and draw loops run to pointCount_.
void ResponseCurveDialog::optMode_Click() { pointCount_ = controls_.optMode[0]->isChecked() ? 4 : 3; }

void ResponseCurveDialog::cmdStart_Click() { RedrawCurvePlot(); }

// ---- The plot -------------------------------------------------------------------

void ResponseCurveDialog::RedrawCurvePlot() {
  controls_.Pic1->Clear();
  SetupPlotScale();
  DrawPlotAxes();
  DrawCurve(Mode(), Qt::black);
}

// With a scale width of 4400, unit_ is (4400 - 700) / 100 = 37 plot units per input unit and
// stepLength_ is 925. The right end of the axis is then at 4050.
void ResponseCurveDialog::SetupPlotScale() {
  side_ = static_cast<float>(controls_.Pic1->ScaleWidth());
  xmin_ = static_cast<float>(num::toInteger(x_[1]));
  xmax_ = static_cast<float>(num::toInteger(x_[4]));
  unit_ = (side_ - 2 * kMargin) / 100;
  stepLength_ = static_cast<float>(num::toInteger(unit_ * kStep));
  rightEnd_ = side_ - kMargin;
  bottomLine_ = static_cast<float>(controls_.Pic1->ScaleHeight()) - kMargin;
  background_ = controls_.Pic1->Background();
}

// Both axes use xmin_ as their origin and the same unit, so input and output share one scale. Y is
// flipped so that larger outputs sit higher. Input 0 maps to 350 and input 100 maps to 4050.
float ResponseCurveDialog::ValueToPlotX(float value) const { return (value - xmin_) * unit_ + kMargin; }
float ResponseCurveDialog::ValueToPlotY(float value) const { return side_ - ((value - xmin_) * unit_ + kMargin); }
float ResponseCurveDialog::PlotToValueX(float X) const { return (X - kMargin) / unit_ + xmin_; }
float ResponseCurveDialog::PlotToValueY(float Y) const { return ((side_ - kMargin) - Y) / unit_ + xmin_; }

// Rounds a positive value up to a whole number: 4 stays 4, and 4.2 becomes 5.
float ResponseCurveDialog::Uint(float invalue) {
  const double whole = num::intPart(invalue);
  return static_cast<float>(whole == invalue ? invalue : whole + 1);
}

void ResponseCurveDialog::DrawPlotAxes() {
  const QColor ink = controls_.Pic1->Foreground();
  // 100 / 25 gives 4 ticks, labelled 0, 25, 50 and 75. The final tick, labelled xmax_, is drawn
  // separately at the axis end.
  const int steps = static_cast<int>(Uint(100 / kStep));
  const auto label = [&](float value) { return numberText(value, decimalSeparator_); };

  controls_.Pic1->Line({kMargin, bottomLine_ - 10}, {rightEnd_, bottomLine_ - 10}, ink);
  for (int i = 0; i < steps; ++i) {
    const float x = kMargin + i * stepLength_;
    controls_.Pic1->Line({x, bottomLine_}, {x, bottomLine_ - 60}, ink);
    controls_.Pic1->Text({x - 200, bottomLine_ + 100}, label(i * kStep + xmin_), ink);
  }
  controls_.Pic1->Line({rightEnd_, bottomLine_}, {rightEnd_, bottomLine_ - 60}, ink);
  controls_.Pic1->Text({rightEnd_ - 200, bottomLine_ + 100}, label(xmax_), ink);

  controls_.Pic1->Line({kMargin, bottomLine_}, {kMargin, kMargin}, ink);
  for (int i = 0; i < steps; ++i) {
    const float y = side_ - (kMargin + i * stepLength_);
    controls_.Pic1->Line({kMargin, y}, {kMargin + 60, y}, ink);
    controls_.Pic1->Text({0, y - 200}, label(i * kStep + xmin_), ink);
  }
  controls_.Pic1->Line({kMargin, kMargin}, {kMargin + 60, kMargin}, ink);
  controls_.Pic1->Text({0, kMargin - 200}, label(xmax_), ink);

  // These edges of the 0 to 100 box set how far MoveSelectedPosition lets a point go. With the
  // numbers above, right100_ is 350 + 4 * 925 = 4050.
  left0_ = kMargin;
  right100_ = kMargin + steps * stepLength_;
  bottom0_ = side_ - kMargin;
  top100_ = side_ - kMargin - steps * stepLength_;
}

void ResponseCurveDialog::MarkPoint(float px, float py, const QColor& color) {
  controls_.Pic1->Box({px - kMarkHalfSide, py - kMarkHalfSide}, {px + kMarkHalfSide, py + kMarkHalfSide}, color);
}

// The plot positions are returned through the reference arguments so the caller can store them in
// px_/py_. The first end is marked only when first is 1, so a point shared by two segments is
// marked once.
void ResponseCurveDialog::DrawLine(float invX1, float invY1, float invX2, float invY2, float& crsX1, float& crsY1,
                                   float& crsX2, float& crsY2, const QColor& color, std::int16_t first) {
  crsX1 = ValueToPlotX(invX1);
  crsY1 = ValueToPlotY(invY1);
  crsX2 = ValueToPlotX(invX2);
  crsY2 = ValueToPlotY(invY2);
  controls_.Pic1->Line({crsX1, crsY1}, {crsX2, crsY2}, color);
  if (first == 1) MarkPoint(crsX1, crsY1, color);
  MarkPoint(crsX2, crsY2, color);
}

// Draws a small triangle just under the input axis at the stick's current value.
void ResponseCurveDialog::DrawPointer(float X1, const QColor& color) {
  const float X = ValueToPlotX(X1);
  const float y0 = bottomLine_ - 10;
  controls_.Pic1->Line({X, y0}, {X - 80, y0 + 110}, color);
  controls_.Pic1->Line({X, y0}, {X + 80, y0 + 110}, color);
  controls_.Pic1->Line({X - 80, y0 + 110}, {X + 80, y0 + 110}, color);
}

void ResponseCurveDialog::DrawCurve(CurveMode mode, const QColor& color) {
  if (mode == CurveMode::Linear) {
    // Only the first segment stores both of its ends; each later segment stores just its far end,
    // because its near end was stored by the segment before it.
    DrawLine(x_[1], y_[1], x_[2], y_[2], px_[1], py_[1], px_[2], py_[2], color, 1);
    for (int i = 2; i < pointCount_; ++i) {
      float fromX = 0, fromY = 0;
      DrawLine(x_[i], y_[i], x_[i + 1], y_[i + 1], fromX, fromY, px_[i + 1], py_[i + 1], color, 0);
    }
  } else {
    DrawSecondDegreeCurve(color);
  }
  // The int16 stick value is divided in floating point; 16384 lands at about 50.
  DrawPointer(static_cast<float>(pointerValue_ / kFullScale * 100), color);
}

// The parabola through the three points, fitted in plot units, dot by dot over
// the whole input range; then the points' marks. Points that share an input value
// have no single parabola: then only the marks are drawn (OK refuses them).
void ResponseCurveDialog::DrawSecondDegreeCurve(const QColor& color) {
  if (PointsHaveDistinctX()) {
    std::vector<std::int32_t> X, Y;
    for (int i = 1; i <= 3; ++i) {
      X.push_back(wholeUnits(ValueToPlotX(x_[i])));
      Y.push_back(wholeUnits(ValueToPlotY(y_[i])));
    }
    const joystick::QuadraticCoefficients fit = joystick::FitQuadraticCurve(X, Y);
    // The fit was made in plot units, so evaluating it at the plot X of each whole input from
    // xmin_ to xmax_ gives plot Y directly. That is 101 dots for 0 to 100.
    for (int v = static_cast<int>(xmin_); v <= static_cast<int>(xmax_); ++v) {
      const double plotX = ValueToPlotX(static_cast<float>(v));
      const double plotY = fit.a * plotX * plotX + fit.b * plotX + fit.c;
      controls_.Pic1->Dot({plotX, plotY}, color);
    }
  }
  for (int i = 1; i <= 3; ++i) {
    px_[i] = ValueToPlotX(x_[i]);
    py_[i] = ValueToPlotY(y_[i]);
    MarkPoint(px_[i], py_[i], color);
  }
}

// Works from the stored plot positions, not the values, because a point that is being dragged sits
// exactly under the pointer.
void ResponseCurveDialog::DrawSegmentBetweenPositions(int from, int to, const QColor& color) {
  controls_.Pic1->Line({px_[from], py_[from]}, {px_[to], py_[to]}, color);
  MarkPoint(px_[from], py_[from], color);
  MarkPoint(px_[to], py_[to], color);
}

// In linear mode only the segments touching the point are redrawn, while a parabola is always
// redrawn whole. Callers use this first with the background colour to erase, then with a colour to
// draw.
void ResponseCurveDialog::RedrawCurveAroundPoint(int index, const QColor& color, CurveMode mode) {
  if (mode == CurveMode::Linear) {
    if (index == 1) {
      DrawSegmentBetweenPositions(1, 2, color);
    } else if (index == pointCount_) {
      DrawSegmentBetweenPositions(pointCount_ - 1, pointCount_, color);
    } else {
      DrawSegmentBetweenPositions(index - 1, index, color);
      DrawSegmentBetweenPositions(index, index + 1, color);
    }
  } else {
    DrawSecondDegreeCurve(color);
  }
  DrawPointer(static_cast<float>(pointerValue_ / kFullScale * 100), color);
}

// ---- Dragging ---------------------------------------------------------------------

void ResponseCurveDialog::Pic1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float X, float Y) {
  // Only a plain left click selects a point. It takes the first point whose mark holds the click,
  // and remembers that point's position for Pic1_MouseUp.
  if (button != Qt::LeftButton || shift != Qt::NoModifier) return;
  selected_ = 0;
  for (int i = 1; i <= pointCount_; ++i) {
    const bool near = std::abs(px_[i] - X) < kMarkHalfSide && std::abs(py_[i] - Y) < kMarkHalfSide;
    if (near) {
      selected_ = static_cast<std::int16_t>(i);
      savedPx_ = px_[i];
      savedPy_ = py_[i];
      return;
    }
  }
}

// End points keep their input and move only vertically. Middle points must stay strictly between
// their neighbours. A position outside the limits returns false and leaves px_/py_ as they were.
bool ResponseCurveDialog::MoveSelectedPosition(float X, float Y) {
  const int i = selected_;
  const bool yInside = Y > top100_ && Y < bottom0_;
  if (i == 1 || i == pointCount_) {
    if (!yInside) return false;
    py_[i] = Y;
    return true;
  }
  const bool xInside = X > px_[i - 1] && X < px_[i + 1];
  if (!xInside || !yInside) return false;
  px_[i] = X;
  py_[i] = Y;
  return true;
}

void ResponseCurveDialog::Pic1_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, float X, float Y) {
  // The buttons must be exactly the left one. Pressing another button as well stops the drag
  // updates.
  if (buttons != Qt::LeftButton || shift != Qt::NoModifier || selected_ == 0) return;
  const CurveMode mode = Mode();
  RedrawCurveAroundPoint(selected_, background_, mode);
  if (MoveSelectedPosition(X, Y)) {
    const int i = selected_;
    const bool endPoint = i == 1 || i == pointCount_;
    // Values are rounded to whole numbers and shown in the two text boxes. An end point's input
    // stays 0 or 100.
    if (!endPoint) x_[i] = base::RoundToDecimals(PlotToValueX(X), 0);
    y_[i] = base::RoundToDecimals(PlotToValueY(Y), 0);
    controls_.txtX->setText(numberText(x_[i], decimalSeparator_));
    controls_.txtY->setText(numberText(y_[i], decimalSeparator_));
  }
  RedrawCurveAroundPoint(selected_, kDragColour, mode);
  // The erase pass also wipes any axis lines that lie under the curve, so the axes are drawn
  // again.
  DrawPlotAxes();
}

// The point returns to where the drag began and is then moved to the release point. A release
// outside the limits therefore leaves the mark at its starting place.
void ResponseCurveDialog::Pic1_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (selected_ == 0) return;
  const CurveMode mode = Mode();
  RedrawCurveAroundPoint(selected_, background_, mode);
  px_[selected_] = savedPx_;
  py_[selected_] = savedPy_;
  MoveSelectedPosition(X, Y);
  RedrawCurveAroundPoint(selected_, Qt::black, mode);
  DrawPlotAxes();
}

// ---- OK, Default, Cancel ------------------------------------------------------------

bool ResponseCurveDialog::PointsHaveDistinctX() const {
  // Linear points are checked against their neighbours only. Parabola points are rounded to whole
  // numbers first, just as ApplyCurveToStick rounds them for the fit.
  if (Mode() == CurveMode::Linear) {
    for (int i = 1; i < pointCount_; ++i) {
      if (x_[i] == x_[i + 1]) return false;
    }
    return true;
  }
  std::vector<std::int32_t> X;
  for (int i = 1; i <= 3; ++i) X.push_back(num::toLong(x_[i]));
  return joystick::HasThreeDistinctX(X);
}

void ResponseCurveDialog::cmdOK_Click() {
  // The dialog stays open after the warning so that the points can be moved.
  if (!PointsHaveDistinctX()) {
    messageBoxes_.show(
        {"Two points of the curve have the same input value.\r\n"
         "Move them apart (or press Refresh after choosing the mode), then press OK again.",
         "Sensitivity", platform::MessageIcon::Exclamation});
    return;
  }
  ApplyCurveToStick();
  accept();
}

void ResponseCurveDialog::ApplyCurveToStick() {
  if (Mode() == CurveMode::Linear) {
    // x_[1] is always 0 here, so the first slope divides by x_[2] alone. For points (0,0),
    // (30,20), (70,80) and (100,100), the slopes are 0.667, 1.5 and 0.667.
    m1_ = num::toSingle(num::divide(y_[2] - y_[1], x_[2]));
    m2_ = num::toSingle(num::divide(y_[3] - y_[2], x_[3] - x_[2]));
    m3_ = num::toSingle(num::divide(y_[4] - y_[3], x_[4] - x_[3]));
  } else {
    std::vector<std::int32_t> X, Y;
    for (int i = 1; i <= 3; ++i) {
      X.push_back(num::toLong(x_[i]));
      Y.push_back(num::toLong(y_[i]));
    }
    const joystick::QuadraticCoefficients fit = joystick::FitQuadraticCurve(X, Y);
    m1_ = fit.a;
    m2_ = fit.b;
    m3_ = fit.c;
    // A zero X3 is what InitForStick reads as a parabola. x2 keeps the middle point's input so the
    // next opening places it there again.
    x_[3] = 0;
  }
  stick_->y1(y_[1]);
  stick_->m1(m1_);
  stick_->x2(x_[2]);
  stick_->m2(m2_);
  stick_->X3(x_[3]);
  stick_->m3(m3_);
}

void ResponseCurveDialog::cmdDefault_Click() {
  // Checking Linear also sets pointCount_ to 4 through the toggle handler. The default curve is
  // then written without the OK check, and the dialog closes as accepted.
  controls_.optMode[0]->setChecked(true);
  const joystick::AxisCurve identity;
  stick_->y1(identity.y1);
  stick_->m1(identity.m1);
  stick_->m2(identity.m2);
  stick_->m3(identity.m3);
  stick_->x2(identity.x2);
  stick_->X3(identity.X3);
  accept();
}

void ResponseCurveDialog::cmdCancel_Click() { QDialog::reject(); }

// Escape and any other reject go through the Cancel handler.
void ResponseCurveDialog::reject() { cmdCancel_Click(); }

}  // namespace veltrim::windows
