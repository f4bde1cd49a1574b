# zlib: Debian's libz-mingw-w64-dev, linked statically.
set(triple ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
find_library(LUMORA_ZLIB NAMES libz.a z PATHS /usr/${triple}/lib NO_DEFAULT_PATH REQUIRED)
add_library(zlib_static STATIC IMPORTED GLOBAL)
set_target_properties(zlib_static PROPERTIES
  IMPORTED_LOCATION ${LUMORA_ZLIB}
  INTERFACE_INCLUDE_DIRECTORIES /usr/${triple}/include)

# minizip: the unzip interface from the contrib folder of Debian's zlib source package,
# unpacked by tools/fetch-minizip.sh into the dependency cache.
set(LUMORA_MINIZIP_VERSION 1.2.13)
set(minizip_src ${LUMORA_DEPS_DIR}/zlib-${LUMORA_MINIZIP_VERSION}/contrib/minizip)
if(NOT EXISTS ${minizip_src}/unzip.c)
  message(FATAL_ERROR "minizip ${LUMORA_MINIZIP_VERSION} sources are missing in ${minizip_src}: run tools/setup.sh")
endif()
add_library(minizip STATIC ${minizip_src}/unzip.c ${minizip_src}/ioapi.c ${minizip_src}/iowin32.c)
target_include_directories(minizip SYSTEM PUBLIC ${minizip_src})
target_link_libraries(minizip PUBLIC zlib_static)
# Third-party code: its own warnings are not ours to fix.
target_compile_options(minizip PRIVATE -w)
# It reads an entry's data a buffer at a time, a system call each: as much as the
# extraction writes at once (runtime/files/zip_extract.cpp) instead of 16 KiB.
target_compile_definitions(minizip PRIVATE UNZ_BUFSIZE=262144)

# minizip's own sample extractor, the yardstick of the extraction benchmark.
add_executable(miniunz EXCLUDE_FROM_ALL ${minizip_src}/miniunz.c)
target_link_libraries(miniunz PRIVATE minizip)
target_compile_options(miniunz PRIVATE -w)

# GoogleTest from the sources Debian's googletest package installs, built for the cross target.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
