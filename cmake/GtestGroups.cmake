# divoze_gtest_groups(target): registers a GoogleTest program's cases with CTest in groups,
# one process per group, listed when CTest runs (the program runs under Wine, so not at
# build time). A group is a test suite, cut into parts of at most DIVOZE_TESTS_PER_PROCESS
# cases; 1 gives one process per case, named Suite.Case as GoogleTest names it.
# A group fails when any of its cases fails; GoogleTest's output names the failing cases.
set(DIVOZE_TESTS_PER_PROCESS 12 CACHE STRING "Most test cases run in one test process (1: one process per case)")

set(divoze_gtest_groups_script ${CMAKE_CURRENT_LIST_DIR}/GtestGroupsAddTests.cmake)

function(divoze_gtest_groups target)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  # Listed again whenever the program or this file is newer than the list.
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${tests_file}\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include(\"${divoze_gtest_groups_script}\")
    divoze_gtest_list_groups(
      [==[$<TARGET_FILE:${target}>]==] [==[${emulator}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      [==[${tests_file}]==] ${DIVOZE_TESTS_PER_PROCESS})
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake)
endfunction()
