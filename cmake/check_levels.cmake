cmake_minimum_required(VERSION 3.25)

# Refuses an include that goes up a level, and Qt anywhere but in gui/.
#   cmake -DSOURCE_DIR=<src folder> [-DSTAMP=<file touched when all is well>] -P check_levels.cmake
# The build runs this on every change to a source file: the level libraries catch a wrong
# call only at link time, and not at all for code in headers.

# From the bottom up; each core level may include only itself and the levels before it.
# Keep in step with the libraries in src/CMakeLists.txt and the table in src/README.md.
set(core_levels system textdata pixels colour imagefiles type document captions pipeline output app
  photo frame batch)
# The front ends sit on the whole core and never include one another.
set(front_ends cli gui)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_levels.cmake needs -DSOURCE_DIR=<src folder>")
endif()
get_filename_component(project_dir "${SOURCE_DIR}" DIRECTORY)
list(LENGTH core_levels front_end_rank)
list(JOIN core_levels ", " level_order)
set(failures "")

# The rank of a folder in the order of levels, or -1 when it is no level.
function(level_rank folder out)
  list(FIND core_levels "${folder}" rank)
  if(rank EQUAL -1 AND "${folder}" IN_LIST front_ends)
    set(rank ${front_end_rank})
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Why `included`, written between `delimiter` and its match, may not appear in a file of
# `level`; empty when it may.
function(include_problem level delimiter included out)
  set(problem "")
  string(REGEX MATCH "^([^/]*)/" has_folder "${included}")
  set(target_level "${CMAKE_MATCH_1}")
  if(included MATCHES "^Q")
    if(NOT level STREQUAL "gui")
      set(problem "Qt belongs in gui/ only, ${level}/ builds without it")
    endif()
  elseif(level STREQUAL "gui" AND included MATCHES "^ui_[a-z_]+\\.h$")
    # the forms uic generates from gui/*.ui
  elseif(delimiter STREQUAL "\"" AND (NOT has_folder OR included MATCHES "(^|/)\\.\\.?/"))
    set(problem "write a project include from src/, starting with its level folder")
  elseif(has_folder)
    level_rank("${level}" rank)
    level_rank("${target_level}" target_rank)
    if(target_rank EQUAL -1)
      if(delimiter STREQUAL "\"")
        set(problem "${target_level}/ is no level")
      endif()
    elseif(rank EQUAL front_end_rank)
      if(target_rank EQUAL front_end_rank AND NOT target_level STREQUAL level)
        set(problem "the front ends never include one another")
      endif()
    elseif(target_rank GREATER rank)
      set(problem "${target_level}/ is a higher level than ${level}/")
    endif()
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# The line numbers need every line, empty ones too, so the text is split by hand; the
# characters that mean something in a CMake list are masked first.
function(report_lines file level)
  file(READ "${file}" text)
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  file(RELATIVE_PATH shown "${project_dir}" "${file}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      include_problem("${level}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" problem)
      if(problem)
        string(STRIP "${line}" line)
        string(REPLACE "<lb>" "[" line "${line}")
        string(REPLACE "<rb>" "]" line "${line}")
        string(REPLACE "<sc>" "\\;" line "${line}")
        string(REPLACE "<bs>" "\\" line "${line}")
        list(APPEND failures "${shown}:${number}: ${line}: ${problem}")
      endif()
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
foreach(file IN LISTS sources)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  string(REGEX MATCH "^[^/]*" level "${relative}")
  level_rank("${level}" rank)
  if(rank EQUAL -1 OR NOT relative MATCHES "/")
    file(RELATIVE_PATH shown "${project_dir}" "${file}")
    list(APPEND failures "${shown}: not in a level folder")
    continue()
  endif()
  # Most files are fine: look for line numbers only in a file with a suspect include.
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(suspect FALSE)
  foreach(line IN LISTS includes)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      include_problem("${level}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" problem)
      if(problem)
        set(suspect TRUE)
        break()
      endif()
    endif()
  endforeach()
  if(suspect)
    report_lines("${file}" "${level}")
  endif()
endforeach()

if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n" text)
  message("${text}")
  message(FATAL_ERROR "${count} problem(s) with the source levels. From the bottom: "
    "${level_order}, then cli and gui (which never include each other). Each level includes "
    "only itself and the levels before it, and only gui/ sees Qt: see src/README.md.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
