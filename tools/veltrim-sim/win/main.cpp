// veltrim-sim-win: the module stand-in as a Windows program (a Winelib build of
// veltrim-sim's core). Its windows serve the registered message "FSASMLIB:IPC" the
// way the simulator's module does: wParam is a global atom naming the client's
// file mapping, whose request block is walked; the answer is 1. The memory,
// scenarios, journal, faults and the control socket are veltrim-sim's own (see
// README.md); only the transport differs.
//
// One thread runs the message loop and, between messages, the control socket.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ModuleTransport.h"
#include "SimHost.h"
#include "SimModule.h"
#include "SimStartup.h"

namespace {

using namespace veltrim;

// How long the loop waits for a message before it looks at the control socket.
constexpr DWORD kPollMs = 10;
// A send that must not be answered in time is held this long: past a sender's
// 2000 ms time-out (its clock starts before ours), and no longer than its next try
// comes (a time-out and the 100 ms pause), so held sends never pile up.
constexpr DWORD kHoldMs = 2050;

// The client's mapping behind an atom, opened for one message. Nothing of it is
// kept: a held mapping would keep its name alive, so a client that closes its link
// and opens it again under the same name would find the name taken, and a kept
// view would go on serving memory the client has let go.
class MappedBlock {
 public:
  MappedBlock() = default;
  ~MappedBlock() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }
  MappedBlock(const MappedBlock&) = delete;
  MappedBlock& operator=(const MappedBlock&) = delete;

  sim::ClientBlock open(WPARAM wParam) {
    const ATOM atom = static_cast<ATOM>(wParam & 0xFFFF);
    char name[256];
    if (atom == 0 || GlobalGetAtomNameA(atom, name, sizeof name) == 0) return {};
    mapping_ = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (mapping_ == nullptr) return {};
    view_ = MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    MEMORY_BASIC_INFORMATION region{};
    if (view_ == nullptr || VirtualQuery(view_, &region, sizeof region) == 0) return {};
    // The view's pages: the walk stays inside them whatever the block says.
    return {static_cast<std::uint8_t*>(view_), region.RegionSize};
  }

 private:
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
};

class WindowModule : public sim::ModuleTransport {
 public:
  WindowModule(sim::SimHost& host, std::vector<const char*> classes) : host_(host), classes_(std::move(classes)) {}
  ~WindowModule() override { destroyWindows(); }
  WindowModule(const WindowModule&) = delete;
  WindowModule& operator=(const WindowModule&) = delete;

  void setMessage(UINT ipcMessage) { ipcMessage_ = ipcMessage; }
  bool createWindows();
  void destroyWindows();
  void run();

  // The "drop" fault: the windows go away, so a sender's window handle is no
  // longer valid (its send fails at once, with an error) and a new client finds
  // no module; "refuse" keeps them away until the fault is lifted, which brings
  // them back under new handles, as a module started again.
  void dropClients() override { destroyWindows(); }
  void refuseClients(bool refuse) override {
    if (!refuse && windows_.empty() && created_) createWindows();
  }
  void requestStop() override { host_.requestStop(); }

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT serve(UINT message, WPARAM wParam);
  void holdPastSenderTimeout();

  sim::SimHost& host_;
  std::vector<const char*> classes_;
  std::vector<HWND> windows_;
  UINT ipcMessage_ = 0;
  bool created_ = false;
};

bool WindowModule::createWindows() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const char* windowClass : classes_) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = windowProcedure;
    description.hInstance = instance;
    description.lpszClassName = windowClass;
    if (!GetClassInfoExA(instance, windowClass, &description) && RegisterClassExA(&description) == 0) {
      sim::SimHost::Complain("cannot register the window class " + std::string(windowClass));
      return false;
    }
    // As veltrim-sim leaves a live window of its class alone, so does this one.
    if (FindWindowExA(nullptr, nullptr, windowClass, nullptr) != nullptr) {
      sim::SimHost::Complain("a window of class " + std::string(windowClass) + " is already there");
      return false;
    }
    // A top-level window, never shown: the clients find it by its class.
    const HWND window = CreateWindowExA(0, windowClass, windowClass, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (window == nullptr) {
      sim::SimHost::Complain("cannot create the window " + std::string(windowClass) + " (error " +
                             std::to_string(GetLastError()) + "; is there a display?)");
      return false;
    }
    windows_.push_back(window);
  }
  created_ = true;
  return true;
}

void WindowModule::destroyWindows() {
  std::vector<HWND> windows;
  windows.swap(windows_);
  for (const HWND window : windows) DestroyWindow(window);
}

LRESULT CALLBACK WindowModule::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* module = reinterpret_cast<WindowModule*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (module != nullptr && module->ipcMessage_ != 0 && message == module->ipcMessage_) {
    return module->serve(message, wParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT WindowModule::serve(UINT message, WPARAM wParam) {
  MappedBlock mapped;
  const sim::ModuleAnswer answer = host_.module().onRequest(message, [&mapped, wParam] { return mapped.open(wParam); });
  if (answer.disposition != sim::Disposition::Reply) {
    // A window cannot leave a send unanswered and go on with its loop: it holds
    // the answer until the sender has given up, and the late 0 is thrown away.
    // A refused send ("refuse N") looks the same: a window message has no other
    // way to fail while its window is there.
    holdPastSenderTimeout();
    return 0;
  }
  return static_cast<LRESULT>(answer.value);
}

void WindowModule::holdPastSenderTimeout() {
  // The control socket is served meanwhile; window messages wait (no message is
  // taken), so a sender's next try meets the same fault or its lifting.
  const DWORD start = GetTickCount();
  while (!host_.stopRequested() && GetTickCount() - start < kHoldMs) {
    host_.poll();
    Sleep(1);
  }
}

void WindowModule::run() {
  while (!host_.stopRequested()) {
    MSG message;
    while (!host_.stopRequested() && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    host_.poll();
    if (host_.stopRequested()) break;
    // Returns at once when a message (a send included) comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  }
}

int serve(sim::SimHost& host) {
  WindowModule windows(host, sim::WindowClasses(host.options().mode));
  const UINT ipcMessage = RegisterWindowMessageA("FSASMLIB:IPC");
  if (ipcMessage == 0) {
    sim::SimHost::Complain("cannot register the IPC message");
    return 2;
  }
  windows.setMessage(ipcMessage);
  if (const int opened = host.open(windows, ipcMessage); opened != sim::SimHost::kGoOn) return opened;
  if (!windows.createWindows() || !host.announceReady()) return 2;
  windows.run();
  windows.destroyWindows();
  host.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimHost host;
  if (const int prepared = host.prepare(argc, argv); prepared != sim::SimHost::kGoOn) return prepared;
  return serve(host);
}
