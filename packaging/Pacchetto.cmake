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
install(FILES ${VELBORA_TEMPLATES} DESTINATION "${VELBORA_INSTALL_MODELLI}/Report")

if(UNIX AND NOT APPLE)
  install(FILES packaging/velbora.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES resources/icons/velbora.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  foreach(lato ${VELBORA_LATI_ICONA})
    install(FILES "resources/icons/velbora-${lato}.png"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lato}x${lato}/apps"
      RENAME velbora.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME velbora)
set(CPACK_PACKAGE_VENDOR "Velbora")
set(CPACK_PACKAGE_CONTACT "Velbora <velbora@velbora.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fatturazione per la piccola impresa")
set(CPACK_PACKAGE_DESCRIPTION
  "Velbora compone, conserva, stampa ed esporta le fatture di una piccola impresa italiana, tiene i registri dei clienti e degli articoli, prepara i riepiloghi annuali e invia le fatture per e-mail in PDF.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velbora")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velbora.example/")
# The libraries the executable links (Qt, libzip, ...) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
