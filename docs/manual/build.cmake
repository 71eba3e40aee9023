# Builds the operator's manual: renders the windows with the screenshot tool and copies the
# pictures the manual shows beside it. A picture the text names but the tool no longer makes
# stops the build, so the manual can never show a stale or missing window.
#   cmake -DSHOTS_TOOL=... -DSOURCE=readme.htm -DOUT=<folder> -P build.cmake
set(shots ${OUT}/manual-shots)
file(REMOVE_RECURSE ${shots} ${OUT}/readme-images)
file(MAKE_DIRECTORY ${shots} ${OUT}/readme-images)
file(READ ${SOURCE} html)
string(REGEX MATCHALL "readme-images/[A-Za-z0-9_-]+\\.png" used "${html}")
list(REMOVE_DUPLICATES used)
# Only the windows the manual shows: rendering all of them takes twice as long.
set(names "")
foreach(img IN LISTS used)
  get_filename_component(name ${img} NAME_WE)
  string(APPEND names "${name},")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${SHOTS_TOOL} ${shots} ${names}
  RESULT_VARIABLE rc OUTPUT_QUIET TIMEOUT 900)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshot tool failed: ${rc}")
endif()
foreach(img IN LISTS used)
  get_filename_component(name ${img} NAME)
  if(NOT EXISTS ${shots}/${name})
    message(FATAL_ERROR "the manual shows ${name}, which the screenshot tool does not render")
  endif()
  file(COPY ${shots}/${name} DESTINATION ${OUT}/readme-images)
endforeach()
file(REMOVE_RECURSE ${shots})
file(COPY ${SOURCE} DESTINATION ${OUT})
