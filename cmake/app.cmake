# The desktop window: the GTK 3 + WebKitGTK shell, the program's entry and
# the files carried inside the executable. The binary lands at
# ${CMAKE_BINARY_DIR}/tarnwick.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARNWICK_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)

# Build-time generator that turns the page and the icon into C++ sources.
add_executable(tarnwick_embed_asset ${CMAKE_SOURCE_DIR}/cmake/embed_asset.cpp)
target_link_libraries(tarnwick_embed_asset PRIVATE ZLIB::ZLIB)

set(tarnwick_generated_dir ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${tarnwick_generated_dir}/page_asset.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${tarnwick_generated_dir}
  COMMAND tarnwick_embed_asset deflate ${CMAKE_SOURCE_DIR}/dist/index.html page
          ${tarnwick_generated_dir}/page_asset.cpp
  DEPENDS tarnwick_embed_asset ${CMAKE_SOURCE_DIR}/dist/index.html
  COMMENT "Deflating dist/index.html into the executable"
  VERBATIM)
add_custom_command(
  OUTPUT ${tarnwick_generated_dir}/icon_asset.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${tarnwick_generated_dir}
  COMMAND tarnwick_embed_asset png-rgba ${CMAKE_SOURCE_DIR}/icons/32x32.png window_icon
          ${tarnwick_generated_dir}/icon_asset.cpp
  DEPENDS tarnwick_embed_asset ${CMAKE_SOURCE_DIR}/icons/32x32.png
  COMMENT "Embedding the 32x32 window icon"
  VERBATIM)

add_library(tarnwick_shell STATIC ${CMAKE_SOURCE_DIR}/src/shell/web_shell_gtk.cpp)
target_include_directories(tarnwick_shell PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tarnwick_shell PUBLIC tarnwick_shell_bridge PRIVATE PkgConfig::TARNWICK_GTK ZLIB::ZLIB)

# Everything of the program but its entry and the web view's extras, shared
# by the shipped executable and the window tests' one.
add_library(tarnwick_app STATIC
  ${CMAKE_SOURCE_DIR}/src/main/app_context.cpp
  ${tarnwick_generated_dir}/page_asset.cpp
  ${tarnwick_generated_dir}/icon_asset.cpp)
target_link_libraries(tarnwick_app PUBLIC tarnwick_shell tarnwick_core)

add_executable(tarnwick
  ${CMAKE_SOURCE_DIR}/src/main/main.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/view_extras_none.cpp)
target_link_libraries(tarnwick PRIVATE tarnwick_app PkgConfig::TARNWICK_GTK)
set_target_properties(tarnwick PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The program with the window tests' probe (TARNWICK_TEST_PROBE_DIR), which
# runs scripts that it finds in a folder: only for tests, never installed.
if(TARNWICK_TEST_PROBE)
  add_executable(tarnwick_probed
    ${CMAKE_SOURCE_DIR}/src/main/main.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/test_probe_gtk.cpp)
  target_link_libraries(tarnwick_probed PRIVATE tarnwick_app PkgConfig::TARNWICK_GTK)
  set_target_properties(tarnwick_probed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# Installation: the binary, the desktop entry and the icons in the hicolor theme.
include(GNUInstallDirs)
# The desktop entry's comment is the package's description from project().
set(TARNWICK_APP_ID org.tarnwick.Tarnwick)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${TARNWICK_APP_ID}.desktop.in
               ${tarnwick_generated_dir}/${TARNWICK_APP_ID}.desktop @ONLY)
install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${tarnwick_generated_dir}/${TARNWICK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TARNWICK_APP_ID}.png)
endforeach()
