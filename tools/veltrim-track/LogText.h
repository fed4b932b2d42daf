#pragma once
// What the query log writes of a request: any client on this machine chooses the
// bytes of its request line, and the log is read in terminals.
#include <string>
#include <string_view>

namespace veltrim::track {

// text with every byte outside printable ASCII (control bytes, DEL, anything
// from 0x80 up), the backslash and the blank written as "\x" and two hexadecimal
// digits, so that nothing of it acts on a terminal and a log line keeps its
// fields apart.
std::string EscapedForLog(std::string_view text);

}  // namespace veltrim::track
