#include "support/QtApp.h"

#include <QApplication>

namespace veltrim::test {

void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "veltrim-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at the process's exit Qt's own globals (the input devices
  // that key and mouse events register, among them) may already be gone, and
  // an application torn down after them crashes the exit.
  static const QApplication* const app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace veltrim::test
