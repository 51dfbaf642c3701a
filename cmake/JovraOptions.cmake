# Warnings, the language standard and Qt's safety defines for every target of the project.
add_library(jovra_options INTERFACE)
target_compile_features(jovra_options INTERFACE cxx_std_20)
target_compile_options(jovra_options INTERFACE -Wall -Wextra)
target_compile_definitions(jovra_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# Sanitizers for a build folder of their own: -DJOVRA_SANITIZE=address,undefined or =thread.
# scripts/test sets the options and suppressions (cmake/sanitizers/) for the runs.
set(JOVRA_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread")
if(JOVRA_SANITIZE)
    # -O1 with line tables is what the sanitizers' reports need, at half the build time of -O2 -g.
    target_compile_options(jovra_options INTERFACE
        -fsanitize=${JOVRA_SANITIZE} -fno-omit-frame-pointer -O1 -g1)
    target_link_options(jovra_options INTERFACE -fsanitize=${JOVRA_SANITIZE})
    if(JOVRA_SANITIZE MATCHES "undefined")
        # A finding fails the test instead of scrolling past. Null-argument reports alone return,
        # so that cmake/sanitizers/ubsan.supp can drop those of Qt's headers; halt_on_error=1
        # still fails every other one.
        target_compile_options(jovra_options INTERFACE
            -fno-sanitize-recover=undefined -fsanitize-recover=nonnull-attribute)
    endif()
endif()

# Test code builds at -O1 with line tables: failures still name file and line, and the tests, which
# wait on servers and windows, run no slower.
add_library(jovra_test_options INTERFACE)
target_compile_options(jovra_test_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)

# lld links the many test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld JOVRA_HAVE_LLD)
if(JOVRA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
