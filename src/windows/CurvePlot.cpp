/*
 * Keeps every drawing in an off-screen image that paintEvent only copies onto the widget, so
 * shapes stay until Clear refills the image with the Base colour. Each drawing call converts plot
 * units to pixels by the ratio of image width to scale, then schedules a repaint. The mouse
 * handlers convert pixels back to units before emitting their signals.
 */
#include "windows/CurvePlot.h"

#include <QMouseEvent>
#include <QPainter>

#include "windows/SetupDialogLook.h"

namespace veltrim::windows {

CurvePlot::CurvePlot(int sideTwips, QWidget* parent)
    : QWidget(parent), scale_(sideTwips), picture_(Twips(sideTwips), Twips(sideTwips), QImage::Format_RGB32) {
  setFixedSize(picture_.size());
  Clear();
}

QColor CurvePlot::Background() const { return palette().color(QPalette::Base); }
QColor CurvePlot::Foreground() const { return palette().color(QPalette::Text); }

// Example: a 3000-unit scale on a 200-pixel image puts 1500 units at pixel 100, and ToUnits maps
// pixel 100 back to 1500.
QPointF CurvePlot::ToPixels(QPointF units) const { return units * (picture_.width() / scale_); }
QPointF CurvePlot::ToUnits(QPointF pixels) const { return pixels * (scale_ / picture_.width()); }
QPoint CurvePlot::PixelOf(QPointF units) const { return ToPixels(units).toPoint(); }

void CurvePlot::Clear() {
  picture_.fill(Background());
  update();
}

void CurvePlot::Line(QPointF from, QPointF to, const QColor& colour) {
  QPainter painter(&picture_);
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
  painter.setPen(QPen(colour, 0));
  painter.drawLine(ToPixels(from), ToPixels(to));
  update();
}

void CurvePlot::Box(QPointF corner1, QPointF corner2, const QColor& colour) {
  QPainter painter(&picture_);
  painter.setPen(QPen(colour, 0));
  painter.drawRect(QRectF(ToPixels(corner1), ToPixels(corner2)));
  update();
}

void CurvePlot::Dot(QPointF at, const QColor& colour) {
  const QPoint pixel = PixelOf(at);
  // Points that fall off the image are dropped instead of written.
  if (picture_.rect().contains(pixel)) picture_.setPixelColor(pixel, colour);
  update();
}

void CurvePlot::Text(QPointF topLeft, const QString& text, const QColor& colour) {
  QPainter painter(&picture_);
  painter.setPen(colour);
  painter.setFont(font());
  const QPointF at = ToPixels(topLeft);
  painter.drawText(QRectF(at, QSizeF(picture_.width(), picture_.height())), Qt::AlignLeft | Qt::AlignTop, text);
  update();
}

void CurvePlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void CurvePlot::mousePressEvent(QMouseEvent* event) {
  const QPointF at = ToUnits(event->position());
  emit mousePressed(event->button(), event->modifiers(), at.x(), at.y());
}

// Moves report every button held, while presses and releases report the one button that changed.
void CurvePlot::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = ToUnits(event->position());
  emit mouseMoved(event->buttons(), event->modifiers(), at.x(), at.y());
}

void CurvePlot::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF at = ToUnits(event->position());
  emit mouseReleased(event->button(), event->modifiers(), at.x(), at.y());
}

}  // namespace veltrim::windows
