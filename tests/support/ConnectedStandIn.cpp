#include "support/ConnectedStandIn.h"

#include <stdexcept>

#include "platform/Services.h"
#include "simlink/clsFSUIPC.h"

namespace veltrim::test {

SendCounter::SendCounter() : next_(platform::ipcSystem()) { platform::setIpcSystem(this); }
SendCounter::~SendCounter() { platform::setIpcSystem(&next_); }

platform::WindowHandle SendCounter::findWindow(std::string_view className) { return next_.findWindow(className); }
std::uint32_t SendCounter::registerWindowMessage(std::string_view name) { return next_.registerWindowMessage(name); }
platform::Atom SendCounter::addGlobalAtom(std::string_view name) { return next_.addGlobalAtom(name); }
void SendCounter::deleteGlobalAtom(platform::Atom atom) { next_.deleteGlobalAtom(atom); }
std::string SendCounter::globalAtomName(platform::Atom atom) { return next_.globalAtomName(atom); }
platform::MappingHandle SendCounter::createFileMapping(std::string_view name, std::size_t size) {
  return next_.createFileMapping(name, size);
}
std::uint8_t* SendCounter::mapView(platform::MappingHandle mapping) { return next_.mapView(mapping); }
void SendCounter::unmapView(std::uint8_t* view) { next_.unmapView(view); }
void SendCounter::closeMapping(platform::MappingHandle mapping) { next_.closeMapping(mapping); }

platform::SendOutcome SendCounter::sendMessageTimeout(platform::WindowHandle window, std::uint32_t message,
                                                      std::uint64_t wParam, std::int64_t lParam,
                                                      std::uint32_t timeoutMs) {
  ++sends;
  return next_.sendMessageTimeout(window, message, wParam, lParam, timeoutMs);
}

ConnectedStandIn::ConnectedStandIn(SimStandInOptions options) : sim(std::move(options)) {
  simlink::ReleaseSimLink();
  if (!simlink::SimLink().ConnectSimulator()) throw std::runtime_error("SimLink cannot connect to the stand-in");
  clear();
}

ConnectedStandIn::~ConnectedStandIn() { simlink::ReleaseSimLink(); }

void ConnectedStandIn::clear() {
  sim.clearJournal();
  counter_.sends = 0;
}

}  // namespace veltrim::test
