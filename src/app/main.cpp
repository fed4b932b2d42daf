#include <QApplication>

#include "app/ProgramStart.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral(VELTRIM_PRODUCT_NAME));
  const auto program = veltrim::app::Main();
  return QApplication::exec();
}
