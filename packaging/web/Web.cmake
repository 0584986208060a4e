# The program in a web page: Qt's WebAssembly finaliser writes pinnuvo.js,
# pinnuvo.wasm and qtloader.js; scripts/web.sh puts them in the page's folder
# beside index.html, the icons and the licences.
#
# Modal windows run a nested event loop, which in a page needs the stack to be
# put aside while the browser handles events (asyncify); asyncify's code is
# kept small with -Os. Qt's static platform plugin is linked in as its
# CMake files would on any other platform.
foreach(target pinnuvo bench_text_window)
    if(TARGET ${target})
        target_link_options(${target} PRIVATE -sASYNCIFY -Os)
    endif()
endforeach()
