# What a desktop needs of the program: the executable, its menu entry, its icon in
# the hicolor theme and the document type, all from resources/desktop.
#   cmake --install <build> [--prefix <prefix>]
# The document type takes effect once the prefix's MIME database is rebuilt; an
# install straight into a prefix (no DESTDIR) rebuilds it when update-mime-database
# is at hand, a staged install leaves that to the package's own scripts.
include(GNUInstallDirs)

set(_mh_desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
set(_mh_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS mistheron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web view module, where the installed program looks for it (app/web/CMakeLists.txt).
install(TARGETS mistheron_web LIBRARY DESTINATION ${MH_WEB_MODULE_DIR})
install(FILES ${_mh_desktop}/mistheron.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_mh_desktop}/mistheron.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_mh_desktop}/mistheron.svg DESTINATION ${_mh_icons}/scalable/apps)
foreach(_size 48 128 256)
  install(FILES ${_mh_desktop}/mistheron-${_size}.png
          DESTINATION ${_mh_icons}/${_size}x${_size}/apps RENAME mistheron.png)
endforeach()

find_program(MH_UPDATE_MIME_DATABASE update-mime-database)
if(MH_UPDATE_MIME_DATABASE)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND \"${MH_UPDATE_MIME_DATABASE}\"
                              \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\"
                      RESULT_VARIABLE _mh_mime_status OUTPUT_QUIET ERROR_QUIET)
      if(NOT _mh_mime_status EQUAL 0)
        message(WARNING \"update-mime-database failed; the .qvp type is installed but not yet known\")
      endif()
    endif()")
endif()
