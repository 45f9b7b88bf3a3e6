# The browser build's tests: the headless tools compiled to WebAssembly run under node (the
# cross-compiling emulator scripts/build-web.sh sets), reading the real files through node.
foreach(tool strikeline-script strikeline-sim)
    if(TARGET ${tool})
        target_link_options(${tool} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    endif()
endforeach()

# Every session script under flows/ is one test, as in the native build.
file(GLOB_RECURSE SL_FLOW_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/flows/*.play)
foreach(script ${SL_FLOW_SCRIPTS})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/flows ${script})
    add_test(NAME web-flow/${rel}
             COMMAND strikeline-script --quiet --content ${STRIKELINE_CONTENT_DIR} ${script})
    set_tests_properties(web-flow/${rel} PROPERTIES LABELS web TIMEOUT 600)
endforeach()

# The page in headless Chromium at a phone's size, by touch (tests/web/page-test.mjs); its
# screenshots are left in the build tree.
if(TARGET strikeline-web)
    add_test(NAME web-page/phone
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/run-page-test.sh ${CMAKE_BINARY_DIR}/page
                     ${CMAKE_BINARY_DIR}/page-shots)
    set_tests_properties(web-page/phone PROPERTIES LABELS web TIMEOUT 600 RUN_SERIAL ON
                         SKIP_RETURN_CODE 77)
endif()
