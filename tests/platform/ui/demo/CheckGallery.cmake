# Runs the control gallery with one backend (headless, or sdl under xvfb-run) and checks its
# exit code, what the controls hold after its injected input, and that it saved a PNG.
# cmake -DPROGRAM=... -DBACKEND=headless|sdl -DPNG=... -P CheckGallery.cmake
set(ENV{TRAVEL_UI_BACKEND} ${BACKEND})
file(REMOVE ${PNG})
set(command ${PROGRAM} --screenshot ${PNG})
if(BACKEND STREQUAL "sdl")
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message("SKIPPED: xvfb-run is not installed (tools/deps installs it)")
    return()
  endif()
  set(ENV{SDL_RENDER_DRIVER} software)
  set(command ${XVFB_RUN} -a -s "-screen 0 1024x768x24" ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 40)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ui-gallery (${BACKEND}) ended with ${rc}")
endif()
# The combo box's third item picked with the keys, the second tab, the track bar at 2 stepped
# back one page by a click left of its thumb and on two steps by the arrow key, the third list item ticked beside the first, the tree node expanded, the up-down
# one step up from 3, and the line typed at the end of the memo.
foreach(expected "combo=广州 page=1 track=3 ticked=101 expanded=1 updown=4" "memo=day one|")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "ui-gallery (${BACKEND}): expected \"${expected}\"")
  endif()
endforeach()
file(READ ${PNG} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "ui-gallery (${BACKEND}): ${PNG} is not a PNG")
endif()
