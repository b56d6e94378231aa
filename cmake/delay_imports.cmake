# Delay-loaded imports for MinGW: a DLL named here is loaded at the first call into it, not
# when the program starts, so that a run which never calls it (a console run never opens a
# dialog or a window) does not pay for loading it. The import library of each is made at
# configure time from the toolchain's own (its symbol list) with dlltool.
#
#   duskmoor_delay_imports(OUT comctl32 comdlg32 ...)
# sets OUT to the libraries to link: the delay-load libraries and the delay-load helper, or
# the plain import libraries when the tools are missing.
function(duskmoor_delay_imports out)
  get_filename_component(bin ${CMAKE_CXX_COMPILER} DIRECTORY)
  string(REGEX REPLACE "-g\\+\\+(-posix)?$" "" prefix ${CMAKE_CXX_COMPILER})
  find_program(DUSKMOOR_DLLTOOL NAMES ${prefix}-dlltool dlltool HINTS ${bin})
  find_program(DUSKMOOR_NM NAMES ${prefix}-nm nm HINTS ${bin})
  set(libs "")
  foreach(dll ${ARGN})
    find_library(import_${dll} NAMES lib${dll}.a)
    set(delay ${CMAKE_BINARY_DIR}/delay/lib${dll}_delay.a)
    if(NOT DUSKMOOR_DLLTOOL OR NOT DUSKMOOR_NM OR NOT import_${dll})
      list(APPEND libs ${dll})
      continue()
    endif()
    if(NOT EXISTS ${delay})
      execute_process(COMMAND ${DUSKMOOR_NM} -g ${import_${dll}} OUTPUT_VARIABLE symbols ERROR_QUIET)
      string(REGEX MATCHALL "I __imp_[A-Za-z0-9_@?$]+" names "${symbols}")
      list(TRANSFORM names REPLACE "^I __imp_" "")
      list(REMOVE_DUPLICATES names)
      list(JOIN names "\n" exports)
      file(WRITE ${CMAKE_BINARY_DIR}/delay/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
      execute_process(COMMAND ${DUSKMOOR_DLLTOOL} --input-def ${CMAKE_BINARY_DIR}/delay/${dll}.def
                              --output-delaylib ${delay} --dllname ${dll}.dll)
    endif()
    if(EXISTS ${delay})
      list(APPEND libs ${delay})
    else()
      list(APPEND libs ${dll})
    endif()
  endforeach()
  list(APPEND libs delayimp)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
