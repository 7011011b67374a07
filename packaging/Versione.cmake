# SPDX-License-Identifier: GPL-3.0-or-later
#
# The version of a build, from one place: VERSIONE holds the version the program is named by
# ("2.2"); the third number counts the commits made since that file last changed, so a build
# of a newer commit has a higher version and its package replaces the one installed before.
# Without git (a source tarball) the third number is 0, or the whole version is given with
# -DVELBORA_VERSIONE=2.2.N. Read before project(): sets VELBORA_VERSIONE_BASE and
# VELBORA_VERSIONE, and VELBORA_GIT_BASE (the commit that set the version) when git answers.

set(VELBORA_VERSIONE "" CACHE STRING "The whole version (2.2.N) when git cannot count the commits")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../VERSIONE" VELBORA_VERSIONE_BASE LIMIT_COUNT 1
  REGEX "^[0-9]+\\.[0-9]+$")
if(NOT VELBORA_VERSIONE_BASE)
  message(FATAL_ERROR "VERSIONE must hold a version such as 2.2")
endif()
get_filename_component(VELBORA_RADICE "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(VELBORA_GIT_BASE "")
set(_velbora_commit 0)
find_program(VELBORA_GIT_PROGRAMMA git)
if(VELBORA_GIT_PROGRAMMA AND EXISTS "${VELBORA_RADICE}/.git")
  execute_process(COMMAND "${VELBORA_GIT_PROGRAMMA}" -C "${VELBORA_RADICE}" log -1 --format=%H -- VERSIONE
    OUTPUT_VARIABLE _velbora_base OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _velbora_esito ERROR_QUIET)
  if(_velbora_esito EQUAL 0 AND _velbora_base)
    execute_process(COMMAND "${VELBORA_GIT_PROGRAMMA}" -C "${VELBORA_RADICE}" rev-list --count "${_velbora_base}..HEAD"
      OUTPUT_VARIABLE _velbora_conto OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _velbora_esito ERROR_QUIET)
    if(_velbora_esito EQUAL 0 AND _velbora_conto MATCHES "^[0-9]+$")
      set(_velbora_commit ${_velbora_conto})
      set(VELBORA_GIT_BASE "${_velbora_base}")
    endif()
  endif()
  # A new commit or another branch checked out configures again, and so changes the version.
  foreach(_velbora_voce HEAD logs/HEAD packed-refs)
    execute_process(COMMAND "${VELBORA_GIT_PROGRAMMA}" -C "${VELBORA_RADICE}" rev-parse --path-format=absolute
        --git-path ${_velbora_voce}
      OUTPUT_VARIABLE _velbora_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_velbora_file AND EXISTS "${_velbora_file}")
      set_property(DIRECTORY "${VELBORA_RADICE}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_velbora_file}")
    endif()
  endforeach()
  execute_process(COMMAND "${VELBORA_GIT_PROGRAMMA}" -C "${VELBORA_RADICE}" symbolic-ref -q HEAD
    OUTPUT_VARIABLE _velbora_ramo OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_velbora_ramo)
    execute_process(COMMAND "${VELBORA_GIT_PROGRAMMA}" -C "${VELBORA_RADICE}" rev-parse --path-format=absolute
        --git-path "${_velbora_ramo}"
      OUTPUT_VARIABLE _velbora_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_velbora_file AND EXISTS "${_velbora_file}")
      set_property(DIRECTORY "${VELBORA_RADICE}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_velbora_file}")
    endif()
  endif()
endif()
set_property(DIRECTORY "${VELBORA_RADICE}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELBORA_RADICE}/VERSIONE")

if(VELBORA_VERSIONE)
  if(NOT VELBORA_VERSIONE MATCHES "^${VELBORA_VERSIONE_BASE}\\.[0-9]+$")
    message(FATAL_ERROR "VELBORA_VERSIONE=${VELBORA_VERSIONE} does not begin with ${VELBORA_VERSIONE_BASE}.")
  endif()
  set(VELBORA_VERSIONE_COMPLETA "${VELBORA_VERSIONE}")
else()
  set(VELBORA_VERSIONE_COMPLETA "${VELBORA_VERSIONE_BASE}.${_velbora_commit}")
endif()
message(STATUS "Velbora ${VELBORA_VERSIONE_COMPLETA}")
