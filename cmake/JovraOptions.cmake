# Warnings, the language standard and Qt's safety defines for every target of the project.
add_library(jovra_options INTERFACE)
target_compile_features(jovra_options INTERFACE cxx_std_20)
target_compile_options(jovra_options INTERFACE -Wall -Wextra)
target_compile_definitions(jovra_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
