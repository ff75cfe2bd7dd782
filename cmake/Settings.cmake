# Shared settings every target links: warnings and Qt switches.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(Threads REQUIRED)

add_library(rrz_settings INTERFACE)
option(RRZ_WERROR "Treat warnings as errors" ON)
target_compile_options(rrz_settings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(RRZ_WERROR)
  target_compile_options(rrz_settings INTERFACE -Werror)
endif()
target_compile_definitions(rrz_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_CONTEXTLESS_CONNECT
  QT_USE_QSTRINGBUILDER)
target_compile_features(rrz_settings INTERFACE cxx_std_20)

# Start-up is mostly the dynamic loader binding our libraries' symbols: calls
# and vtable slots inside a library bind to it at link time, and libraries a
# target names but never uses are not loaded.
target_link_options(rrz_settings INTERFACE
  $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,-Bsymbolic-functions>
  -Wl,-O1 -Wl,--as-needed)

# A shared library that reaches a layer it does not link fails here, not at run time.
function(rrz_no_undefined name)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# rrz_include_root(TARGET NAME DIR): DIR becomes includable as "NAME/..." and
# nothing else beside it does, for code whose folder sits at the project root.
function(rrz_include_root target name dir)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# rrz_library(NAME DIR) : a shared library of every .cpp below DIR.
function(rrz_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC rrz_settings)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  rrz_no_undefined(${name})
endfunction()

# RRZ_SANITIZE=address (with undefined behaviour) or thread: a build for scripts/test --sanitize.
set(RRZ_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
if(RRZ_SANITIZE STREQUAL "address")
  set(rrz_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(RRZ_SANITIZE STREQUAL "thread")
  set(rrz_san -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(rrz_san)
  target_compile_options(rrz_settings INTERFACE ${rrz_san})
  target_link_options(rrz_settings INTERFACE ${rrz_san})
endif()

# Automoc reruns only for the headers it saw last time, so a new Q_OBJECT header
# picked up by a re-glob would link without its moc. When a target's sources
# change, its autogen stamp goes, and the next build runs moc over all of them.
function(rrz_moc_follows_sources dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      get_target_property(srcs ${t} SOURCES)
      get_target_property(bin ${t} BINARY_DIR)
      set(list_file ${CMAKE_BINARY_DIR}/autogen-sources/${t}.txt)
      set(old "")
      if(EXISTS ${list_file})
        file(READ ${list_file} old)
      endif()
      if(NOT old STREQUAL "${srcs}")
        file(WRITE ${list_file} "${srcs}")
        file(REMOVE ${bin}/${t}_autogen/timestamp)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subdirs)
    rrz_moc_follows_sources(${s})
  endforeach()
endfunction()
