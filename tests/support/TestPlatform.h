#pragma once
// The services a test builds its objects over: the real ones, except those the
// test puts a double of its own in for (before it asks for services()).
//
//   test::TestPlatform platform;
//   test::MessageRecorder boxes;
//   platform.messageBoxes = &boxes;
//   simlink::ModuleLink link(platform.services().ipc, ...);
#include "platform/Platform.h"
#include "system/SystemPlatform.h"

namespace veltrim::test {

class TestPlatform {
 public:
  TestPlatform() = default;
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  // The real services.
  platform::Platform real() { return real_.services(); }

  // The real services with the doubles below in their place.
  platform::Platform services() {
    const platform::Platform r = real();
    return {ipc != nullptr ? *ipc : r.ipc,
            clock != nullptr ? *clock : r.clock,
            messageBoxes != nullptr ? *messageBoxes : r.messageBoxes,
            programEnd != nullptr ? *programEnd : r.programEnd,
            shell != nullptr ? *shell : r.shell,
            audio != nullptr ? *audio : r.audio,
            keySender != nullptr ? *keySender : r.keySender,
            gameControllers != nullptr ? *gameControllers : r.gameControllers,
            icmpProbe != nullptr ? *icmpProbe : r.icmpProbe,
            httpClient != nullptr ? *httpClient : r.httpClient,
            nameResolver != nullptr ? *nameResolver : r.nameResolver};
  }

  platform::IpcSystem* ipc = nullptr;
  platform::Clock* clock = nullptr;
  platform::MessageBoxService* messageBoxes = nullptr;
  platform::ProgramEnd* programEnd = nullptr;
  platform::Shell* shell = nullptr;
  platform::AudioService* audio = nullptr;
  platform::KeySender* keySender = nullptr;
  platform::GameControllers* gameControllers = nullptr;
  platform::IcmpProbe* icmpProbe = nullptr;
  platform::HttpClient* httpClient = nullptr;
  platform::NameResolver* nameResolver = nullptr;

 private:
  system::SystemPlatform real_;
};

}  // namespace veltrim::test
