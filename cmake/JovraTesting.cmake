# jovra_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable; QApplication comes from jovra_test_main, the shared helpers from
# jovra_test_support, windows run offscreen.
# LABELS select tests for `ctest -L`; the target tests_<label> builds every test of a label
# (tsan: the suite that scripts/test also runs under ThreadSanitizer).
function(jovra_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE jovra_options jovra_test_options jovra_test_main jovra_test_support
        ${ARG_LIBS} GTest::gtest GTest::gmock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        ENVIRONMENT_MODIFICATION "JOVRA_STAGE_DIR=set:${JOVRA_STAGE_DIR}"
        LABELS "${ARG_LABELS}")
    foreach(label IN LISTS ARG_LABELS)
        if(NOT TARGET tests_${label})
            add_custom_target(tests_${label})
        endif()
        add_dependencies(tests_${label} ${name})
    endforeach()
endfunction()

# jovra_add_fuzz_test(<test name> <fuzzer name>)
# Runs fuzz/run-fuzz for 30 s. All fuzzers share one clang build folder, made once by the test
# fuzz_build, so that the fuzzers can then run side by side.
function(jovra_add_fuzz_test name fuzzer)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run-fuzz --built ${fuzzer} 30
        ${PROJECT_BINARY_DIR}/fuzz)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300 LABELS fuzz FIXTURES_REQUIRED jovra_fuzz_built)
endfunction()

add_test(NAME fuzz_build
    COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run-fuzz --build-all ${PROJECT_BINARY_DIR}/fuzz)
set_tests_properties(fuzz_build PROPERTIES
    TIMEOUT 1200 LABELS fuzz FIXTURES_SETUP jovra_fuzz_built)
