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
target_link_libraries(tarnwick_shell PUBLIC nlohmann_json::nlohmann_json PRIVATE PkgConfig::TARNWICK_GTK ZLIB::ZLIB)

add_executable(tarnwick
  ${CMAKE_SOURCE_DIR}/src/main/main.cpp
  ${CMAKE_SOURCE_DIR}/src/main/app_context.cpp
  ${tarnwick_generated_dir}/page_asset.cpp
  ${tarnwick_generated_dir}/icon_asset.cpp)
# main/package_version.h, configured from the project's version.
target_include_directories(tarnwick PRIVATE ${tarnwick_generated_dir})
target_link_libraries(tarnwick PRIVATE tarnwick_shell tarnwick_core)
set_target_properties(tarnwick PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Installation: the binary, the desktop entry and the icons in the hicolor theme.
include(GNUInstallDirs)
set(TARNWICK_APP_ID org.tarnwick.Tarnwick)
install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TARNWICK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TARNWICK_APP_ID}.png)
endforeach()
