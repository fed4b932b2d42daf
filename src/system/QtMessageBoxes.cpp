/*
 * Shows a platform message box either as a modal Qt dialog or, when a recording is set, by
 * appending a one-line description to the recording's log file and returning a preset answer. The
 * helper functions map the platform's icon and button enums to Qt's values or to the log's names,
 * and map Qt's chosen button back to a platform answer. Without a QApplication, show returns the
 * first button and opens no dialog. A recording's hold runs a nested event loop, so timers and
 * queued events fire as they do under a real modal box.
 */
#include "system/QtMessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <fstream>

namespace veltrim::system {
namespace {

// The name for the log's icon column; None and any value not listed come out as "none".
const char* iconName(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::Critical:
      return "critical";
    case platform::MessageIcon::Exclamation:
      return "exclamation";
    case platform::MessageIcon::Information:
      return "information";
    case platform::MessageIcon::Question:
      return "question";
    case platform::MessageIcon::None:
      break;
  }
  return "none";
}

// The answer a plain confirm would give: Yes for YesNo boxes, Ok for Ok and OkCancel boxes. It is
// used when a recording has no set answer and when no Qt application exists.
platform::MessageAnswer firstButton(platform::MessageButtons buttons) {
  switch (buttons) {
    case platform::MessageButtons::YesNo:
      return platform::MessageAnswer::Yes;
    case platform::MessageButtons::Ok:
    case platform::MessageButtons::OkCancel:
      break;
  }
  return platform::MessageAnswer::Ok;
}

// Exclamation becomes Qt's Warning icon; None and unlisted values get no icon.
QMessageBox::Icon qtIcon(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::Critical:
      return QMessageBox::Critical;
    case platform::MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case platform::MessageIcon::Information:
      return QMessageBox::Information;
    case platform::MessageIcon::Question:
      return QMessageBox::Question;
    case platform::MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(platform::MessageButtons buttons) {
  switch (buttons) {
    case platform::MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case platform::MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// Maps the standard button that QMessageBox::exec returns; any value other than Cancel, Yes or No
// reads as Ok.
platform::MessageAnswer fromQt(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return platform::MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return platform::MessageAnswer::Yes;
    case QMessageBox::No:
      return platform::MessageAnswer::No;
    default:
      return platform::MessageAnswer::Ok;
  }
}

// A recorded box may stay "open" for a while, running events meanwhile as a
// shown box does, so that what happens during a box can be tried.
void holdRecordedBox(std::optional<int> holdMs) {
  // With no hold, or with no Qt core application to run events, the recorded box returns at once.
  if (!holdMs || QCoreApplication::instance() == nullptr) return;
  QEventLoop open;
  // The timer is parented to the loop, so it quits that loop after holdMs; a hold of 500 runs
  // events for half a second.
  QTimer::singleShot(*holdMs, &open, &QEventLoop::quit);
  open.exec();
}

}  // namespace

// The match is exact and case-sensitive, so "Yes" or an empty name gives Ok.
platform::MessageAnswer RecordedAnswerNamed(const std::string& name) {
  if (name == "cancel") return platform::MessageAnswer::Cancel;
  if (name == "yes") return platform::MessageAnswer::Yes;
  if (name == "no") return platform::MessageAnswer::No;
  return platform::MessageAnswer::Ok;
}

std::string describeMessageBox(const platform::MessageBoxRequest& request) {
  std::string text;
  // Each CRLF pair becomes one marker because its \r is skipped, and a lone \r or \n becomes the
  // two characters backslash and n, so the record stays on one line; "a\r\nb" is written as a\nb.
  for (std::size_t i = 0; i < request.text.size(); ++i) {
    const char c = request.text[i];
    if (c == '\r' && i + 1 < request.text.size() && request.text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  return request.title + "\t" + iconName(request.icon) + "\t" + text;
}

platform::MessageAnswer QtMessageBoxes::show(const platform::MessageBoxRequest& request) {
  if (recording_) {
    // Opened in append mode so each box adds a line, and in binary mode so '\n' is written
    // unconverted. The file is closed before the hold, so the line is already on disk while the
    // box is "open".
    std::ofstream out(recording_->logPath, std::ios::app | std::ios::binary);
    out << describeMessageBox(request) << '\n';
    out.close();
    holdRecordedBox(recording_->holdMs);
    return recording_->answer.value_or(firstButton(request.buttons));
  }
  if (QApplication::instance() == nullptr) return firstButton(request.buttons);
  // An empty title falls back to the application's name; title and text are read in the local
  // 8-bit encoding.
  const QString title = request.title.empty() ? QApplication::applicationName() : QString::fromLocal8Bit(request.title);
  QMessageBox box(qtIcon(request.icon), title, QString::fromLocal8Bit(request.text), qtButtons(request.buttons));
  return fromQt(box.exec());
}

}  // namespace veltrim::system
