#pragma once
// Text that the simulator hands over in the Windows-1252 ("ANSI") code page,
// turned into the program's UTF-8, and the program's text turned back into that
// code page where a peer expects it (the tracking query).
#include <string>
#include <string_view>

namespace veltrim::base {

std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252: a character the code page lacks, and a byte that is not
// valid UTF-8, becomes "?", as the system's conversion writes it.
std::string Utf8ToAnsi(std::string_view text);

}  // namespace veltrim::base
