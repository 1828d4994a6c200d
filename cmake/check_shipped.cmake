# Checks a shipped program: no debug sections, no symbol table, and none of
# the libraries that only the file dialogs need among its imports (they are
# loaded when a file dialog first opens).
#   cmake -DFILE=... -DOBJDUMP=... -P check_shipped.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${OBJDUMP} -h -f -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${FILE}")
endif()
string(REGEX MATCHALL "\\.debug_[a-z_]+" debug "${dump}")
if(debug)
  list(REMOVE_DUPLICATES debug)
  message(FATAL_ERROR "${FILE} carries debug sections: ${debug}")
endif()
if(dump MATCHES "HAS_SYMS")
  message(FATAL_ERROR "${FILE} carries a symbol table")
endif()
string(TOLOWER "${dump}" lower)
foreach(library comdlg32.dll winspool.drv compstui.dll)
  if(lower MATCHES "dll name: ${library}")
    message(FATAL_ERROR "${FILE} imports ${library} at start-up")
  endif()
endforeach()
# The check reads what it thinks it reads: the import table is there.
if(NOT lower MATCHES "dll name: kernel32.dll")
  message(FATAL_ERROR "no import table found in ${FILE}")
endif()
