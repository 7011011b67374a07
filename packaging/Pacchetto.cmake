# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installing Velbora and building its Debian package.
#
# Linux: the executable in bin/, the templates in share/velbora/Report, a desktop entry and
# the icon in the places desktops look for them. The program finds the templates there
# through a path relative to its executable, so the install prefix (or a package unpacked
# anywhere) does not matter. Windows: everything in the install folder, as the program
# folder has always been laid out. Qt's own Italian texts are built into the executable.

include(GNUInstallDirs)

if(WIN32)
  set(VELBORA_INSTALL_BINDIR ".")
  set(VELBORA_INSTALL_MODELLI ".")
else()
  set(VELBORA_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}")
  set(VELBORA_INSTALL_MODELLI "${CMAKE_INSTALL_DATADIR}/velbora")
endif()
file(RELATIVE_PATH VELBORA_MODELLI_RELATIVI "/prefix/${VELBORA_INSTALL_BINDIR}" "/prefix/${VELBORA_INSTALL_MODELLI}")
if(VELBORA_MODELLI_RELATIVI STREQUAL "")
  set(VELBORA_MODELLI_RELATIVI ".")
endif()
target_compile_definitions(velbora PRIVATE VELBORA_MODELLI_INSTALLATI="${VELBORA_MODELLI_RELATIVI}")

# The program's icon: drawn as SVG, with PNGs in the sizes desktops ask for
# (resources/icons/disegna.sh renders them again after a change to the drawing).
set(VELBORA_LATI_ICONA 16 22 24 32 48 64 128 256)
set(VELBORA_ICONE_PNG "")
foreach(lato ${VELBORA_LATI_ICONA})
  list(APPEND VELBORA_ICONE_PNG "${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/velbora-${lato}.png")
endforeach()
qt_add_resources(velbora "velbora_icone"
  PREFIX "/icone"
  BASE "${CMAKE_CURRENT_SOURCE_DIR}/resources/icons"
  FILES ${VELBORA_ICONE_PNG})

# The support tool travels with the program: reading a user's table files needs no build.
install(TARGETS velbora velbora-tabella RUNTIME DESTINATION "${VELBORA_INSTALL_BINDIR}")
if(TARGET velbora-rete)
  # A folder of its own below lib/velbora: no other program's loader looks there.
  install(TARGETS velbora-rete LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/velbora/moduli")
endif()
install(FILES ${VELBORA_TEMPLATES} DESTINATION "${VELBORA_INSTALL_MODELLI}/Report")

if(UNIX AND NOT APPLE)
  install(FILES packaging/velbora.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES resources/icons/velbora.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  foreach(lato ${VELBORA_LATI_ICONA})
    install(FILES "resources/icons/velbora-${lato}.png"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lato}x${lato}/apps"
      RENAME velbora.png)
  endforeach()

  # What Debian expects beside a program: the licence in its machine-readable form, the
  # changelog and a manual page per command, compressed as Debian does (no name, no time).
  # Made when configuring, so that installing needs nothing built but the programs.
  include(packaging/Changelog.cmake)
  find_program(VELBORA_GZIP gzip REQUIRED)
  set(VELBORA_DOC "${CMAKE_CURRENT_BINARY_DIR}/pacchetto")
  file(MAKE_DIRECTORY "${VELBORA_DOC}")
  velbora_changelog("${VELBORA_DOC}/changelog")
  configure_file(packaging/velbora.1 "${VELBORA_DOC}/velbora.1" COPYONLY)
  configure_file(packaging/velbora-tabella.1 "${VELBORA_DOC}/velbora-tabella.1" COPYONLY)
  foreach(doc changelog velbora.1 velbora-tabella.1)
    execute_process(COMMAND "${VELBORA_GZIP}" -9nf "${doc}" WORKING_DIRECTORY "${VELBORA_DOC}"
      RESULT_VARIABLE esito)
    if(NOT esito EQUAL 0)
      message(FATAL_ERROR "gzip ${doc}: ${esito}")
    endif()
  endforeach()
  install(FILES packaging/copyright "${VELBORA_DOC}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/velbora")
  install(FILES packaging/velbora.lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
    RENAME velbora)
  install(FILES "${VELBORA_DOC}/velbora.1.gz" "${VELBORA_DOC}/velbora-tabella.1.gz"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

set(CPACK_PACKAGE_NAME velbora)
set(CPACK_PACKAGE_VENDOR "Velbora")
set(CPACK_PACKAGE_CONTACT "Velbora <velbora@velbora.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fatturazione per la piccola impresa italiana")
# Wrapped as Debian shows it: the summary, then lines of at most 72 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Velbora compone con una procedura guidata, conserva, stampa ed esporta"
  "(PDF, RTF, testo, HTML, CSV) le fatture di una piccola impresa italiana,"
  "con la numerazione annuale. Tiene i registri dei clienti e degli"
  "articoli, prepara i riepiloghi annuali, scrive la fattura elettronica"
  "(FatturaPA) e invia le fatture per e-mail in PDF. Tutti i testi del"
  "programma sono in italiano.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velbora")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velbora.example/")
# The libraries the executable links (Qt, ...) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Those it opens when first used (libzip, libxml2) are not among them: they are named here,
# as their packages declare them for programs linked with them.
if(VELBORA_LIBRERIE_AL_PRIMO_USO)
  find_program(VELBORA_DPKG_QUERY dpkg-query)
  set(VELBORA_DIPENDENZE "")
  foreach(libreria "${VELBORA_LIBZIP_FILE}" "${LIBXML2_LIBRARY}")
    get_filename_component(reale "${libreria}" REALPATH)
    set(dipendenza "")
    if(VELBORA_DPKG_QUERY)
      execute_process(COMMAND "${VELBORA_DPKG_QUERY}" -S "${reale}" OUTPUT_VARIABLE proprietario
        RESULT_VARIABLE esito ERROR_QUIET)
      if(esito EQUAL 0 AND proprietario MATCHES "^([^:, ]+)")
        set(pacchetto "${CMAKE_MATCH_1}")
        set(dipendenza "${pacchetto}")
        execute_process(COMMAND "${VELBORA_DPKG_QUERY}" --control-show "${pacchetto}" shlibs
          OUTPUT_VARIABLE shlibs RESULT_VARIABLE esito ERROR_QUIET)
        # "libzip 4 libzip4 (>= 1.7.3)": the library, its version, the dependency.
        if(esito EQUAL 0 AND shlibs MATCHES "^[^ \n]+ [^ \n]+ ([^\n]+)")
          set(dipendenza "${CMAKE_MATCH_1}")
        endif()
      endif()
    endif()
    if(dipendenza)
      list(APPEND VELBORA_DIPENDENZE "${dipendenza}")
    else()
      message(WARNING "No Debian package found for ${reale}: the package will not name it")
    endif()
  endforeach()
  list(JOIN VELBORA_DIPENDENZE ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The folders as Debian lays them out, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
