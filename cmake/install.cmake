# `cmake --install build --prefix P` (DESTDIR honoured) lays the program out as it runs
# from the build folder:
#   P/lib/vantor/         the program folder: vantor, libtessel.so (RPATH $ORIGIN), config.xml,
#                         layouts/, language/, skins/, the icons
#   P/bin/vantor          a symlink into the program folder (the program finds its folder
#                         through /proc/self/exe, which names the link's target)
#   P/share/applications/vantor.desktop, P/share/icons/hicolor/...
#   P/<VANTOR_UDEV_RULES_DIR>/70-vantor.rules
set(VANTOR_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
  "Where the udev rules are installed (relative: below the prefix)")
set(VANTOR_INSTALL_PROGRAM_DIR lib/vantor)

install(TARGETS vantor RUNTIME DESTINATION ${VANTOR_INSTALL_PROGRAM_DIR})
install(TARGETS tessel LIBRARY DESTINATION ${VANTOR_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VANTOR_INSTALL_PROGRAM_DIR}
  PATTERN "*.desktop" EXCLUDE)
install(DIRECTORY ${VANTOR_PROGRAM_DIR}/skins DESTINATION ${VANTOR_INSTALL_PROGRAM_DIR})
install(FILES ${VANTOR_PROGRAM_DIR}/Vantor.ico ${VANTOR_PROGRAM_DIR}/Vantor.png
  DESTINATION ${VANTOR_INSTALL_PROGRAM_DIR})

# The link is made once in the build folder and installed as a link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ../${VANTOR_INSTALL_PROGRAM_DIR}/vantor ${CMAKE_BINARY_DIR}/install-links/vantor
  SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/vantor DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/data/vantor.desktop DESTINATION share/applications)
install(DIRECTORY ${VANTOR_ICON_THEME_DIR}/ DESTINATION share/icons)
install(FILES ${VANTOR_UDEV_RULES} DESTINATION ${VANTOR_UDEV_RULES_DIR})

# udev reads rules from /usr/lib/udev/rules.d and /etc/udev/rules.d only.
install(CODE "
  set(rules_dir \"${VANTOR_UDEV_RULES_DIR}\")
  if(NOT IS_ABSOLUTE \"\${rules_dir}\")
    set(rules_dir \"\${CMAKE_INSTALL_PREFIX}/\${rules_dir}\")
  endif()
  if(NOT rules_dir MATCHES \"^/(usr/lib|etc)/udev/rules.d/?$\")
    message(STATUS \"The udev rules went to \${rules_dir}, where udev does not read them: \"
      \"run `make install-udev-rules` (or copy 70-vantor.rules to /etc/udev/rules.d) so that \"
      \"the program may open the keyboard.\")
  endif()
")
