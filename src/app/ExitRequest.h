#pragma once
// Ends Veltrim the orderly way when the system asks it to: SIGTERM (a session
// logout, `kill`) and SIGINT (Ctrl+C in the terminal that started it) press the
// Exit button, so the settings are saved just as when the user leaves. The signal
// handler only writes to a pipe; the event loop reads it and runs the Exit on the
// user-interface thread, also from inside the wait for the simulator.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace veltrim::app {

class ExitRequest final : public QObject {
  Q_OBJECT
 public:
  explicit ExitRequest(QObject* parent = nullptr);
  ~ExitRequest() override;

 signals:
  void requested();

 private:
  void readRequest();
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace veltrim::app
