# Windows programs: plain PE programs (.exe) built with mingw-w64 (Debian's
# g++-mingw-w64-x86-64 and g++-mingw-w64-i686, the posix thread model), linked
# statically (-static -static-libgcc -static-libstdc++) so that they need no DLL
# beside them and import only the system's own. They run under any Wine (the
# system's, Proton, a launcher's) and under Windows.
#
# A program is built from its sources alone: portable units (standard C++ only)
# compiled again for Windows, and Windows-side units that include <windows.h>
# (kept in "win/" sub-folders, which the host build leaves out). No CMake library
# target is linked in: list every source the program needs.
#
# Use:
#   if(VELTRIM_WINDOWS_PROGRAMS)
#     veltrim_add_windows_program(my-program
#         SOURCES win/main.cpp Portable.cpp ${CMAKE_SOURCE_DIR}/src/base/Thing.cpp
#         ARCH x86_64 i686                       # default x86_64
#         INCLUDE_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src
#         DEFINITIONS WIN32_LEAN_AND_MEAN        # -D for every unit
#         LIBRARIES ws2_32)                      # Windows import libraries (-l)
#   endif()
# builds ${CMAKE_BINARY_DIR}/bin/my-program.exe (target my-program) and, for i686,
# ${CMAKE_BINARY_DIR}/bin/i686/my-program.exe (target my-program-i686). Each
# target's VELTRIM_WINDOWS_PROGRAM property names its file. Relative SOURCES and
# INCLUDE_DIRECTORIES are taken from the current source folder. Every unit is
# compiled with -std=c++20, the build type's flags and VELTRIM_WARNINGS, and
# rebuilt when it or a header it includes changes.
#
# Each program gets the test WindowsProgramImports.<target> (label "windows"):
# its import table (objdump -p) may name only the DLLs of
# VELTRIM_WINDOWS_SYSTEM_DLLS, so nothing else needs to travel with it.
#
# Run a program under Wine as "wine64 bin/my-program.exe ARGS" with a WINEPREFIX,
# a 32-bit one as "/usr/lib/wine/wine bin/i686/my-program.exe ARGS" (Debian's
# wine32; in a 32-bit-only prefix too) (tests: tests/support/processes/WineSession.h).

set(VELTRIM_MINGW_X86_64_PREFIX x86_64-w64-mingw32)
set(VELTRIM_MINGW_I686_PREFIX i686-w64-mingw32)
foreach(arch IN ITEMS X86_64 I686)
  set(triple ${VELTRIM_MINGW_${arch}_PREFIX})
  find_program(VELTRIM_MINGW_${arch}_CXX NAMES ${triple}-g++-posix)
  find_program(VELTRIM_MINGW_${arch}_OBJDUMP NAMES ${triple}-objdump)
endforeach()

set(mingw_found OFF)
if(VELTRIM_MINGW_X86_64_CXX AND VELTRIM_MINGW_X86_64_OBJDUMP AND VELTRIM_MINGW_I686_CXX
   AND VELTRIM_MINGW_I686_OBJDUMP)
  set(mingw_found ON)
endif()
option(VELTRIM_WINDOWS_PROGRAMS
       "Build the Windows programs (needs g++-mingw-w64-x86-64 and g++-mingw-w64-i686)" ${mingw_found})
# The sanitizer and fuzz builds leave the Windows programs out, as they leave out
# the Wine tests that run them (AddressSanitizer does not work inside Wine).
if(VELTRIM_SANITIZE OR VELTRIM_FUZZ)
  set(VELTRIM_WINDOWS_PROGRAMS OFF CACHE BOOL "Build the Windows programs" FORCE)
endif()
if(VELTRIM_WINDOWS_PROGRAMS AND NOT mingw_found)
  message(FATAL_ERROR "VELTRIM_WINDOWS_PROGRAMS is on but the mingw-w64 compilers (x86_64 and i686, posix) "
                      "or their objdump were not found (scripts/install-deps.sh)")
endif()

# The DLLs a Windows program may import (lower case; a trailing * matches any end).
set(VELTRIM_WINDOWS_SYSTEM_DLLS
    kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ws2_32.dll ntdll.dll
    msvcrt.dll ucrtbase.dll api-ms-win-crt-*)

function(veltrim_add_windows_program name)
  cmake_parse_arguments(WIN "" "" "SOURCES;ARCH;INCLUDE_DIRECTORIES;DEFINITIONS;LIBRARIES" ${ARGN})
  if(NOT WIN_SOURCES)
    message(FATAL_ERROR "veltrim_add_windows_program(${name}): no SOURCES")
  endif()
  if(NOT WIN_ARCH)
    set(WIN_ARCH x86_64)
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  separate_arguments(build_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS_${build_type}}")
  set(compile_flags)
  foreach(dir IN LISTS WIN_INCLUDE_DIRECTORIES)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND compile_flags -I${dir})
  endforeach()
  foreach(definition IN LISTS WIN_DEFINITIONS)
    list(APPEND compile_flags -D${definition})
  endforeach()
  set(link_libraries)
  foreach(library IN LISTS WIN_LIBRARIES)
    list(APPEND link_libraries -l${library})
  endforeach()

  foreach(arch IN LISTS WIN_ARCH)
    if(arch STREQUAL "x86_64")
      set(target ${name})
      set(bin_dir ${CMAKE_BINARY_DIR}/bin)
    elseif(arch STREQUAL "i686")
      set(target ${name}-i686)
      set(bin_dir ${CMAKE_BINARY_DIR}/bin/i686)
    else()
      message(FATAL_ERROR "veltrim_add_windows_program(${name}): ARCH is x86_64 or i686, not ${arch}")
    endif()
    string(TOUPPER ${arch} arch_key)
    set(compiler ${VELTRIM_MINGW_${arch_key}_CXX})
    set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.windows)
    set(objects)
    foreach(source IN LISTS WIN_SOURCES)
      get_filename_component(source ${source} ABSOLUTE)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
      string(REGEX REPLACE "[/.]" "_" stem "${relative}")
      set(object ${object_dir}/${stem}.obj)
      add_custom_command(
        OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
        COMMAND ${compiler} -std=c++20 ${build_flags} ${VELTRIM_WARNINGS} ${compile_flags}
                -MD -MF ${object}.d -c ${source} -o ${object}
        DEPENDS ${source}
        DEPFILE ${object}.d
        COMMENT "Compiling ${relative} for Windows (${arch})"
        COMMAND_EXPAND_LISTS
        VERBATIM)
      list(APPEND objects ${object})
    endforeach()

    set(program ${bin_dir}/${name}.exe)
    add_custom_command(
      OUTPUT ${program}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${bin_dir}
      COMMAND ${compiler} -static -static-libgcc -static-libstdc++ ${objects} ${link_libraries} -o ${program}
      DEPENDS ${objects}
      COMMENT "Linking the Windows program ${name}.exe (${arch})"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${program})
    set_target_properties(${target} PROPERTIES VELTRIM_WINDOWS_PROGRAM ${program})

    add_test(NAME WindowsProgramImports.${target}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DOBJDUMP=${VELTRIM_MINGW_${arch_key}_OBJDUMP}
                     "-DALLOWED=${VELTRIM_WINDOWS_SYSTEM_DLLS}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckWindowsImports.cmake)
    set_tests_properties(WindowsProgramImports.${target} PROPERTIES LABELS windows)
  endforeach()
endfunction()
