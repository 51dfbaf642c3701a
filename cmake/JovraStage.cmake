# The build stages a complete program directory at <build>/Jovra, laid out as it is installed.
set(JOVRA_STAGE_DIR ${CMAKE_BINARY_DIR}/Jovra)
set(JOVRA_DATA_FOLDERS GameIcon GameTool ToolIcon LocalGameTool ToolDownload)

foreach(folder IN LISTS JOVRA_DATA_FOLDERS)
    file(MAKE_DIRECTORY ${JOVRA_STAGE_DIR}/${folder})
    install(DIRECTORY DESTINATION ${folder})
endforeach()

# A program of the installation: built straight into the staged program directory.
function(jovra_add_program target)
    add_executable(${target} ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${JOVRA_STAGE_DIR})
    target_link_libraries(${target} PRIVATE jovra_options)
    install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()

# Files installed beside the programs, copied into the staged directory at build time.
function(jovra_stage_files target source_root)
    set(outputs)
    foreach(relative IN LISTS ARGN)
        set(output ${JOVRA_STAGE_DIR}/${relative})
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source_root}/${relative} ${output}
            DEPENDS ${source_root}/${relative}
            VERBATIM)
        list(APPEND outputs ${output})
        get_filename_component(folder ${relative} DIRECTORY)
        install(FILES ${source_root}/${relative} DESTINATION ./${folder})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
