# How tests are added: one function per kind of test, so that every test runs the same way.
# Every test runs headless (QT_QPA_PLATFORM=offscreen, the scripted platform services do the
# rest) and, under the sanitizers, passes over the font caches that fontconfig and cairo keep
# until the process ends.
set(TAVI_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/render/lsan.supp")

# tavi_add_gtest(<target> SOURCES <file>... [LIBRARIES <library>...] [OWN_MAIN])
# A GoogleTest program; ctest runs each of its test cases under the case's own name.
# OWN_MAIN: the program has its own main (for one that starts a QGuiApplication first).
function(tavi_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  endif()
  # The environment (a list) is set on the discovered tests by a script ctest reads after the
  # list of tests: gtest_discover_tests's own PROPERTIES would split the list, keeping only
  # its first variable.
  gtest_discover_tests(${name})
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_script}
       "if(${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
       "                       [==[${TAVI_TEST_ENVIRONMENT}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# tavi_add_qtest(<target> SOURCES <file>... [LIBRARIES <library>...] [TIMEOUT <seconds>])
# A Qt Test program of windows, one ctest test named <target> (time limit 300 s by default).
function(tavi_add_qtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SOURCES;LIBRARIES")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TAVI_TEST_ENVIRONMENT}"
                                          TIMEOUT ${arg_TIMEOUT})
endfunction()

# tavi_add_command_test(<name> COMMAND <command> <argument>...)
# A test that runs a command line (a program of the project, a shell line).
function(tavi_add_command_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND")
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TAVI_TEST_ENVIRONMENT}")
endfunction()
