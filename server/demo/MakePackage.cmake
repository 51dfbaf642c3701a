# cmake -DSOURCE=<folder> -DSTAGE=<scratch folder> -DOUTPUT=<zip> [-DTOP=<name>] -P MakePackage.cmake
# Zips a package folder, its files inside the top folder TOP when one is given. Scripts get their
# execute bit, which the zip keeps as a Unix host's mode.
file(REMOVE_RECURSE ${STAGE})
file(COPY ${SOURCE}/ DESTINATION ${STAGE}/${TOP})
file(GLOB_RECURSE scripts ${STAGE}/*.sh)
foreach(script IN LISTS scripts)
    file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
endforeach()
file(GLOB_RECURSE entries RELATIVE ${STAGE} ${STAGE}/*)
list(SORT entries)
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip "--mtime=2024-01-01 00:00:00" ${entries}
    WORKING_DIRECTORY ${STAGE}
    COMMAND_ERROR_IS_FATAL ANY)
