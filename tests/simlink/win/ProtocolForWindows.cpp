// The module's protocol as a program built for Windows uses it. The tests build
// this with mingw-w64, so a library that reaches beyond standard C++ fails there.
#include <cstdint>

#include "simlink/protocol/IpcProtocol.h"
#include "simlink/protocol/RequestBlock.h"

int main() {
  using namespace veltrim::simlink;
  std::uint8_t block[kReadHeadBytes + 4 + kEndMarkBytes] = {};
  WriteRecordHead(block, {kReadRecord, kModuleVersionOffset, 4, 1});
  StoreLong(block + kReadHeadBytes + 4, kEndRecord);
  const auto endMark = WalkRequestBlock(
      block, [](std::size_t, const RecordHead& head) { return RecordFits(0, HeadBytes(head.id()), head.size); });
  const bool named = MappingName(0x2A) == "FSASMLIB:IPC:2A:1" && ModuleVersionText(0x49740002) == "4.974b" &&
                     MakeLinkErrorTexts("FSUIPC")[IPC_OK] == "Okay";
  return endMark == kReadHeadBytes + 4 && named ? 0 : 1;
}
