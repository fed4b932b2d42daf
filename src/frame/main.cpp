/*
 * Creates the named Qt application, runs start-up, then its event loop.
 */
#include <QApplication>

#include "frame/modMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral(VELTRIM_PRODUCT_NAME));
  veltrim::frame::Main();
  return QApplication::exec();
}
