# Wine, to run the Windows programs (cmake/WindowsPrograms.cmake) in the tests, the
# benchmarks and the demo: Debian's wine64 (wine64 and wineserver) with Xvfb, and
# Debian's wine32 (the 32-bit loader, /usr/lib/wine/wine) for the 32-bit programs
# in a 32-bit-only prefix. Without wine32 the tests that need it skip.
#
# The sanitizers do not work inside Wine (its loader and address space layout
# defeat AddressSanitizer's shadow memory), and the fuzz build has no use for it:
# those builds leave Wine and its tests out. The portable logic of the Windows
# programs is tested and fuzzed natively.

find_program(VELTRIM_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTRIM_WINE64 NAMES wine64 wine64-stable)
# Debian's /usr/bin/wine is a script that picks a loader: the 32-bit loader itself
# is looked for where wine32 puts it.
find_program(VELTRIM_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTRIM_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTRIM_WINESERVER NAMES wineserver wineserver-stable)

set(wine_found OFF)
if(VELTRIM_WINE64 AND VELTRIM_WINESERVER)
  set(wine_found ON)
endif()
option(VELTRIM_WINE "Run the Windows programs' tests under Wine (needs wine64)" ${wine_found})
if(VELTRIM_SANITIZE OR VELTRIM_FUZZ)
  set(VELTRIM_WINE OFF CACHE BOOL "Run the Windows programs' tests under Wine" FORCE)
endif()
if(VELTRIM_WINE AND NOT wine_found)
  message(FATAL_ERROR "VELTRIM_WINE is on but wine64 or wineserver was not found (scripts/install-deps.sh)")
endif()
