// The link's walk of the block the module gives back: whatever the module leaves
// in the shared memory, the queued reads get at most their own bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "OffsetMemory.h"
#include "RequestBlock.h"
#include "simlink/ModuleLink.h"

namespace {

using namespace veltrim;

// The module: it serves the handshake as the stand-in does, then answers each
// exchange with the fuzzer's block in the shared memory.
class FuzzedModule final : public platform::IpcSystem, public platform::Clock, public platform::MessageBoxService {
 public:
  FuzzedModule() {
    const std::uint8_t version[4] = {0x02, 0x00, 0x74, 0x49};
    const std::uint8_t simulator[4] = {0x08, 0x00, 0xDE, 0xFA};
    memory.store(0x3304, version, 4);
    memory.store(0x3308, simulator, 4);
  }
  platform::WindowHandle findWindow(std::string_view) override { return 1; }
  std::uint32_t registerWindowMessage(std::string_view) override { return 0xC000; }
  platform::Atom addGlobalAtom(std::string_view) override { return 0xC001; }
  void deleteGlobalAtom(platform::Atom) override {}
  std::string globalAtomName(platform::Atom) override { return {}; }
  platform::MappingHandle createFileMapping(std::string_view, std::size_t) override { return 1; }
  std::uint8_t* mapView(platform::MappingHandle) override { return view.data(); }
  void unmapView(std::uint8_t*) override {}
  void closeMapping(platform::MappingHandle) override {}
  platform::SendOutcome sendMessageTimeout(platform::WindowHandle, std::uint32_t, std::uint64_t, std::int64_t,
                                           std::uint32_t) override {
    if (reply == nullptr) {
      sim::ServeRequestBlock(memory, view.data(), view.size());
    } else if (!reply->empty()) {
      std::memcpy(view.data(), reply->data(), std::min(reply->size(), view.size()));
    }
    return {true, 1, 0};
  }
  void sleepMs(std::uint32_t) override {}
  std::uint32_t tickCount() override { return 0; }
  platform::MessageAnswer show(const platform::MessageBoxRequest&) override { return platform::MessageAnswer::Ok; }

  std::vector<std::uint8_t> view = std::vector<std::uint8_t>(simlink::kMappingSize);
  const std::vector<std::uint8_t>* reply = nullptr;
  sim::OffsetMemory memory;
};

simlink::ModuleLink& connectedLink(FuzzedModule& module) {
  // Kept to the end of the run: the end clean-ups it registers must outlive it.
  static auto* link =
      new simlink::ModuleLink(module, module, module, [](const platform::FatalFailure&) { std::abort(); });
  if (!link->ConnectSimulator()) std::abort();
  return *link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzedModule module;
  static simlink::ModuleLink& link = connectedLink(module);
  FuzzedDataProvider input(data, size);
  const int reads = input.ConsumeIntegralInRange(1, 6);
  std::vector<std::vector<std::uint8_t>> destinations;
  destinations.reserve(static_cast<std::size_t>(reads));
  for (int i = 0; i < reads; ++i) {
    const auto offset = input.ConsumeIntegral<std::uint16_t>();
    destinations.emplace_back(input.ConsumeIntegralInRange<std::size_t>(0, 64));
    static_cast<void>(
        link.IpcQueueRead(offset, static_cast<std::int32_t>(destinations.back().size()), destinations.back().data()));
  }
  const std::vector<std::uint8_t> reply = input.ConsumeRemainingBytes<std::uint8_t>();
  module.reply = &reply;
  static_cast<void>(link.IpcExchange());
  module.reply = nullptr;
  return 0;
}
