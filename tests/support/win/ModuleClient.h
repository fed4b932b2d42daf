#pragma once
// A Win32 client of the simulator's module, for the Wine tests and benchmarks: it
// finds the module's window, registers "FSASMLIB:IPC", names its mapping
// "FSASMLIB:IPC:<process id in upper-case hex>:1", adds the atom, creates and maps
// 0x8000 bytes, queues read and write records and runs one exchange as one
// SendMessageTimeoutA (wParam = the atom, 2000 ms, repeated after 100 ms pauses).
// Windows-side code (built with mingw-w64 into the Windows programs of the tests
// and benchmarks); its interface has standard types only.
//
//   test::ModuleClient client;
//   if (client.open() != 0) ...                   // 0 or the link's result 2 to 6
//   client.queueRead(0x3304, 4);
//   const auto exchange = client.exchange();      // result 0: reads()[0] holds the bytes
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrim::test {

class ModuleClient {
 public:
  static constexpr std::uint32_t kMappingSize = 0x8000;
  static constexpr std::uint32_t kBlockLimit = 0x7F00;  // end mark included

  ModuleClient() = default;
  ~ModuleClient() { close(); }
  ModuleClient(const ModuleClient&) = delete;
  ModuleClient& operator=(const ModuleClient&) = delete;

  // Finds the window of windowClass, or (none given) "UIPCMAIN" and else
  // "FS98MAIN", and sets the link up. 0, or the result code: 2 no window, 3 no
  // message, 4 no atom, 5 no mapping (or one already there), 6 no view.
  int open(const std::string& windowClass = {});
  void close();
  const std::string& windowClass() const { return windowClass_; }
  const std::string& mappingName() const { return mappingName_; }
  std::uint16_t atom() const { return atom_; }

  // Queue a record; false (the link's result 15) when the block has no room for it.
  bool queueRead(std::uint32_t offset, std::uint32_t size);
  bool queueWrite(std::uint32_t offset, const std::vector<std::uint8_t>& data);
  // Puts bytes at the start of the block as they are, with no end mark (a block
  // the module must refuse); the queue is dropped.
  void putRaw(const std::vector<std::uint8_t>& bytes);

  struct Exchange {
    int result = 0;               // 0; 11 all sends timed out; 12 all failed with an error; 13 reply not 1
    std::uint64_t reply = 0;      // the module's answer to the last send that got one
    int sends = 0;                // sends made
    std::uint32_t lastError = 0;  // the system's error code of the last failed send
  };
  // Runs one exchange: the end mark (unless the block is raw), then up to tries
  // sends of timeoutMs each; after reply 1 the reads are taken out of the block.
  // wParam is the atom, or atomOverride when given.
  Exchange exchange(int tries = 10, std::uint32_t timeoutMs = 2000, std::optional<std::uint16_t> atomOverride = {});
  // The bytes of each read of the last successful exchange, in queue order.
  const std::vector<std::vector<std::uint8_t>>& reads() const { return reads_; }

 private:
  void* window_ = nullptr;   // HWND
  void* mapping_ = nullptr;  // HANDLE
  std::uint8_t* view_ = nullptr;
  std::uint32_t message_ = 0;
  std::uint16_t atom_ = 0;
  std::string windowClass_;
  std::string mappingName_;
  std::uint32_t queued_ = 0;  // bytes of records in the block
  bool raw_ = false;
  std::vector<std::uint32_t> readSizes_;
  std::vector<std::vector<std::uint8_t>> reads_;
};

}  // namespace veltrim::test
