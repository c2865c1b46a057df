# Warnings shared by every target of ours; CI turns them into errors.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
# GCC 12 at -O3 takes `"text" + std::string(...)` for an overlapping copy
# (-Wrestrict, GCC bug 105651, fixed in 12.3): a Release build would warn on
# every such concatenation.
set(velmora_gcc12_false_positives
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,12.3>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>>:-Wno-restrict>)
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${velmora_gcc12_false_positives}
                                           $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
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
