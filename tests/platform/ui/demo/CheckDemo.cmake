# Runs the demo program with one backend and checks what it reports about the controls
# after its injected input and the screen colours it sampled.
# cmake -DPROGRAM=... -DBACKEND=headless|sdl -DPNG=... -P CheckDemo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunDemo.cmake)
run_demo(out --dialog)
# The click on the button, the check box and the radio button, the text typed into the
# child's edit, and the name typed into the modal dialog before its OK button was clicked.
expect_in("${out}" "booked=1 insured=1 air=1 destination=rome dialog=ok:ann lee")
# The classic look: grey button face, white edit, the active caption's blue.
expect_in("${out}" "button-face=D4D0C8 edit-inside=FFFFFF caption=0A246A")
