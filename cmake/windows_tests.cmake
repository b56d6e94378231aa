# The Windows suite's CTest list, one list for both places it runs:
#   here, from the native build: the cross-built programs under Wine (LAUNCHER wine);
#   on Windows (MSYS2's MINGW64), from the Windows build itself: the same programs started
#   directly (LAUNCHER empty).
# Every test program and end-to-end script takes the way to start a Windows program from
# LAUNCHER alone: the scripts as --wine=LAUNCHER (empty: directly).
#
# Tests that depend on Wine itself carry the label needs_wine, which a run on Windows leaves
# out (ctest -LE needs_wine): those that use Xvfb or a display of their own, Unix signals or
# Unix tools, /proc or mounts, Wine's frames and fonts, or the DPI runs through run_at_dpi.sh.
#
#   duskmoor_windows_tests(LAUNCHER <wine or ""> WIN_DIR <the Windows build> PYTHON <python3>
#                          TEST_SOURCES <tests/win/*_test.cpp> E2E_SCRIPTS <tests/e2e/test_*.py>)

# Test programs that need Wine as a whole: the window frames Wine draws, and the DPI checks,
# which measure Wine's fonts at each DPI.
set(DUSKMOOR_WINE_PROGRAMS frame_test dpi_test)
# Cases of other test programs that need Wine, as <program>=<gtest filter>: they run as a test
# of their own, <program>.wine_only, and the program's test runs the others. Folder links and
# a second drive letter are made with Wine's Unix tools and its drive table.
set(DUSKMOOR_WINE_CASES "batch_test=BatchTest.SpellingsOfOneFileAreOneName")
# End-to-end scripts that run without Wine: console runs redirected to files, nothing else
# from Unix. The others use a pseudo-terminal as Wine's console, a run with DISPLAY unset,
# Unix signals, /proc, the resource use of wait4, or mounts.
set(DUSKMOOR_DIRECT_SCRIPTS test_names test_mono_console)

function(duskmoor_windows_tests)
  cmake_parse_arguments(T "" "LAUNCHER;WIN_DIR;PYTHON" "TEST_SOURCES;E2E_SCRIPTS" ${ARGN})
  set(env "WINEDEBUG=-all;DUSKMOOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  foreach(src ${T_TEST_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    set(exe ${T_WIN_DIR}/tests/${name}.exe)
    set(labels wine)
    if(name IN_LIST DUSKMOOR_WINE_PROGRAMS)
      list(APPEND labels needs_wine)
    endif()
    set(filter "")
    foreach(entry ${DUSKMOOR_WINE_CASES})
      if(entry MATCHES "^${name}=(.*)$")
        set(filter ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(filter)
      add_test(NAME wine.${name} COMMAND ${T_LAUNCHER} ${exe} --gtest_filter=-${filter}
               WORKING_DIRECTORY ${T_WIN_DIR}/tests)
      add_test(NAME wine.${name}.wine_only COMMAND ${T_LAUNCHER} ${exe} --gtest_filter=${filter}
               WORKING_DIRECTORY ${T_WIN_DIR}/tests)
      set_tests_properties(wine.${name}.wine_only PROPERTIES LABELS "wine;needs_wine"
                           RESOURCE_LOCK wine_desktop ENVIRONMENT "${env}")
    else()
      add_test(NAME wine.${name} COMMAND ${T_LAUNCHER} ${exe} WORKING_DIRECTORY ${T_WIN_DIR}/tests)
    endif()
    # Windows under one Wine desktop share focus and the clipboard: one at a time.
    set_tests_properties(wine.${name} PROPERTIES LABELS "${labels}" RESOURCE_LOCK wine_desktop
                         ENVIRONMENT "${env}")
  endforeach()
  # The DPI checks again at 120, 144 and 192 DPI, each in a Wine prefix and on an X server
  # of its own (the run above is the 96-DPI one).
  foreach(dpi 120 144 192)
    add_test(NAME wine.dpi_test.${dpi}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dpi/run_at_dpi.sh ${dpi}
                     ${CMAKE_BINARY_DIR}/dpi ${T_LAUNCHER} ${T_WIN_DIR}/tests/dpi_test.exe
             WORKING_DIRECTORY ${T_WIN_DIR}/tests)
    set_tests_properties(wine.dpi_test.${dpi} PROPERTIES LABELS "wine;needs_wine"
                         ENVIRONMENT "${env}")
  endforeach()
  foreach(py ${T_E2E_SCRIPTS})
    get_filename_component(name ${py} NAME_WE)
    add_test(NAME e2e.${name} COMMAND ${T_PYTHON} ${py} --exe ${T_WIN_DIR}/bin/duskmoor.exe
             --wine=${T_LAUNCHER} --work ${CMAKE_BINARY_DIR}/e2e/${name})
    set(labels e2e)
    if(NOT name IN_LIST DUSKMOOR_DIRECT_SCRIPTS)
      list(APPEND labels needs_wine)
    endif()
    set_tests_properties(e2e.${name} PROPERTIES LABELS "${labels}" RESOURCE_LOCK wine_desktop
                         SKIP_RETURN_CODE 77 ENVIRONMENT "WINEDEBUG=-all")
  endforeach()
endfunction()
