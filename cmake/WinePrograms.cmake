# Winelib programs: ELF programs that run inside a Wine session and call both the
# Win32 API and POSIX (Debian's wine64-tools). They serve the tests and tools that
# meet the simulator's module through its window messages.
#
# A Winelib program has two kinds of translation units, which must not meet in one
# file (<windows.h> and the POSIX headers clash):
#   - Windows-side units (they include <windows.h>), compiled here with wineg++;
#   - Unix-side code, in ordinary CMake static libraries, linked in. Everything
#     linked into the .exe.so is position-independent.
# The two halves talk through plain C++ interfaces (standard headers only).
#
# Use:
#   if(VELTRIM_WINE)
#     add_library(my_unix_side STATIC unix/Thing.cpp)   # ordinary CMake library
#     veltrim_add_wine_program(my-program
#         WIN_SOURCES win/main.cpp win/Window.cpp         # compiled by wineg++
#         INCLUDE_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR}  # for the Windows-side units
#         UNIX_LIBRARIES my_unix_side veltrim_platform veltrim_base  # in link order
#         LINK_OPTIONS -lrt)                              # further linker arguments
#   endif()
# builds ${CMAKE_BINARY_DIR}/bin/my-program.exe.so; the target is my-program (for
# add_dependencies). Run it as "${VELTRIM_WINE64} bin/my-program.exe.so ARGS" with a
# WINEPREFIX (tests: tests/support/WineSession.h). The Windows-side units also see
# the interface include folders of the UNIX_LIBRARIES. UNIX_LIBRARIES are static
# library targets: their files go on the link line as given (no transitive
# libraries are added, so list every one the program needs, lowest last). System
# libraries the Unix side needs (libstdc++, libc, libm, libdl) come with the link.
#
# In tools/, a tool keeps its Windows-side units in a sub-folder "win/": the host
# build of tools/CMakeLists.txt leaves that folder out.

find_program(VELTRIM_WINEGXX NAMES wineg++ wineg++-stable PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTRIM_WINEGXX NAMES wineg++ wineg++-stable)
find_program(VELTRIM_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTRIM_WINE64 NAMES wine64 wine64-stable)
find_program(VELTRIM_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTRIM_WINESERVER NAMES wineserver wineserver-stable)

set(wine_found OFF)
if(VELTRIM_WINEGXX AND VELTRIM_WINE64 AND VELTRIM_WINESERVER)
  set(wine_found ON)
endif()
option(VELTRIM_WINE "Build the Winelib programs and their tests (needs wine64 and wine64-tools)" ${wine_found})
# The sanitizers do not work inside Wine (its loader and address space layout
# defeat AddressSanitizer's shadow memory), and the fuzz build is clang with every
# library instrumented, which wineg++ (gcc) cannot link: those builds leave the
# Wine programs and their tests out. Their portable logic is tested and fuzzed natively.
if(VELTRIM_SANITIZE OR VELTRIM_FUZZ)
  set(VELTRIM_WINE OFF CACHE BOOL "Build the Winelib programs and their tests" FORCE)
endif()
if(VELTRIM_WINE AND NOT wine_found)
  message(FATAL_ERROR "VELTRIM_WINE is on but wineg++, wine64 or wineserver was not found (scripts/install-deps.sh)")
endif()

function(veltrim_add_wine_program name)
  cmake_parse_arguments(WINE "" "" "WIN_SOURCES;INCLUDE_DIRECTORIES;UNIX_LIBRARIES;LINK_OPTIONS" ${ARGN})
  if(NOT WINE_WIN_SOURCES)
    message(FATAL_ERROR "veltrim_add_wine_program(${name}): no WIN_SOURCES")
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  separate_arguments(base_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
  set(include_flags)
  foreach(dir IN LISTS WINE_INCLUDE_DIRECTORIES)
    list(APPEND include_flags -I${dir})
  endforeach()
  foreach(library IN LISTS WINE_UNIX_LIBRARIES)
    set_target_properties(${library} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(dirs "$<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>")
    list(APPEND include_flags "$<$<BOOL:${dirs}>:-I$<JOIN:${dirs},$<SEMICOLON>-I>>")
  endforeach()

  set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.wine)
  set(objects)
  foreach(source IN LISTS WINE_WIN_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    string(REGEX REPLACE "[/.]" "_" stem "${relative}")
    set(object ${object_dir}/${stem}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${VELTRIM_WINEGXX} -std=c++20 ${base_flags} ${VELTRIM_WARNINGS} ${include_flags}
              -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} for Wine"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()

  set(library_files)
  foreach(library IN LISTS WINE_UNIX_LIBRARIES)
    list(APPEND library_files $<TARGET_FILE:${library}>)
  endforeach()
  set(program ${CMAKE_BINARY_DIR}/bin/${name}.exe.so)
  # "-o NAME.exe.so" makes wineg++ write the program alone, without the wrapper
  # script (which calls a "wine" that Debian's wine64 does not put on PATH).
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
    COMMAND ${VELTRIM_WINEGXX} -mconsole ${objects} -Wl,--start-group ${library_files} -Wl,--end-group
            ${WINE_LINK_OPTIONS} -o ${program}
    DEPENDS ${objects} ${WINE_UNIX_LIBRARIES}
    COMMENT "Linking the Wine program ${name}.exe.so"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
  set_target_properties(${name} PROPERTIES VELTRIM_WINE_PROGRAM ${program})
endfunction()
