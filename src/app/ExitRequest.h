#pragma once
// Ends Veltrim the orderly way when the system asks it to: SIGTERM (a session
// logout, `kill`), SIGINT (Ctrl+C in the terminal that started it) and SIGHUP (that
// terminal closed) ask for Exit, so the settings are saved just as when the user
// leaves. The signal handler only writes to a pipe; the event loop reads it and
// emits requested() on the user-interface thread, also from inside the wait for the
// simulator. SIGPIPE is ignored: a peer that went away is an error of the write,
// never the end of the program.
#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <memory>

namespace veltrim::app {

class ExitRequest final : public QObject {
  Q_OBJECT
 public:
  explicit ExitRequest(QObject* parent = nullptr);
  ~ExitRequest() override;

  // No further request is taken: the program is ending.
  void Stop();

 signals:
  void requested();

 private:
  void readRequest();
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, 4> previous_{};  // put back when the object goes
};

}  // namespace veltrim::app
