# Flags every library and executable of the project links through `sebestoy_flags`.
add_library(sebestoy_flags INTERFACE)
target_compile_options(sebestoy_flags INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(sebestoy_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_FOREACH
  SEBESTOY_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  SEBESTOY_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  SEBESTOY_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  SEBESTOY_BUILD_NUMBER=${SEBESTOY_BUILD_NUMBER})
if(SEBESTOY_WERROR)
  target_compile_options(sebestoy_flags INTERFACE -Werror)
  # GCC 12 at -O3 reports false -Wrestrict overlaps inside std::string (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(sebestoy_flags INTERFACE -Wno-error=restrict)
  endif()
endif()
if(SEBESTOY_SANITIZE)
  target_compile_options(sebestoy_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(sebestoy_flags INTERFACE -fsanitize=address,undefined)
endif()

# sebestoy_library(NAME SOURCES... LIBS ...): one library target per source folder.
function(sebestoy_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC OFF)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC sebestoy_flags ${ARG_LIBS})
endfunction()
