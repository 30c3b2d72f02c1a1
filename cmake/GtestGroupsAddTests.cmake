# Run by CTest through the include file of divoze_gtest_groups (GtestGroups.cmake): lists a
# GoogleTest program's cases and writes the add_test calls of its groups into tests_file.

# A group counts as skipped only when it passed with every case skipped; CTest lets a skip
# expression win over a failure, so it must match nothing that a failing run prints.
# Written as CMake source into the list, which is read without this file.
set(divoze_all_skipped [=["\\[  PASSED  \\] 0 tests\\.\r?\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\r?\n(\\[  SKIPPED \\] [^\r\n]*\r?\n)*$"]=])

set(divoze_screen_suites "^(EditorScreen|EffectEditorWindow)$")

function(divoze_gtest_list_groups exe emulator workdir tests_file per_process)
  execute_process(COMMAND ${emulator} ${exe} --gtest_list_tests
    WORKING_DIRECTORY ${workdir} TIMEOUT 120
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not list the tests of ${exe} (${result}):\n${listing}")
  endif()

  # "Suite." lines, each followed by "  Case" lines; parameters follow a "#".
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^  +([^ ]+)$")
      if(suite)
        list(APPEND cases_${suite} ${CMAKE_MATCH_1})
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
    else()
      set(suite)  # the banner of gtest_main
    endif()
  endforeach()

  set(command "")
  foreach(word IN LISTS emulator ITEMS ${exe})
    string(APPEND command " [==[${word}]==]")
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    # A share suite runs once, with its share (divoze_share_test), not here without it.
    if(suite MATCHES "OnAShare(/|$)")
      continue()
    endif()
    list(LENGTH cases_${suite} count)
    if(per_process LESS 1 OR count LESS_EQUAL per_process)
      set(parts 1)
    else()
      math(EXPR parts "(${count} + ${per_process} - 1) / ${per_process}")
    endif()
    # Cases dealt round the parts, so that neighbours (often alike in cost) spread out.
    foreach(part RANGE 1 ${parts})
      set(filter_${part})
      set(size_${part} 0)
    endforeach()
    set(index 0)
    foreach(case IN LISTS cases_${suite})
      math(EXPR part "${index} % ${parts} + 1")
      math(EXPR index "${index} + 1")
      list(APPEND filter_${part} ${suite}.${case})
      math(EXPR size_${part} "${size_${part}} + 1")
    endforeach()
    foreach(part RANGE 1 ${parts})
      if(per_process EQUAL 1)
        set(name ${filter_${part}})
        set(filter ${filter_${part}})
      elseif(parts EQUAL 1)
        set(name ${suite})
        set(filter "${suite}.*")
      else()
        set(name "${suite} (${part}/${parts})")
        string(REPLACE ";" ":" filter "${filter_${part}}")
      endif()
      # The usual allowance of 300 s for the first case, and time for each further one. Until
      # CTest has measured them, the larger groups start first (COST), for a shorter tail.
      math(EXPR timeout "300 + 60 * (${size_${part}} - 1)")
      # Suites that read the X screen or send real input run alone: any other test's window on
      # the shared display would cover or catch what they look at.
      set(serial "")
      if(suite MATCHES "${divoze_screen_suites}")
        set(serial " RUN_SERIAL TRUE")
      endif()
      string(APPEND script
        "add_test([==[${name}]==]${command} [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
        " TIMEOUT ${timeout} COST ${size_${part}}${serial} SKIP_REGULAR_EXPRESSION ${divoze_all_skipped})\n")
    endforeach()
  endforeach()
  file(WRITE ${tests_file} "${script}")
endfunction()
