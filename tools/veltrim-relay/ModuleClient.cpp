/*
 * Opens the relay's link in a fixed order: message, atom, mapping, view. Each failure releases
 * what the earlier steps took and returns that step's code. Both sends are blocking calls to the
 * system's sendMessageTimeout.
 */
#include "ModuleClient.h"

namespace veltrim::relay {

namespace {
constexpr std::uint32_t kNullMessage = 0;
}  // namespace

std::int32_t ModuleClient::open() {
  // Closing first lets open() be called again without leaking an earlier atom or mapping.
  close();
  message_ = system_.registerWindowMessage(simlink::kIpcMessageName);
  if (message_ == 0) return simlink::IPC_REGMSG;
  name_ = MappingName(system_.currentProcessId());
  atom_ = system_.addGlobalAtom(name_);
  if (atom_ == 0) {
    close();
    return simlink::IPC_ATOM;
  }
  mapping_ = system_.createFileMapping(name_, simlink::kMappingSize);  // 0 also when the name exists already
  if (mapping_ == 0) {
    close();
    return simlink::IPC_MAP;
  }
  view_ = system_.mapView(mapping_);
  if (view_ == nullptr) {
    close();
    return simlink::IPC_VIEW;
  }
  return simlink::IPC_OK;
}

void ModuleClient::close() {
  message_ = 0;
  if (atom_ != 0) system_.deleteGlobalAtom(atom_);
  atom_ = 0;
  if (view_ != nullptr) system_.unmapView(view_);
  view_ = nullptr;
  if (mapping_ != 0) system_.closeMapping(mapping_);
  mapping_ = 0;
}

platform::SendOutcome ModuleClient::send(platform::WindowHandle window, std::uint32_t timeoutMs) {
  // The atom widened with its sign, as every client of the module hands it over.
  const auto wParam = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(atom_)));
  return system_.sendMessageTimeout(window, message_, wParam, 0, timeoutMs);
}

platform::SendOutcome ModuleClient::settle(platform::WindowHandle window, std::uint32_t timeoutMs) {
  // Message number 0 with both parameters 0; because the send is blocking, it returns only after
  // the window has handled what came before.
  return system_.sendMessageTimeout(window, kNullMessage, 0, 0, timeoutMs);
}

}  // namespace veltrim::relay
