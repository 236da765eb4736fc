# The widget-free library compiles no header of Qt Widgets. Its include path
# holds no Qt Widgets folder, but the Qt root that Qt Core brings reaches
# every one of them as <QtWidgets/...>. TARVONI_NO_WIDGETS_DIR, searched
# first, holds a stand-in of the same name for each header of Qt Widgets
# that stops the compilation with the header's name; the private headers and
# the module's own header are reached only through these.
get_target_property(_tarvoni_widgets_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
set(TARVONI_NO_WIDGETS_DIR ${CMAKE_BINARY_DIR}/no-widgets)
foreach(_dir IN LISTS _tarvoni_widgets_dirs)
  if(_dir MATCHES "/QtWidgets$" AND IS_DIRECTORY "${_dir}")
    file(GLOB _headers LIST_DIRECTORIES false RELATIVE ${_dir} ${_dir}/*)
    foreach(_header IN LISTS _headers)
      file(CONFIGURE OUTPUT ${TARVONI_NO_WIDGETS_DIR}/QtWidgets/${_header} CONTENT
        "#error \"<QtWidgets/${_header}> in tarvoni_logic: it needs no widget; widget code goes to tarvoni_forms\"\n")
    endforeach()
  endif()
endforeach()
if(NOT EXISTS ${TARVONI_NO_WIDGETS_DIR}/QtWidgets/qtwidgetsglobal.h)
  message(FATAL_ERROR "The headers of Qt Widgets were not found, so tarvoni_logic cannot be kept free of them.")
endif()
