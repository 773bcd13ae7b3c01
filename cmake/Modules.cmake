# bd_library(<name> DIRS <folders under src/> DEPS <libs>): a static library gathered by glob, so
# that new files need no list edits.
function(bd_library name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs)
  foreach(d ${L_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# Seconds one test may run before CTest stops it, by label; a hung test must not use up the CI's time.
# The reliability label plays and kills whole games (an hour of autoplay under the sanitizers).
set(BD_TEST_TIMEOUT_DEFAULT 120)
set(BD_TEST_TIMEOUT_reliability 3000)
set(BD_TEST_TIMEOUT_idle 900)

# bd_test(<name> LABEL <label> DIRS <folders under tests/> LIBS <libs>): one GoogleTest binary.
function(bd_test name)
  cmake_parse_arguments(T "" "LABEL" "DIRS;LIBS" ${ARGN})
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE BD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             BD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(timeout ${BD_TEST_TIMEOUT_DEFAULT})
  if(DEFINED BD_TEST_TIMEOUT_${T_LABEL})
    set(timeout ${BD_TEST_TIMEOUT_${T_LABEL}})
  endif()
  # NO_PRETTY_VALUES: a parameterised test is named by its name generator (or its index), never by
  # the bytes of its parameter, so names stay short and the same from build to build.
  gtest_discover_tests(test_${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${T_LABEL} TIMEOUT ${timeout} ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
