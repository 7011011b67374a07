# SPDX-License-Identifier: GPL-3.0-or-later
#
# The package's changelog in Debian's format, written at configure time (a new commit
# configures again, see Versione.cmake): one entry per commit since the version was set,
# numbered as the version counts them, newest first, each with the commit's subject. Without
# git, one entry for the version of the build.
#   velbora_changelog(OUT_FILE)

function(_velbora_a_capo testo risultato)
  # Debian wants the lines of an entry within 80 columns: "  * " then 76.
  string(REGEX REPLACE "[ \t]+" " " testo "${testo}")
  string(STRIP "${testo}" testo)
  string(REPLACE " " ";" parole "${testo}")
  set(righe "")
  set(riga "")
  foreach(p IN LISTS parole)
    string(LENGTH "${riga} ${p}" n)
    if(riga STREQUAL "")
      set(riga "${p}")
    elseif(n GREATER 76)
      string(APPEND righe "${riga}\n    ")
      set(riga "${p}")
    else()
      string(APPEND riga " ${p}")
    endif()
  endforeach()
  set(${risultato} "${righe}${riga}" PARENT_SCOPE)
endfunction()

# "Tue, 5 Dec 2026 ..." as Debian writes it: the day of the month in two digits.
function(_velbora_data data risultato)
  string(REGEX REPLACE "^([A-Za-z]+), ([0-9]) " "\\1, 0\\2 " data "${data}")
  set(${risultato} "${data}" PARENT_SCOPE)
endfunction()

function(velbora_changelog uscita)
  set(firma " -- il gruppo Velbora <velbora@velbora.example>")
  set(testo "")
  if(VELBORA_GIT_BASE AND NOT VELBORA_VERSIONE)
    execute_process(COMMAND "${VELBORA_GIT_PROGRAMMA}" -C "${VELBORA_RADICE}" log --topo-order
        "--format=%aD%x1f%s" HEAD --not "${VELBORA_GIT_BASE}^@"
      OUTPUT_VARIABLE registro RESULT_VARIABLE esito ERROR_QUIET)
    if(NOT esito EQUAL 0)
      set(registro "")
    endif()
  endif()
  if(registro)
    string(ASCII 29 riparo)
    string(ASCII 31 separatore)
    # Semicolons are list separators to CMake: kept aside while the lines are split.
    string(REPLACE ";" "${riparo}" registro "${registro}")
    string(REGEX REPLACE "\n$" "" registro "${registro}")
    string(REPLACE "\n" ";" righe "${registro}")
    list(LENGTH righe quante)
    math(EXPR numero "${quante} - 1")
    foreach(r IN LISTS righe)
      string(FIND "${r}" "${separatore}" sep)
      string(SUBSTRING "${r}" 0 ${sep} data)
      math(EXPR inizio "${sep} + 1")
      string(SUBSTRING "${r}" ${inizio} -1 oggetto)
      _velbora_a_capo("${oggetto}" oggetto)
      string(REPLACE "${riparo}" ";" oggetto "${oggetto}")
      _velbora_data("${data}" data)
      string(APPEND testo "velbora (${VELBORA_VERSIONE_BASE}.${numero}) unstable; urgency=medium\n\n"
                          "  * ${oggetto}\n\n${firma}  ${data}\n\n")
      math(EXPR numero "${numero} - 1")
    endforeach()
  else()
    string(TIMESTAMP data "%a, %d %b %Y %H:%M:%S +0000" UTC)
    string(APPEND testo "velbora (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
                        "  * Velbora ${PROJECT_VERSION}.\n\n${firma}  ${data}\n\n")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" testo "${testo}")
  file(WRITE "${uscita}" "${testo}")
endfunction()
