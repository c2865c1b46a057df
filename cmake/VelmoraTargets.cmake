# Warnings shared by every target of ours; CI turns them into errors.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
endfunction()

# A GoogleTest executable of core tests, registered with CTest case by case.
function(velmora_add_core_test name)
  add_executable(${name} ${ARGN})
  velmora_warnings(${name})
  target_link_libraries(${name} PRIVATE velmora_core GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    VELMORA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# A QtTest executable of GUI tests, run under the offscreen platform.
function(velmora_add_gui_test name)
  add_executable(${name} ${ARGN})
  velmora_warnings(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE velmora_gui Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    VELMORA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
