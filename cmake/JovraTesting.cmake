# jovra_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; QApplication comes from jovra_test_main, windows run offscreen.
function(jovra_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE jovra_options jovra_test_main ${ARG_LIBS}
        GTest::gtest GTest::gmock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        ENVIRONMENT_MODIFICATION "JOVRA_STAGE_DIR=set:${JOVRA_STAGE_DIR}")
endfunction()
