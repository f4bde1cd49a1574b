# LUMORA_SOURCE_DATE_EPOCH: the newest time (seconds since 1970, UTC) that anything the build
# packs may carry, so that the same commit packs the same bytes whenever it is built:
# SOURCE_DATE_EPOCH from the environment when set, else the time of the source tree's last
# commit, else 1980-01-01 (the earliest time a ZIP entry holds).
# A new commit re-runs the configuration (through git's log of HEAD), so the time follows it.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(LUMORA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(LUMORA_SOURCE_DATE_EPOCH "")
  find_program(LUMORA_GIT git)
  if(LUMORA_GIT)
    execute_process(COMMAND ${LUMORA_GIT} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE LUMORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${LUMORA_GIT} -C ${CMAKE_SOURCE_DIR} rev-parse --git-path logs/HEAD
      OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(head_log)
      cmake_path(ABSOLUTE_PATH head_log BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
      if(EXISTS ${head_log})
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
      endif()
    endif()
  endif()
  if(NOT LUMORA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(LUMORA_SOURCE_DATE_EPOCH 315532800)
  endif()
endif()
# Rewritten only when the time changes: what packs with it depends on this file.
set(LUMORA_SOURCE_DATE_FILE ${CMAKE_BINARY_DIR}/source_date_epoch.txt)
file(CONFIGURE OUTPUT ${LUMORA_SOURCE_DATE_FILE} CONTENT "${LUMORA_SOURCE_DATE_EPOCH}\n")
