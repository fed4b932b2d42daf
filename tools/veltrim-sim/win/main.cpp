// veltrim-sim-win: the module stand-in as a Windows program (built with mingw-w64
// from veltrim-sim's core). Its windows serve the registered message
// "FSASMLIB:IPC" the way the simulator's module does: wParam is a global atom
// naming the client's file mapping, whose request block is walked; the answer is
// 1. The memory, scenarios, journal and faults are veltrim-sim's own (see
// README.md); the windows replace its Unix transport, and the control commands
// come through a loopback port named by the control file (ControlFile.h).
//
// One thread runs the message loop and, between messages, the control port.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ControlServer.h"
#include "ModuleTransport.h"
#include "SimFiles.h"
#include "SimModule.h"
#include "SimOptions.h"
#include "SimStartup.h"
#include "WineHost.h"
#include "simlink/protocol/IpcProtocol.h"

namespace {

using namespace veltrim;

constexpr const char* kProgramName = "veltrim-sim-win";
// A send that must not be answered in time is held this long: past a sender's
// 2000 ms time-out (its clock starts before ours), and no longer than its next try
// comes (a time-out and the 100 ms pause), so held sends never pile up.
constexpr DWORD kHoldMs = 2050;
// How often the loop looks whether the parent process is still there.
constexpr DWORD kParentLookMs = 250;

void complain(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str()); }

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

// A console's Ctrl+C (under Wine: SIGINT in a terminal) ends the loop as "quit"
// does. The handler runs on a thread of the system's: it only raises the flag and
// wakes the loop.
std::atomic<bool> consoleStop{false};
std::atomic<DWORD> loopThread{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  consoleStop = true;
  PostThreadMessageA(loopThread, WM_NULL, 0, 0);
  return TRUE;
}

class WindowModule : public sim::ModuleTransport {
 public:
  // beside: its windows open where windows of their classes are there already.
  WindowModule(std::vector<const char*> classes, bool beside) : classes_(std::move(classes)), beside_(beside) {}
  ~WindowModule() override { destroyWindows(); }
  WindowModule(const WindowModule&) = delete;
  WindowModule& operator=(const WindowModule&) = delete;

  // The module that answers the message ipcMessage.
  void serve(sim::SimModule& module, UINT ipcMessage) {
    module_ = &module;
    ipcMessage_ = ipcMessage;
  }
  bool createWindows();
  void destroyWindows();
  // Serves the windows and the control port until "quit", Ctrl+C or, with a
  // parent, the parent's end.
  void run(sim::ControlServer& control, std::optional<long> parent);

  // The "drop" fault: the windows go away, so a sender's window handle is no
  // longer valid (its send fails at once, with an error) and a new client finds
  // no module; "refuse" keeps them away until the fault is lifted, which brings
  // them back under new handles, as a module started again.
  void dropClients() override { destroyWindows(); }
  void refuseClients(bool refuse) override {
    if (!refuse && windows_.empty() && created_) createWindows();
  }
  void requestStop() override { stopRequested_ = true; }

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT answer(UINT message, WPARAM wParam);
  void holdPastSenderTimeout();
  bool stopping() const { return stopRequested_ || consoleStop; }

  std::vector<const char*> classes_;
  bool beside_;
  std::vector<HWND> windows_;
  sim::SimModule* module_ = nullptr;
  sim::ControlServer* control_ = nullptr;  // while it runs
  UINT ipcMessage_ = 0;
  bool created_ = false;
  bool stopRequested_ = false;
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
      complain("cannot register the window class " + std::string(windowClass));
      return false;
    }
    // As veltrim-sim leaves a live window of its class alone, so does this one,
    // unless it is to be a second module beside the first.
    if (!beside_ && FindWindowExA(nullptr, nullptr, windowClass, nullptr) != nullptr) {
      complain("a window of class " + std::string(windowClass) +
               " is already there (--windows beside opens one beside it)");
      return false;
    }
    // A top-level window, never shown: the clients find it by its class.
    const HWND window = CreateWindowExA(0, windowClass, windowClass, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (window == nullptr) {
      complain("cannot create the window " + std::string(windowClass) + " (" + sim::SystemErrorText(GetLastError()) +
               "; is there a display?)");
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
  if (module != nullptr && module->module_ != nullptr && module->ipcMessage_ != 0 && message == module->ipcMessage_) {
    return module->answer(message, wParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT WindowModule::answer(UINT message, WPARAM wParam) {
  MappedBlock mapped;
  const sim::ModuleAnswer answer = module_->onRequest(message, [&mapped, wParam] { return mapped.open(wParam); });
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
  // The control port is served meanwhile; window messages wait (no message is
  // taken), so a sender's next try meets the same fault or its lifting.
  const DWORD start = GetTickCount();
  for (DWORD held = 0; !stopping() && held < kHoldMs; held = GetTickCount() - start) {
    if (control_ == nullptr) {
      Sleep(kHoldMs - held);
      continue;
    }
    WaitForSingleObject(control_->event(), kHoldMs - held);
    control_->poll();
  }
}

void WindowModule::run(sim::ControlServer& control, std::optional<long> parent) {
  control_ = &control;
  DWORD parentLooked = GetTickCount();
  while (!stopping()) {
    MSG message;
    while (!stopping() && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    if (parent && GetTickCount() - parentLooked >= kParentLookMs) {
      parentLooked = GetTickCount();
      if (!sim::UnixProcessRunning(*parent)) break;
    }
    if (stopping()) break;
    // Returns at once when a message (a send included) or a control connection
    // waits; without a parent to look after, only then. The control port is
    // served only when its event says so: under Wine each of its socket calls is
    // a trip to the Wine server, and a module that made them after every send
    // would keep the next sender waiting, as a simulator's module does not.
    const HANDLE event = control.event();
    const DWORD handles = event != nullptr ? 1 : 0;
    const DWORD woke = MsgWaitForMultipleObjectsEx(handles, &event, parent ? kParentLookMs : INFINITE, QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
    if (handles == 1 && woke == WAIT_OBJECT_0) control.poll();
  }
  control_ = nullptr;
}

// The control file where the options name none: veltrim-sim's default, in the
// runtime folder that the environment names.
bool fillControlPath(sim::SimOptions& options) {
  if (!options.controlPath.empty()) return true;
  std::string folder = sim::EnvironmentVariable("VELTRIM_RUNTIME_DIR");
  if (folder.empty()) {
    const std::string runtime = sim::EnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty()) folder = runtime + "/veltrim";
  }
  if (folder.empty()) return false;
  options.controlPath = folder + "/veltrim-sim.control";
  return true;
}

int serve(const sim::SimOptions& options, sim::OffsetMemory& memory) {
  WindowModule windows(sim::WindowClasses(options.mode), options.windowsBeside);
  const UINT ipcMessage = RegisterWindowMessageA(simlink::kIpcMessageName);
  if (ipcMessage == 0) {
    complain("cannot register the IPC message");
    return 2;
  }
  sim::SimModule module(windows, memory, ipcMessage);
  windows.serve(module, ipcMessage);
  // The windows first, as veltrim-sim does: one that may not start (a window of
  // its class is there) leaves the control file of the module there alone.
  if (!windows.createWindows()) return 2;
  sim::ControlServer control([&module](std::string_view command) { return module.execute(command); });
  std::string error;
  if (!control.open(options.controlPath, error)) {
    complain(error);
    return 2;
  }
  if (!options.readyFile.empty() && !sim::WriteReadyFile(options.readyFile)) {
    complain("cannot write " + options.readyFile);
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  windows.run(control, options.parentPid);
  windows.destroyWindows();
  control.close();
  if (!options.readyFile.empty()) sim::RemoveFile(options.readyFile);
  return 0;
}

}  // namespace

int main() {
  std::vector<std::string> words = sim::CommandLineWords();
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  sim::SimOptions options;
  std::string error;
  if (!sim::ParseSimOptions(static_cast<int>(words.size()), argv.data(), options, error)) {
    complain(error);
    std::fprintf(stderr, "%s", sim::kSimUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s takes the options of veltrim-sim:\n%s", kProgramName, sim::kSimUsage);
    return 0;
  }
  if (!options.controlCommand.empty()) {
    complain("send control commands with veltrim-sim: veltrim-sim --control CONTROL-FILE ctl COMMAND...");
    return 2;
  }
  if (!fillControlPath(options)) {
    complain("no runtime folder (VELTRIM_RUNTIME_DIR, XDG_RUNTIME_DIR) for the control file: give --control PATH");
    return 2;
  }
  if (options.parentPid && !sim::UnixProcessRunning(*options.parentPid)) return 0;  // the parent has already gone
  sim::OffsetMemory memory;
  if (!sim::PrepareMemory(memory, options, error)) {
    complain(error);
    return 2;
  }
  loopThread = GetCurrentThreadId();
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  return serve(options, memory);
}
