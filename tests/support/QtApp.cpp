#include "support/QtApp.h"

#include <QApplication>

namespace veltrim::test {

void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "veltrim-test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

}  // namespace veltrim::test
