# Read by CTest (through the include file velkaro_test writes for each test
# executable): registers the executable's GoogleTest suites as CTest tests.
# Each long suite (VELKARO_LONG_SUITES) is a test of its own, named
# <folder>/<suite>; the other suites of the executable run together in one
# process, the test <folder>/OtherSuites. Run one of those alone with the
# executable itself: tests/test_seq --gtest_filter='SeqBars.*'.
#
# Processes per suite instead of per case, and the short suites together:
# starting GTK and the sanitizers' runtime costs about a second of an
# executable's start on two cores, more than most suites take, while the
# shared test main still gives every case a fresh configuration directory.
# The suites are listed anew whenever the executable is newer than the
# saved list, so a new test file or case needs no registration.

# The suites that run longest under the sanitizers (more than about four
# seconds each on two cores), longest first. CTest starts them first, in
# this order, and the other suites of each executable among the first, so
# that the short tests fill the cores around them instead of one long test
# running alone at the end. A build that has run the suite before has
# CTest's own measured costs.
set(VELKARO_LONG_SUITES
  seq/MessageLines/SeqCrowdedCellKeys seq/LifeLineCells/SeqCrowdedCellKeys stm/StmRandomScripts
  seq/SeparatorLines/SeqCrowdedCellKeys seq/Separators/SeqCrowdedCellKeys
  seq/FrameLines/SeqCrowdedCellKeys seq/Messages/SeqCrowdedCellKeys
  seq/SeparatorTexts/SeqCrowdedCellKeys seq/SeqRandomScripts seq/HeadTexts/SeqCrowdedCellKeys
  stm/Composites/StmCrowdedCellKeys stm/Transitions/StmCrowdedCellKeys
  seq/Fragments/SeqCrowdedCellKeys seq/MessageKinds/SeqCrowdedCellKeys
  model/ModelWorkspaceUndoScript seq/GeneratedDiagrams seq/LifeHeads/SeqCrowdedCellKeys
  app/MainWindowCommandLine cls/ClsModesRandom cls/ClsCrowdedCellKeys seq/doc/SeqWorkspaceUndoScript
  cls/route/ClsRouterSearch cls/doc/ClsWorkspaceRandom seq/SeqCrowdedCellWork
  seq/AlikeMessagesInOneCell app/MainWindowTest seq/doc/SeqVocabulary seq/SeqCellVHMode
  cls/doc/ClsWorkspaceKeptWork model/CoveringIndex ctrl/RandomScripts seq/SeqBlockEdits
  model/ModelElement cls/route/ClsSegmentLayouterLines cls/route/ClsRouterGraph app/FileDialogEnter
  view/PngWriter cls/doc/ClsWorkspacePaste seq/CrowdedCells seq/ExportInBands seq/SeqPaste
  app/Ways/OpenDocumentTest seq/SeqBlocks view/ExportingCnavasTest stm/StmEditor
  stm/StmCrowdedLines view/ViewKeySetting model/LargeDocuments seq/doc/SeqWorkspaceLayout)
# The cost of <folder>/OtherSuites: among the longest.
set(VELKARO_OTHER_SUITES_COST 990)
# The tests whose processes hold the display's turn to pop up menus
# (PopupTurn, tests/view/widgets_for_test.h): the state-machine editor's
# kit holds it for as long as it lives, the bars of the sequence editor and
# the context menu's tests while they pop up theirs. One of them at a time
# can go on, the others waiting for the turn on one X server: CTest runs
# them one at a time (RESOURCE_LOCK) and gives the other cores the other
# tests meanwhile, instead of starting one to wait idle for the turn.
set(VELKARO_POPUP_TESTS_REGEX "^(stm/[^/]+(/StmCrowdedCellKeys)?|seq/OtherSuites|view/OtherSuites)$")

# One CTest test running the cases of the executable that filter selects;
# CTest starts those of a higher cost first.
macro(velkaro_add_suites_test name filter cost)
  add_test("${name}" "${ARG_EXECUTABLE}" "--gtest_filter=${filter}")
  # The test main exits with 77 when a case was skipped and none failed.
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    ENVIRONMENT "${ARG_ENVIRONMENT}"
    TIMEOUT "${ARG_TIMEOUT}"
    SKIP_RETURN_CODE 77)
  if(NOT "${cost}" STREQUAL "0")
    set_tests_properties("${name}" PROPERTIES COST ${cost})
  endif()
  if("${name}" MATCHES "${VELKARO_POPUP_TESTS_REGEX}")
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK popup_turn)
  endif()
endmacro()

# velkaro_add_test_suites(FOLDER <folder> EXECUTABLE <path> WORKING_DIRECTORY <dir>
#                         LIST_FILE <path> TIMEOUT <seconds> CMAKE <path of cmake>
#                         ENVIRONMENT <VAR=value>...)
function(velkaro_add_test_suites)
  cmake_parse_arguments(ARG "" "FOLDER;EXECUTABLE;WORKING_DIRECTORY;LIST_FILE;TIMEOUT;CMAKE" "ENVIRONMENT" ${ARGN})
  if(NOT EXISTS "${ARG_EXECUTABLE}")
    # A test that cannot start, so that a missing build fails the run.
    add_test("${ARG_FOLDER}/NOT_BUILT" "${ARG_EXECUTABLE}")
    return()
  endif()

  if(NOT EXISTS "${ARG_LIST_FILE}" OR NOT "${ARG_LIST_FILE}" IS_NEWER_THAN "${ARG_EXECUTABLE}")
    file(REMOVE "${ARG_LIST_FILE}")
    # Listing starts no GTK and runs no test; it gets the tests' environment
    # so that a sanitizer finding at start-up shows here too.
    execute_process(
      COMMAND "${ARG_CMAKE}" -E env ${ARG_ENVIRONMENT} "${ARG_EXECUTABLE}" --gtest_list_tests
      WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
      OUTPUT_VARIABLE listing
      ERROR_VARIABLE errors
      RESULT_VARIABLE result
      TIMEOUT 120)
    if(NOT result EQUAL 0)
      # Listing again as a test shows why it failed, and fails the run.
      add_test("${ARG_FOLDER}/LISTING_FAILED" "${ARG_EXECUTABLE}" --gtest_list_tests)
      set_tests_properties("${ARG_FOLDER}/LISTING_FAILED" PROPERTIES
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}" ENVIRONMENT "${ARG_ENVIRONMENT}")
      return()
    endif()
    # A suite line starts in the first column ("Suite." or "Prefix/Suite.",
    # perhaps followed by "# TypeParam = ..."); its cases are indented.
    string(REGEX MATCHALL "(^|\n)[^ \n]+" heads "${listing}")
    set(suites)
    foreach(head IN LISTS heads)
      string(STRIP "${head}" head)
      string(REGEX REPLACE "\\.$" "" suite "${head}")
      list(APPEND suites "${suite}")
    endforeach()
    list(REMOVE_DUPLICATES suites)
    file(WRITE "${ARG_LIST_FILE}" "set(suites [==[${suites}]==])\n")
  endif()

  include("${ARG_LIST_FILE}")
  # The long suites each in a process of their own; the others of the
  # executable together in one (their names in the negative filter of the
  # long ones, so a new suite joins them).
  set(long_filter)
  set(short_count 0)
  foreach(suite IN LISTS suites)
    set(name "${ARG_FOLDER}/${suite}")
    # CTest reads this file without the project's policies: no IN_LIST.
    list(FIND VELKARO_LONG_SUITES "${name}" long)
    if(long GREATER -1)
      math(EXPR cost "1000 - ${long}")
      velkaro_add_suites_test("${name}" "${suite}.*" ${cost})
      string(APPEND long_filter ":${suite}.*")
    else()
      math(EXPR short_count "${short_count} + 1")
    endif()
  endforeach()
  if(short_count GREATER 0)
    if(long_filter)
      string(SUBSTRING "${long_filter}" 1 -1 long_filter)
      set(filter "-${long_filter}")
    else()
      set(filter "*")
    endif()
    velkaro_add_suites_test("${ARG_FOLDER}/OtherSuites" "${filter}" ${VELKARO_OTHER_SUITES_COST})
  endif()
endfunction()
