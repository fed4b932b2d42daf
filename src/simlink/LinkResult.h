#pragma once
// What one operation of the link came to: the IPC result code, and the link's text
// for it. Returned by value from every operation that can fail without ending the
// program, so it stays as cheap as the code itself: the text is looked up in the
// link's table only when someone asks for it, never built on the way.
#include <array>
#include <cstdint>
#include <string>

#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::simlink {

// The result texts of a link, indexed by IPC result code (ModuleLink::LinkErrorTexts).
using LinkErrorTextTable = std::array<std::string, 16>;

// The text of code in texts; "Unknown IPC result" for a code beyond the table.
const std::string& ResultTextIn(const LinkErrorTextTable& texts, std::int32_t code);

class [[nodiscard]] LinkResult {
 public:
  // texts must outlive the result: the link hands out its own table.
  LinkResult(std::int32_t resultCode, const LinkErrorTextTable& texts) : code(resultCode), texts_(&texts) {}

  bool ok() const { return code == IPC_OK; }
  // The link's text for code ("Okay" on success).
  const std::string& text() const { return ResultTextIn(*texts_, code); }

  std::int32_t code;

 private:
  const LinkErrorTextTable* texts_;
};

// Takes the result of an immediate write whose caller has no handling for a
// refused write: the link has said so in its "Writing error" box and the program
// goes on; a failed exchange has ended the program before this is reached.
inline void LeftToTheLink(const LinkResult& /*written*/) {}

}  // namespace veltrim::simlink
