#pragma once
// Found ahead of the real header by every layer but src/system (see src/CMakeLists.txt).
#error "<curl/curl.h> belongs to the system layer (src/system); reach the service through its interface in src/platform"
