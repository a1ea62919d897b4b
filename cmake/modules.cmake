# The include root of the engine layer: a folder holding only a link to src/platform, so
# that engine code (and everything that links only engine libraries) can include
# "platform/..." and nothing of the game.
set(ROBOCITY_ENGINE_INCLUDE ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${ROBOCITY_ENGINE_INCLUDE})
if(NOT EXISTS ${ROBOCITY_ENGINE_INCLUDE}/platform)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/platform ${ROBOCITY_ENGINE_INCLUDE}/platform SYMBOLIC)
endif()

# One static library per module of src/: every .cpp under the module's folders.
# Folders are globbed so adding a file needs no edit here; a module without any
# source yet is an interface library, so the modules that name it still build.
# ENGINE modules export only the engine's include root; the others export src/.
# Sources under a desktop/ subfolder need SDL2 and OpenGL: they go to rc_desktop
# (src/CMakeLists.txt), built only where those are found.
function(robocity_module name)
  cmake_parse_arguments(M "ENGINE" "" "DIRS;DEPS" ${ARGN})
  if(M_ENGINE)
    set(root ${ROBOCITY_ENGINE_INCLUDE})
  else()
    set(root ${PROJECT_SOURCE_DIR}/src)
  endif()
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/desktop/")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(rc_${name} STATIC ${sources})
    target_include_directories(rc_${name} PUBLIC ${root})
    target_link_libraries(rc_${name} PUBLIC ${M_DEPS})
  else()
    add_library(rc_${name} INTERFACE)
    target_include_directories(rc_${name} INTERFACE ${root})
    target_link_libraries(rc_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One GoogleTest binary per module: every .cpp under the given test folders.
function(robocity_tests name)
  cmake_parse_arguments(T "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ROBOCITY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# GCC 12 at -O2 and above reports -Wrestrict inside libstdc++'s char_traits.h (a memcpy of
# "9223372036854775810 or more bytes") for ordinary std::string concatenation such as
# "B" + std::to_string(i): GCC bug 105329, a false positive fixed in GCC 13. The files where it
# arises are named one by one (relative to the calling folder) and nothing else loses the
# warning, so the release build has no warnings and can be built with -Werror.
function(robocity_gcc12_restrict_false_positive)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
