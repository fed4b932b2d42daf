#include "system/QtMessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <fstream>

namespace veltrim::platform {
namespace {

const char* iconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical:
      return "critical";
    case MessageIcon::Exclamation:
      return "exclamation";
    case MessageIcon::Information:
      return "information";
    case MessageIcon::Question:
      return "question";
    case MessageIcon::None:
      break;
  }
  return "none";
}

MessageAnswer firstButton(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
      return MessageAnswer::Yes;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
      break;
  }
  return MessageAnswer::Ok;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

MessageAnswer fromQt(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      return MessageAnswer::Ok;
  }
}

// A recorded box may stay "open" for a while, running events meanwhile as a
// shown box does, so that what happens during a box can be tried.
void holdRecordedBox(std::optional<int> holdMs) {
  if (!holdMs || QCoreApplication::instance() == nullptr) return;
  QEventLoop open;
  QTimer::singleShot(*holdMs, &open, &QEventLoop::quit);
  open.exec();
}

}  // namespace

MessageAnswer RecordedAnswerNamed(const std::string& name) {
  if (name == "cancel") return MessageAnswer::Cancel;
  if (name == "yes") return MessageAnswer::Yes;
  if (name == "no") return MessageAnswer::No;
  return MessageAnswer::Ok;
}

std::string describeMessageBox(const MessageBoxRequest& request) {
  std::string text;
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

MessageAnswer QtMessageBoxes::show(const MessageBoxRequest& request) {
  if (recording_) {
    std::ofstream out(recording_->logPath, std::ios::app | std::ios::binary);
    out << describeMessageBox(request) << '\n';
    out.close();
    holdRecordedBox(recording_->holdMs);
    return recording_->answer.value_or(firstButton(request.buttons));
  }
  if (QApplication::instance() == nullptr) return firstButton(request.buttons);
  const QString title = request.title.empty() ? QApplication::applicationName() : QString::fromLocal8Bit(request.title);
  QMessageBox box(qtIcon(request.icon), title, QString::fromLocal8Bit(request.text), qtButtons(request.buttons));
  return fromQt(box.exec());
}

}  // namespace veltrim::platform
