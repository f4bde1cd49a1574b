# Every Windows test program runs under Wine through tools/wine-run, which gives it a
# pristine copy of the build's Wine prefix and a virtual display of its own.
set(LUMORA_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMORA_WINE_RUN})

# lumora_add_gtest(name SOURCES ... LIBS ...): a GoogleTest program run under Wine.
function(lumora_add_gtest name)
  cmake_parse_arguments(arg "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE OFF)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT}
    ENVIRONMENT "LUMORA_BUILD_DIR=${CMAKE_BINARY_DIR};LUMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# lumora_add_script_test(name script.py [args...]): a test driven from the Linux side
# (xdotool, screenshots, the registry read through wine reg), see tests/bench/.
function(lumora_add_script_test name script)
  add_test(NAME ${name}
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "LUMORA_BUILD_DIR=${CMAKE_BINARY_DIR};LUMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR};PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/bench")
endfunction()
