#include <QApplication>

#include "app/ProgramStart.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral(VELTRIM_PRODUCT_NAME));
  const auto program = veltrim::app::Main();
  // An Exit during the start-up (a link that could not be opened, Exit from the
  // wait for the simulator) has done its part already: only the teardown is left.
  if (program->application->Ended()) return 0;
  return QApplication::exec();
}
