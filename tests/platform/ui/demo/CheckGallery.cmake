# Runs the control gallery with one backend and checks what the controls hold after its
# injected input.
# cmake -DPROGRAM=... -DBACKEND=headless|sdl -DPNG=... -P CheckGallery.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunDemo.cmake)
run_demo(out)
# The combo box's third item picked with the keys, the second tab, the track bar at 2 stepped
# back one page by a click left of its thumb and on two steps by the arrow key, the third
# list item ticked beside the first, the tree node expanded, the up-down one step up from 3,
# and the line typed at the end of the memo.
expect_in("${out}" "combo=广州 page=1 track=3 ticked=101 expanded=1 updown=4")
expect_in("${out}" "memo=day one|")
