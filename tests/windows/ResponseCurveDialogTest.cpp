/*
 * Drives the response-curve editor with synthetic mouse events on its plot. It reads the result
 * back from pixels of the plot picture and from the curve written into axis 2 of a stick
 * assignment. at() turns curve values into plot units and pixel() turns those into pixels, so
 * tests describe points as percentages. Points are numbered from 1, and SelectedPoint 0 means
 * none. The last test opens the editor from the stick setup dialog instead of the fixture.
 */
#include "windows/ResponseCurveDialog.h"

#include <QMouseEvent>
#include <QPushButton>

#include "windows/CurvePlot.h"
#include "windows/StickDialogFixture.h"

namespace veltrim::test {
namespace {

using Mode = windows::ResponseCurveDialog::CurveMode;

// The application before the editor, which is a member.
struct WithQtApplication {
  WithQtApplication() { EnsureQtApplication(); }
};

class ResponseCurveDialogTest : public testing::Test, private WithQtApplication {
 protected:
  // The editor opened on axis 2 of the stick with that axis's curve.
  windows::ResponseCurveDialog& open(const joystick::AxisCurve& curve, std::int16_t input = 16383) {
    // The curve is set and the axis selected before InitForStick reads them; input places the
    // pointer.
    stick.Axes[2].Curve = curve;
    stick.ChannelID(2);
    editor.InitForStick(stick, input);
    editor.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    return editor;
  }

  // Plot positions of a value point.
  QPointF at(float x, float y) const { return {editor.ValueToPlotX(x), editor.ValueToPlotY(y)}; }
  QPoint pixel(QPointF units) const { return editor.ControlsForTests().Pic1->PixelOf(units); }

  void mouse(QEvent::Type type, QPointF units, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers shift = Qt::NoModifier) {
    const QPointF point(pixel(units));
    QMouseEvent event(type, point, editor.ControlsForTests().Pic1->mapToGlobal(point), button, held, shift);
    QApplication::sendEvent(editor.ControlsForTests().Pic1, &event);
  }
  // Presses at from, moves to to with the left button held, releases there.
  void drag(QPointF from, QPointF to) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

  // Whether the plot shows colour at or right beside a point.
  bool shows(QPointF units, const QColor& colour) const {
    // Checks the 3 by 3 pixels around the point, skipping any outside the picture, so a one-pixel
    // rounding difference still matches.
    const QPoint centre = pixel(units);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const QPoint p = centre + QPoint(dx, dy);
        if (editor.ControlsForTests().Pic1->Picture().rect().contains(p) &&
            editor.ControlsForTests().Pic1->Picture().pixelColor(p) == colour) {
          return true;
        }
      }
    }
    return false;
  }

  joystick::StickAssignment stick;
  MessageRecorder messages;
  windows::ResponseCurveDialog editor{messages, "."};
};

// The editor opens this curve in second-degree mode as y = 0.01·x², through (0,0), (50,25) and
// (100,100).
joystick::AxisCurve parabola() { return {0.0f, 50.0f, 0.0f, 0.01f, 0.0f, 0.0f}; }

TEST_F(ResponseCurveDialogTest, TheInitialCurveIsLinearThroughFourPoints) {
  auto& e = open(joystick::AxisCurve{}, 16383);
  EXPECT_EQ(e.windowTitle().toStdString(), "Sensitivity");
  EXPECT_EQ(e.Mode(), Mode::Linear);
  EXPECT_EQ(e.PointCount(), 4);
  const QPointF points[] = {{0, 0}, {33, 33}, {66, 66}, {100, 100}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(e.PointValue(i), points[i - 1]);
    // Each point's mark is drawn 40 plot units to its right.
    EXPECT_TRUE(shows(at(points[i - 1].x(), points[i - 1].y()) + QPointF(40, 0), Qt::black)) << "mark " << i;
  }
  EXPECT_TRUE(shows(at(50, 50), Qt::black));  // on the segment from 33 to 66
  // The pointer's base, 110 units under the tip at the X axis, at 50 %.
  EXPECT_TRUE(shows({e.ValueToPlotX(16383 / 32767.0f * 100), 4400 - 350 - 10 + 110}, Qt::black));
  EXPECT_EQ(Text(e.ControlsForTests().txtX), "0");
}

TEST_F(ResponseCurveDialogTest, ASecondDegreeCurveShowsItsThreePointsAndTheParabola) {
  auto& e = open(parabola());
  EXPECT_EQ(e.Mode(), Mode::SecondDegree);
  EXPECT_EQ(e.PointCount(), 3);
  EXPECT_EQ(e.PointValue(1), QPointF(0, 0));
  EXPECT_EQ(e.PointValue(2), QPointF(50, 25));
  EXPECT_EQ(e.PointValue(3), QPointF(100, 100));
  // 0.01·75² = 56.25, which lies on the curve; (75,75) would lie on a straight line and is not
  // drawn.
  EXPECT_TRUE(shows(at(75, 56.25f), Qt::black));
  EXPECT_FALSE(shows(at(75, 75), Qt::black));
}

TEST_F(ResponseCurveDialogTest, PressingNearTwoPointsSelectsTheLowerNumber) {
  auto& e = open({0.0f, 1.0f, 66.0f, 1.0f, 1.0f, 1.0f});  // points 1 and 2 at 0 and 1 %
  // At 0.5 % the press is as near point 1 as point 2.
  mouse(QEvent::MouseButtonPress, at(0.5f, 0.5f), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(e.SelectedPoint(), 1);
  // Only the plain left button selects.
  mouse(QEvent::MouseButtonPress, at(1, 1), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(e.SelectedPoint(), 1);
  mouse(QEvent::MouseButtonPress, at(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(e.SelectedPoint(), 1);
  mouse(QEvent::MouseButtonPress, at(50, 20), Qt::LeftButton, Qt::LeftButton);
  // A press near no point clears the selection.
  EXPECT_EQ(e.SelectedPoint(), 0);
}

TEST_F(ResponseCurveDialogTest, DraggingKeepsThePointsInTheirLimits) {
  auto& e = open(joystick::AxisCurve{});
  // The end points move up and down only.
  drag(at(100, 100), at(70, 82));
  EXPECT_EQ(e.PointValue(4), QPointF(100, 82));
  EXPECT_EQ(e.PointPosition(4).x(), e.ValueToPlotX(100));
  EXPECT_EQ(Text(e.ControlsForTests().txtX), "100");
  EXPECT_EQ(Text(e.ControlsForTests().txtY), "82");
  drag(at(0, 0), at(20, 10));
  EXPECT_EQ(e.PointValue(1), QPointF(0, 10));
  EXPECT_EQ(Text(e.ControlsForTests().txtX), "0");

  // An inner point beyond its neighbour, or above 100 %, stays where it was.
  drag(at(33, 33), at(70, 40));
  EXPECT_EQ(e.PointValue(2), QPointF(33, 33));
  // A plot y of 300 lies above the 100 % line, so the move is refused.
  drag(at(33, 33), {e.ValueToPlotX(40), 300});
  EXPECT_EQ(e.PointValue(2), QPointF(33, 33));

  // 555 units from the left edge: (555 - 350) / 37 = 5.54, whole percent 6.
  drag(at(33, 33), {555, e.ValueToPlotY(33)});
  EXPECT_EQ(e.PointValue(2).x(), 6);
  EXPECT_EQ(Text(e.ControlsForTests().txtX), "6");
  EXPECT_TRUE(shows({555, e.ValueToPlotY(33)}, Qt::black));
  // Nothing red remains where the mark used to be.
  EXPECT_FALSE(shows(at(33, 33) + QPointF(40, 0), QColor(255, 0, 0)));
}

TEST_F(ResponseCurveDialogTest, OkTurnsLinearPointsIntoSlopes) {
  auto& e = open(joystick::AxisCurve{});
  drag(at(0, 0), at(0, 10));
  drag(at(33, 33), at(40, 30));
  drag(at(66, 66), at(70, 90));
  ASSERT_EQ(e.PointValue(2), QPointF(40, 30));
  ASSERT_EQ(e.PointValue(3), QPointF(70, 90));
  // Slopes come from neighbouring points (0,10), (40,30), (70,90) and (100,100). That gives
  // (30−10)/40 = 0.5, (90−30)/30 = 2 and (100−90)/30 ≈ 0.333. y1, x2 and X3 take the first three
  // points' values.
  Click(e.ControlsForTests().cmdOK);
  EXPECT_EQ(e.result(), QDialog::Accepted);
  const joystick::AxisCurve& curve = stick.Axes[2].Curve;
  EXPECT_EQ(curve.y1, 10);
  EXPECT_EQ(curve.m1, 0.5f);
  EXPECT_EQ(curve.x2, 40);
  EXPECT_EQ(curve.m2, 2);
  EXPECT_EQ(curve.X3, 70);
  EXPECT_FLOAT_EQ(curve.m3, 0.3333333f);
  EXPECT_EQ(stick.Axes[0].Curve.m2, 1);  // only the ChannelID axis
}

TEST_F(ResponseCurveDialogTest, OkFitsTheSecondDegreeCurveThroughItsThreePoints) {
  auto& e = open(parabola());
  // OK fits through the three points, recovering 0.01 in m1 with m2 and m3 near 0 within float
  // tolerance; X3 stays 0.
  Click(e.ControlsForTests().cmdOK);
  const joystick::AxisCurve& curve = stick.Axes[2].Curve;
  EXPECT_NEAR(curve.m1, 0.01, 1e-7);
  EXPECT_NEAR(curve.m2, 0, 1e-5);
  EXPECT_NEAR(curve.m3, 0, 1e-4);
  EXPECT_EQ(curve.X3, 0);
  EXPECT_EQ(curve.x2, 50);
  EXPECT_EQ(curve.y1, 0);
}

TEST_F(ResponseCurveDialogTest, PointsWithTheSameInputAreRefusedWithAMessage) {
  auto& e = open(parabola());
  Click(e.ControlsForTests().optMode[0]);
  Click(e.ControlsForTests().cmdStart);  // Linear over the points 0, 50, 100 and 100
  EXPECT_EQ(e.PointCount(), 4);
  // Points 3 and 4 share input 100, so OK shows a box, keeps the dialog open and writes nothing.
  Click(e.ControlsForTests().cmdOK);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Sensitivity");
  EXPECT_NE(messages.boxes[0].text.find("same input value"), std::string::npos);
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(stick.Axes[2].Curve.X3, 0);
  EXPECT_EQ(stick.Axes[2].Curve.m1, 0.01f);

  // In 2nd-degree mode a point dragged onto a neighbour's input value is refused too.
  Click(e.ControlsForTests().optMode[1]);
  Click(e.ControlsForTests().cmdStart);
  // Dragged to 0.3 %, point 2 rounds to input 0, the same as point 1.
  drag(at(50, 25), at(0.3f, 25));
  ASSERT_EQ(e.PointValue(2).x(), 0);
  Click(e.ControlsForTests().cmdOK);
  EXPECT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(stick.Axes[2].Curve.x2, 50);
}

TEST_F(ResponseCurveDialogTest, TheModeActsOnThePlotOnlyAtRefresh) {
  auto& e = open(joystick::AxisCurve{});
  const QImage before = e.ControlsForTests().Pic1->Picture();
  Click(e.ControlsForTests().optMode[1]);
  // The mode button changes the point count at once, but the picture stays the same until cmdStart
  // redraws it.
  EXPECT_EQ(e.PointCount(), 3);
  EXPECT_EQ(e.ControlsForTests().Pic1->Picture(), before);
  Click(e.ControlsForTests().cmdStart);
  EXPECT_NE(e.ControlsForTests().Pic1->Picture(), before);
  EXPECT_FALSE(shows(at(100, 100) + QPointF(40, 0), Qt::black));  // three points: 0, 33, 66
}

TEST_F(ResponseCurveDialogTest, DefaultWritesTheStraightCurveAndCancelNothing) {
  auto& e = open(parabola());
  // Cancel rejects and leaves the parabola's X3 of 0.
  Click(e.ControlsForTests().cmdCancel);
  EXPECT_EQ(e.result(), QDialog::Rejected);
  EXPECT_EQ(stick.Axes[2].Curve.X3, 0);
  // The same editor is opened again on the parabola.
  open(parabola());
  Click(e.ControlsForTests().cmdDefault);
  // Default accepts, switches to Linear and writes a default-constructed AxisCurve.
  EXPECT_EQ(e.result(), QDialog::Accepted);
  EXPECT_EQ(e.Mode(), Mode::Linear);
  const joystick::AxisCurve& curve = stick.Axes[2].Curve;
  const joystick::AxisCurve identity;
  EXPECT_EQ(std::tie(curve.y1, curve.x2, curve.X3, curve.m1, curve.m2, curve.m3),
            std::tie(identity.y1, identity.x2, identity.X3, identity.m1, identity.m2, identity.m3));
}

// "Sensitivity" of the setup dialog edits the selected axis's curve.
TEST_F(StickDialogTest, SensitivityEditsTheSelectedAxis) {
  auto& d = build();
  show();
  Click(d.ControlsForTests().optAxes[1]);
  // cmdSens opens a modal editor on the axis chosen with optAxes[1].
  Click(d.ControlsForTests().cmdSens);
  windows::ResponseCurveDialog* editor = d.CurveEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  EXPECT_TRUE(editor->isModal());
  Click(editor->ControlsForTests().optMode[1]);
  Click(editor->ControlsForTests().cmdOK);
  QApplication::processEvents();
  // Once pending events have run after OK, the dialog no longer holds an editor.
  EXPECT_EQ(d.CurveEditor(), nullptr);
  EXPECT_EQ(assignment().Axes[1].Curve.X3, 0);
  // Axis 1 gets the second-degree curve, axis 0 keeps its default X3 of 66, and the assignment's
  // ChannelID is 1.
  EXPECT_EQ(assignment().Axes[0].Curve.X3, 66);
  EXPECT_EQ(assignment().ChannelID(), 1);
}

}  // namespace
}  // namespace veltrim::test
