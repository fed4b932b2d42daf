#pragma once
// Test doubles of the platform services, handed to the objects under test.
#include <cstdint>
#include <string>
#include <vector>

#include "base/StatusSink.h"
#include "platform/FatalFailure.h"
#include "platform/Platform.h"

namespace veltrim::test {

// What EndRecorder throws where the program would end.
struct ProgramEnded {
  int exitCode;
};

// Ends the program by throwing ProgramEnded instead of ending the test process.
class EndRecorder final : public platform::ProgramEnd {
 public:
  [[noreturn]] void endNow(int exitCode) override {
    ++ends;
    throw ProgramEnded{exitCode};
  }
  // A fatal handler that ends as the application's does, for the parts tested on
  // their own: the failure's box, then the end.
  platform::FatalHandler fatalHandler(platform::MessageBoxService& boxes) {
    return [this, &boxes](const platform::FatalFailure& failure) {
      if (failure.message) boxes.show(*failure.message);
      endNow(1);
    };
  }
  int ends = 0;
};

// Records every message box and answers it with `answer`.
class MessageRecorder final : public platform::MessageBoxService {
 public:
  platform::MessageAnswer show(const platform::MessageBoxRequest& request) override {
    boxes.push_back(request);
    return answer;
  }
  std::vector<platform::MessageBoxRequest> boxes;
  platform::MessageAnswer answer = platform::MessageAnswer::Ok;
};

// A clock whose sleeps only advance its count.
class ManualClock final : public platform::Clock {
 public:
  void sleepMs(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    now += milliseconds;
  }
  std::uint32_t tickCount() override { return now; }
  std::uint32_t now = 0;
  std::vector<std::uint32_t> sleeps;
};

// Records every status text instead of showing it.
class StatusRecorder final : public base::StatusSink {
 public:
  struct Entry {
    int panel;
    std::string text;
  };
  void SetStatusText(int id, const std::string& text) override { entries.push_back({id, text}); }
  std::string last(int panel) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->panel == panel) return it->text;
    }
    return {};
  }
  std::vector<Entry> entries;
};

// Answers every request to open a document with `result` and records the targets.
class ShellRecorder final : public platform::Shell {
 public:
  int openDocument(const std::string& target) override {
    targets.push_back(target);
    return result;
  }
  std::vector<std::string> targets;
  int result = platform::kShellLaunched;
};

// Records every key-stroke text instead of sending it and answers with `answer`.
class KeySenderRecorder final : public platform::KeySender {
 public:
  bool sendKeys(const std::string& keystrokeText) override {
    texts.push_back(keystrokeText);
    return answer;
  }
  std::vector<std::string> texts;
  bool answer = true;
};

}  // namespace veltrim::test
