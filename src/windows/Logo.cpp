#include "windows/Logo.h"

#include <QPainter>
#include <QPainterPath>

namespace veltrim::windows {

QPixmap VeltrimLogo(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = size;

  // The wheel: a dark disc with a ring of notches, like a trim wheel seen edge-on.
  painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), s * 0.04));
  painter.setBrush(QColor(0x1C, 0x3F, 0x7A));
  painter.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
  painter.setPen(QPen(QColor(0x8F, 0xB8, 0xF0), s * 0.03));
  constexpr int kNotches = 16;
  for (int i = 0; i < kNotches; ++i) {
    painter.save();
    painter.translate(s / 2, s / 2);
    painter.rotate(360.0 * i / kNotches);
    painter.drawLine(QPointF(0, -s * 0.40), QPointF(0, -s * 0.33));
    painter.restore();
  }

  // The "V", as a swept wing.
  QPainterPath wing;
  wing.moveTo(s * 0.27, s * 0.30);
  wing.lineTo(s * 0.50, s * 0.74);
  wing.lineTo(s * 0.73, s * 0.30);
  painter.setPen(QPen(QColor(0xFF, 0xB0, 0x20), s * 0.10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(wing);
  return picture;
}

}  // namespace veltrim::windows
