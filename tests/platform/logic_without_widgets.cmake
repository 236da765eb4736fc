# Run by CTest: compiles small sources with the command that compiles
# tarvoni_logic (taken from the build's compile_commands.json). A source
# that includes a header of Qt Widgets, under whatever name, must stop at the
# library's guard; one that includes a Qt Core header must compile, so that
# the stops are the guard's and not a broken command's.
#   cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -P logic_without_widgets.cmake
file(READ "${COMPILE_COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(command "")
foreach(i RANGE ${last})
  string(JSON entry GET "${json}" ${i} command)
  if(entry MATCHES "CMakeFiles/tarvoni_logic\\.dir/")
    set(command "${entry}")
    string(JSON directory GET "${json}" ${i} directory)
    break()
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no compile command of tarvoni_logic in ${COMPILE_COMMANDS}")
endif()

# The command without its object and source.
separate_arguments(args UNIX_COMMAND "${command}")
foreach(option -o -c)
  list(FIND args ${option} at)
  if(at LESS 0)
    message(FATAL_ERROR "no ${option} in: ${command}")
  endif()
  list(REMOVE_AT args ${at})
  list(REMOVE_AT args ${at})
endforeach()

set(temp "$ENV{TMPDIR}")
if(NOT temp)
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(probe "${temp}/tarvoni-logic-probe-${tag}.cpp")
set(failures "")
foreach(header QtWidgets/QMessageBox QtWidgets/qmessagebox.h QtWidgets/QPushButton QtWidgets/QWidget
               QtWidgets/qtwidgetsglobal.h QtWidgets/qtwidgetsversion.h QtCore/QString)
  file(WRITE "${probe}" "#include <${header}>\nint probe() { return 0; }\n")
  execute_process(COMMAND ${args} -fsyntax-only "${probe}" WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
  if(header MATCHES "^QtWidgets/")
    if(rc EQUAL 0 OR NOT errors MATCHES "in tarvoni_logic: it needs no widget")
      string(APPEND failures "<${header}> was not refused (exit ${rc}):\n${errors}\n")
    endif()
  elseif(NOT rc EQUAL 0)
    string(APPEND failures "<${header}> did not compile (exit ${rc}):\n${errors}\n")
  endif()
endforeach()
file(REMOVE "${probe}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
