#pragma once
// Text that the simulator hands over in the Windows-1252 ("ANSI") code page,
// turned into the program's UTF-8.
#include <string>
#include <string_view>

namespace veltrim::base {

std::string AnsiToUtf8(std::string_view ansi);

}  // namespace veltrim::base
