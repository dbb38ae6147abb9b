# Runs the frame writer into a folder of its own under OUT (several runs of the suite at once
# each have theirs) and checks that every file in FILES equals the one shipped in SHIPPED.
string(RANDOM LENGTH 12 run)
set(folder "${OUT}/${run}")
file(REMOVE_RECURSE "${folder}")
execute_process(COMMAND "${WRITER}" "${folder}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${folder}")
  message(FATAL_ERROR "the frame writer failed: ${result}")
endif()
foreach(file IN LISTS FILES)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${folder}/${file}" "${SHIPPED}/${file}"
                  RESULT_VARIABLE differs)
  if(differs)
    file(REMOVE_RECURSE "${folder}")
    message(FATAL_ERROR "${file} differs from what the writer makes now; run the target make_default_frames")
  endif()
endforeach()
file(REMOVE_RECURSE "${folder}")
