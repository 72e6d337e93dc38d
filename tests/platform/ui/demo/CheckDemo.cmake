# Runs the demo program with one backend (headless, or sdl under xvfb-run) and checks its
# exit code, what it reports about the controls after its injected input, the screen colours
# it sampled, and that the screenshot is a PNG.
# cmake -DPROGRAM=... -DBACKEND=headless|sdl -DPNG=... -P CheckDemo.cmake
set(ENV{TRAVEL_UI_BACKEND} ${BACKEND})
file(REMOVE ${PNG})
set(command ${PROGRAM} --dialog --screenshot ${PNG})
if(BACKEND STREQUAL "sdl")
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message("SKIPPED: xvfb-run is not installed (tools/deps installs it)")
    return()
  endif()
  # The software renderer, so that the run does not depend on the virtual server's GL.
  set(ENV{SDL_RENDER_DRIVER} software)
  set(command ${XVFB_RUN} -a -s "-screen 0 1024x768x24" ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 40)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ui-demo (${BACKEND}) ended with ${rc}")
endif()
# The click on the button, the check box and the radio button, the text typed into the
# child's edit, and the name typed into the modal dialog before its OK button was clicked.
set(expected "booked=1 insured=1 air=1 destination=rome dialog=ok:ann lee")
string(FIND "${out}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "ui-demo (${BACKEND}): expected \"${expected}\"")
endif()
# The classic look: grey button face, white edit, the active caption's blue.
set(colours "button-face=D4D0C8 edit-inside=FFFFFF caption=0A246A")
string(FIND "${out}" "${colours}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "ui-demo (${BACKEND}): expected screen colours \"${colours}\"")
endif()
if(NOT EXISTS ${PNG})
  message(FATAL_ERROR "ui-demo (${BACKEND}) saved no screenshot")
endif()
file(READ ${PNG} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "ui-demo (${BACKEND}): ${PNG} is not a PNG")
endif()
