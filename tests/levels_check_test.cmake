# The level check must refuse what goes up a level and let the rest through; a check that
# quietly passes everything would look the same as a clean tree.
#   cmake -DCHECK=<check_levels.cmake> -DWORK=<scratch folder> -P levels_check_test.cmake
# Each run works in a folder of its own under WORK: several runs of the suite may go at once.
string(RANDOM LENGTH 12 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/system/up.cpp"
  "#include \"system/file_util.h\"\n\n#include \"frame/frame_load.h\"\n")
# Each room of the bottom levels sees only the rooms below it.
file(WRITE "${WORK}/src/system/ini.cpp" "#include \"textdata/profile.h\"\n")
file(WRITE "${WORK}/src/textdata/image.cpp" "#include \"pixels/work_image.h\"\n")
file(WRITE "${WORK}/src/pixels/colour.cpp" "#include \"colour/colour_profile.h\"\n")
file(WRITE "${WORK}/src/colour/jpeg.cpp" "#include \"imagefiles/jpeg_codec.h\"\n")
file(WRITE "${WORK}/src/imagefiles/faces.cpp" "#include \"type/font_faces.h\"\n")
file(WRITE "${WORK}/src/type/frame.cpp" "#include \"document/frame_file.h\"\n")
file(WRITE "${WORK}/src/type/fine.cpp"
  "#include \"system/host.h\"\n#include \"textdata/utf8.h\"\n#include \"pixels/work_image.h\"\n"
  "#include \"colour/colour_profile.h\"\n#include \"imagefiles/jpeg_codec.h\"\n")
file(WRITE "${WORK}/src/captions/qt.h" "#pragma once\n#  include <QtCore/QString>\n")
file(WRITE "${WORK}/src/pipeline/relative.cpp" "#include \"../frame/frame_load.h\"\n")
file(WRITE "${WORK}/src/cli/other_front_end.cpp" "#include \"gui/main_window.h\"\n")
# The pixel and caption steps never see the window's state.
file(WRITE "${WORK}/src/pipeline/window.cpp" "#include \"app/main_window_state.h\"\n")
file(WRITE "${WORK}/src/captions/session.h" "#pragma once\n#include \"app/session.h\"\n")
# Nor does the making of an output.
file(WRITE "${WORK}/src/output/window.cpp" "#include \"app/dialog_values.h\"\n")
file(WRITE "${WORK}/src/frame/fine.cpp"
  "#include <vector>\n#include \"captions/caption_draw.h\"\n#include \"photo/compose.h\"\n")
file(WRITE "${WORK}/src/gui/fine.cpp" "#include <QWidget>\n#include \"batch/batch_driver.h\"\n")

execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${WORK}/src" "-DSTAMP=${WORK}/stamp" -P "${CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0 OR EXISTS "${WORK}/stamp")
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${output}")
endif()
foreach(expected
    "src/system/up.cpp:3: #include \"frame/frame_load.h\": frame/ is a higher level than system/"
    "src/system/ini.cpp:1: #include \"textdata/profile.h\": textdata/ is a higher level than system/"
    "src/textdata/image.cpp:1: #include \"pixels/work_image.h\": pixels/ is a higher level than textdata/"
    "src/pixels/colour.cpp:1: #include \"colour/colour_profile.h\": colour/ is a higher level than pixels/"
    "src/colour/jpeg.cpp:1: #include \"imagefiles/jpeg_codec.h\": imagefiles/ is a higher level than colour/"
    "src/imagefiles/faces.cpp:1: #include \"type/font_faces.h\": type/ is a higher level than imagefiles/"
    "src/type/frame.cpp:1: #include \"document/frame_file.h\": document/ is a higher level than type/"
    "src/captions/qt.h:2: #  include <QtCore/QString>: Qt belongs in gui/ only"
    "src/pipeline/relative.cpp:1: #include \"../frame/frame_load.h\""
    "src/cli/other_front_end.cpp:1: #include \"gui/main_window.h\""
    "src/pipeline/window.cpp:1: #include \"app/main_window_state.h\": app/ is a higher level than pipeline/"
    "src/captions/session.h:2: #include \"app/session.h\": app/ is a higher level than captions/"
    "src/output/window.cpp:1: #include \"app/dialog_values.h\": app/ is a higher level than output/"
    "13 problem(s)")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}\n${output}")
  endif()
endforeach()
if(output MATCHES "fine\\.cpp")
  message(FATAL_ERROR "the check refused a right include:\n${output}")
endif()

file(REMOVE_RECURSE "${WORK}/src/system" "${WORK}/src/textdata" "${WORK}/src/pixels"
  "${WORK}/src/colour" "${WORK}/src/imagefiles" "${WORK}/src/type/frame.cpp" "${WORK}/src/captions"
  "${WORK}/src/pipeline" "${WORK}/src/output" "${WORK}/src/cli")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${WORK}/src" "-DSTAMP=${WORK}/stamp" -P "${CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/stamp")
  message(FATAL_ERROR "the check refused a clean tree:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK}")
