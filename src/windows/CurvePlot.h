#pragma once
// The response-curve editor's drawing surface. It keeps what is drawn on it until
// it is cleared (drawing in its background colour erases), and works in plot
// units: its own width and height are its scale, one unit a twip, y growing
// downwards. Mouse presses, moves and releases come with their position in those
// units.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace veltrim::windows {

class CurvePlot final : public QWidget {
  Q_OBJECT
 public:
  // A square of sideTwips on each side.
  CurvePlot(int sideTwips, QWidget* parent = nullptr);

  double ScaleWidth() const { return scale_; }
  double ScaleHeight() const { return scale_; }
  QColor Background() const;
  QColor Foreground() const;

  void Clear();
  void Line(QPointF from, QPointF to, const QColor& colour);
  void Box(QPointF corner1, QPointF corner2, const QColor& colour);  // outline only
  void Dot(QPointF at, const QColor& colour);
  void Text(QPointF topLeft, const QString& text, const QColor& colour);

  // Where a point of plot units lies on the widget, in pixels.
  QPoint PixelOf(QPointF units) const;
  const QImage& Picture() const { return picture_; }

 signals:
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
  void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, double x, double y);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointF ToPixels(QPointF units) const;
  QPointF ToUnits(QPointF pixels) const;

  double scale_;
  QImage picture_;
};

}  // namespace veltrim::windows
