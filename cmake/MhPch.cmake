# Precompiled headers: the standard, Qt and test headers that most translation units of
# a target include are parsed once per tree instead of once per file. The floors of one
# library share one precompiled header (built by its lowest floor); each test program has
# its own, since its flags differ from the libraries'. Only outside headers go in: a
# change to one of ours must not rebuild a whole library.
option(MH_PCH "Precompile the common outside headers of each library and test program" ON)

set(MH_PCH_STD <algorithm> <atomic> <cmath> <cstdint> <cstdlib> <cstring> <functional> <limits>
               <memory> <mutex> <string> <type_traits> <utility> <vector>)
set(MH_PCH_QT_WIDGETS <QByteArray> <QDir> <QFile> <QFileInfo> <QImage> <QString> <QStringList> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog>
                      <QDialogButtonBox> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu> <QMouseEvent>
                      <QPainter> <QPushButton> <QSlider> <QSpinBox> <QTimer> <QUrl> <QVBoxLayout>
                      <QWidget>)
set(MH_PCH_TEST <gtest/gtest.h>)

# mh_pch_floors(): every floor library reuses its library's precompiled header.
function(mh_pch_floors)
  if(NOT MH_PCH)
    return()
  endif()
  get_property(_all GLOBAL PROPERTY MH_FLOOR_TARGETS)
  foreach(_group zelk vazav app)
    if(_group STREQUAL "app")
      set(_headers ${MH_PCH_STD} ${MH_PCH_QT_WIDGETS})
    else()
      # Most of the engine's sources include no Qt header, and some of them use Qt's
      # keywords (slots, emit) as plain names.
      set(_headers ${MH_PCH_STD})
    endif()
    # The lowest floor builds it, so that no floor waits on one above it.
    set(_first)
    set(_first_level 1000)
    set(_members)
    foreach(_t IN LISTS _all)
      if(_t MATCHES "^${_group}_")
        list(APPEND _members ${_t})
        get_target_property(_folder ${_t} MH_FLOOR_FOLDER)
        if(MH_FLOOR_LEVEL_${_folder} LESS _first_level)
          set(_first ${_t})
          set(_first_level ${MH_FLOOR_LEVEL_${_folder}})
        endif()
      endif()
    endforeach()
    if(NOT _first)
      continue()
    endif()
    target_precompile_headers(${_first} PRIVATE ${_headers})
    foreach(_t IN LISTS _members)
      if(NOT _t STREQUAL _first)
        target_precompile_headers(${_t} REUSE_FROM ${_first})
      endif()
    endforeach()
  endforeach()
endfunction()
