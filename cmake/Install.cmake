# What `cmake --install` puts where (GNU install directories): the programs into bin, the help
# pages and the font aliases into share/tavi-encoder, where the installed program finds them
# relative to itself (platform/ProgramData.h). The menu entry, icons (data/) and manual pages
# (man/) are installed by their folders.
include(GNUInstallDirs)
install(TARGETS tavi-encode tavi-decode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET TaviEncoder)
  install(TARGETS TaviEncoder RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tavi-encoder/help
          FILES_MATCHING PATTERN "*.htm" PATTERN "*.css")
  install(FILES ${PROJECT_SOURCE_DIR}/app/fonts.conf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tavi-encoder)
  # The way from the installed executables to that data folder ("../share/tavi-encoder").
  file(RELATIVE_PATH tavi_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_DATADIR}/tavi-encoder)
  target_compile_definitions(tavi_platform PRIVATE TAVI_DATA_FROM_BIN="${tavi_data_from_bin}")
endif()
