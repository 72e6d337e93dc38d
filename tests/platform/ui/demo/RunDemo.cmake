# Runs a demo program with one backend (headless, or sdl under xvfb-run) and its
# arguments, checks its exit code and that it saved a PNG, and returns what it printed.
# Expects PROGRAM, BACKEND and PNG; run_demo(<out> <args>...) returns early from the
# calling script with "SKIPPED:" when xvfb-run is missing.
macro(run_demo out)
  set(ENV{TRAVEL_UI_BACKEND} ${BACKEND})
  file(REMOVE ${PNG})
  set(command ${PROGRAM} ${ARGN} --screenshot ${PNG})
  if(BACKEND STREQUAL "sdl")
    find_program(XVFB_RUN xvfb-run)
    if(NOT XVFB_RUN)
      message("SKIPPED: xvfb-run is not installed (tools/deps installs it)")
      return()
    endif()
    # The software renderer and window surface, so that the run does not depend on the
    # virtual server's GL (a GL driver SDL loads is unloaded at the end with memory it still
    # holds, which the sanitizers' leak check can no longer tell from ours).
    set(ENV{SDL_RENDER_DRIVER} software)
    set(ENV{SDL_FRAMEBUFFER_ACCELERATION} 0)
    set(command ${XVFB_RUN} -a -s "-screen 0 1024x768x24" ${command})
  endif()
  get_filename_component(demo_name ${PROGRAM} NAME)
  execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE ${out} ERROR_VARIABLE err TIMEOUT 40)
  message("${${out}}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${demo_name} (${BACKEND}) ended with ${rc}")
  endif()
  if(NOT EXISTS ${PNG})
    message(FATAL_ERROR "${demo_name} (${BACKEND}) saved no screenshot")
  endif()
  file(READ ${PNG} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${demo_name} (${BACKEND}): ${PNG} is not a PNG")
  endif()
endmacro()

# Fails unless the text holds the expected piece.
function(expect_in text expected)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${BACKEND}: expected \"${expected}\"")
  endif()
endfunction()
