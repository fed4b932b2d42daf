#pragma once
// One QApplication for a test program that builds windows (QT_QPA_PLATFORM=offscreen
// is enough). Safe to call from every test.
namespace veltrim::test {

void EnsureQtApplication();

}  // namespace veltrim::test
