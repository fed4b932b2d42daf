// veltrim-relay-win.exe: the relay's Windows half. It runs in the simulator's Wine
// prefix, started with that prefix's own Wine, holds the relay's link to the
// module there and carries each exchange of veltrim-relay (the native half) to
// the module's window. See README.md.
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExchangeArea.h"
#include "ModuleClient.h"
#include "RelayChannel.h"
#include "WindowsHalf.h"
#include "simlink/protocol/IpcProtocol.h"
#include "win/Win32System.h"

namespace veltrim::relay {
namespace {

constexpr DWORD kRetryMs = 1000;  // between tries to reach the native half
constexpr const char* kUsage =
    "usage: veltrim-relay-win.exe [--runtime-dir PATH]\n"
    "Start it in the simulator's Wine prefix with that prefix's own Wine (proton run, a launcher's\n"
    "\"run an .exe in this prefix\", or wine). It finds veltrim-relay through the runtime folder\n"
    "(PATH, else VELTRIM_RUNTIME_DIR, else $XDG_RUNTIME_DIR/veltrim, else /tmp/veltrim-<uid>).\n";

volatile LONG stopRequested = 0;

BOOL WINAPI onConsoleEvent(DWORD) {
  InterlockedExchange(&stopRequested, 1);
  return TRUE;
}

bool stopping() { return InterlockedCompareExchange(&stopRequested, 0, 0) != 0; }

void say(const std::string& line) {
  std::printf("veltrim-relay-win: %s\n", line.c_str());
  std::fflush(stdout);
}

std::string environment(const char* name) {
  char value[4096];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// The Windows name of a Unix path: Wine's own translation where this Wine gives
// it, else the drive Z: that every prefix maps to the Unix root.
std::wstring windowsPath(const std::string& unixPath) {
  using DosName = WCHAR*(CDECL*)(const char*);
  static const auto toDos = reinterpret_cast<DosName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos != nullptr) {
    if (WCHAR* name = toDos(unixPath.c_str()); name != nullptr) {
      std::wstring path(name);
      HeapFree(GetProcessHeap(), 0, name);
      return path;
    }
  }
  std::wstring path = L"Z:";
  for (const char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
  return path;
}

std::optional<std::string> readFile(const std::wstring& path, FILETIME* written = nullptr) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  char bytes[1024];
  DWORD got = 0;
  const BOOL read = ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  if (written != nullptr) GetFileTime(file, nullptr, nullptr, written);
  CloseHandle(file);
  if (!read) return std::nullopt;
  return std::string(bytes, got);
}

// The runtime folder as veltrim-relay chooses it. Without either variable its
// folder is /tmp/veltrim-<uid>, and the uid is not known here: the folder of that
// form whose channel file was written last is taken (another user's is unreadable).
std::string runtimeFolder(const std::string& given) {
  if (!given.empty()) return given;
  if (std::string own = environment("VELTRIM_RUNTIME_DIR"); !own.empty()) return own;
  if (std::string xdg = environment("XDG_RUNTIME_DIR"); !xdg.empty()) return xdg + "/veltrim";
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((windowsPath("/tmp") + L"\\veltrim-*").c_str(), &entry);
  std::string chosen = "/tmp/veltrim-<uid>";
  if (search == INVALID_HANDLE_VALUE) return chosen;
  ULONGLONG newest = 0;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    std::string name;
    for (const WCHAR* c = entry.cFileName; *c != 0; ++c) name += static_cast<char>(*c);
    const std::string folder = "/tmp/" + name;
    FILETIME written{};
    if (!readFile(windowsPath(folder + "/" + channel::kChannelFileName), &written)) continue;
    const ULONGLONG when = (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    if (when >= newest) {
      newest = when;
      chosen = folder;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return chosen;
}

// The channel's socket through Winsock.
class WinsockSocket final : public HalfSocket {
 public:
  explicit WinsockSocket(SOCKET socket) : socket_(socket) {}
  ~WinsockSocket() override { closesocket(socket_); }
  WinsockSocket(const WinsockSocket&) = delete;
  WinsockSocket& operator=(const WinsockSocket&) = delete;

  bool sendAll(const std::vector<std::uint8_t>& bytes) override {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const int put =
          send(socket_, reinterpret_cast<const char*>(bytes.data() + sent), static_cast<int>(bytes.size() - sent), 0);
      if (put <= 0) return false;
      sent += static_cast<std::size_t>(put);
    }
    return true;
  }

  int receive(channel::FrameReader& reader, long timeoutMs) override {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval bound{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int ready = select(0, &readable, nullptr, nullptr, &bound);
    if (ready == 0) return 0;
    if (ready < 0) return -1;
    std::uint8_t bytes[16384];
    const int got = recv(socket_, reinterpret_cast<char*>(bytes), sizeof bytes, 0);
    if (got <= 0) return -1;
    reader.append(bytes, static_cast<std::size_t>(got));
    return reader.broken() ? -1 : 1;
  }

 private:
  SOCKET socket_;
};

// The native half's exchange area, mapped for as long as this half is joined;
// not mapped when this Wine cannot map the file (the socket then carries all).
class MappedArea {
 public:
  explicit MappedArea(const std::string& folder) {
    file_ = CreateFileW(windowsPath(folder + "/" + ExchangeArea::kFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READWRITE, 0, ExchangeArea::kBytes, nullptr);
    if (mapping_ != nullptr) view_ = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, ExchangeArea::kBytes);
  }
  ~MappedArea() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  MappedArea(const MappedArea&) = delete;
  MappedArea& operator=(const MappedArea&) = delete;

  ExchangeArea area() const {
    if (view_ == nullptr) return ExchangeArea();
    return ExchangeArea({static_cast<std::uint8_t*>(view_), ExchangeArea::kBytes});
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
};

SOCKET connectTo(std::uint16_t port) {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    closesocket(socket);
    return INVALID_SOCKET;
  }
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return socket;
}

// Reaches the native half, again and again after it goes; the exit status.
std::optional<channel::ChannelFile> channelFile(const std::string& folder) {
  const std::optional<std::string> text = readFile(windowsPath(folder + "/" + channel::kChannelFileName));
  return text ? channel::ParseChannelFile(*text) : std::nullopt;
}

// Reaches the native half, again and again after it goes; the exit status.
int run(const std::string& folder, WindowsHalf& half) {
  bool waitingSaid = false;
  while (!stopping()) {
    const std::optional<channel::ChannelFile> file = channelFile(folder);
    const SOCKET connected = file ? connectTo(file->port) : INVALID_SOCKET;
    if (connected == INVALID_SOCKET) {
      if (!waitingSaid) say("waiting for veltrim-relay (the native half, started outside Wine) in " + folder);
      waitingSaid = true;
      Sleep(kRetryMs);
      continue;
    }
    WinsockSocket socket(connected);
    channel::FrameReader reader;
    const WindowsHalf::Joined joined = half.join(socket, *file, reader);
    if (joined == WindowsHalf::Joined::Busy) {
      say("another veltrim-relay-win.exe is joined to veltrim-relay already; this one ends");
      return 1;
    }
    if (joined != WindowsHalf::Joined::Yes) {
      if (!waitingSaid) say("the program on port " + std::to_string(file->port) + " is no veltrim-relay; waiting");
      waitingSaid = true;
      Sleep(kRetryMs);
      continue;
    }
    say("joined veltrim-relay in " + folder);
    waitingSaid = false;
    const MappedArea mapped(folder);
    if (!half.serve(socket, reader, stopping, mapped.area())) break;
    say("veltrim-relay went away; waiting for it to start again");
    waitingSaid = true;
  }
  return 0;
}

// Tells a native half that is there why this one cannot serve (its own link
// failed), so that it shows it too.
void reportSetupFailure(const std::string& folder, std::int32_t result, WindowsHalf& half) {
  const std::optional<channel::ChannelFile> file = channelFile(folder);
  const SOCKET connected = file ? connectTo(file->port) : INVALID_SOCKET;
  if (connected == INVALID_SOCKET) return;
  WinsockSocket socket(connected);
  half.reportCannotLink(socket, *file, result);
}

}  // namespace
}  // namespace veltrim::relay

int main(int argc, char** argv) {
  using namespace veltrim::relay;
  std::string given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (option == "--runtime-dir" && i + 1 < argc) {
      given = argv[++i];
      continue;
    }
    std::fprintf(stderr, "veltrim-relay-win: unknown option: %s\n%s", argv[i], kUsage);
    return 2;
  }
  WSADATA winsock;
  if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) {
    say("cannot start Winsock");
    return 1;
  }
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  const std::string folder = runtimeFolder(given);
  Win32System windows;
  ModuleClient client(windows);
  WindowsHalf half(windows, client);
  int status = client.open();
  if (status != veltrim::simlink::IPC_OK) {
    // The link's own words, so that the manual's table of them holds here too.
    say(veltrim::simlink::MakeLinkErrorTexts("FSUIPC")[static_cast<std::size_t>(status)]);
    reportSetupFailure(folder, status, half);
  } else {
    status = run(folder, half);
  }
  client.close();
  WSACleanup();
  return status;
}
