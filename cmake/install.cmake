# The bundled data-pool example, the installed program folder and its Debian
# package. Included once from the top CMakeLists.txt.

# make_pool assembles the shop's XML data folder of examples/datapool in
# build/examples/datapool: the folder's files, the load actions scrambled
# into actions/<id>.crpt with the program's cipher, a connections file and
# the call file (scripts/demo and tests/e2e/datapool.sh use them).
add_executable(make_pool examples/datapool/make_pool.cpp)
set_target_properties(make_pool PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/examples")
target_link_libraries(make_pool PRIVATE vomra)
file(GLOB_RECURSE VOMRA_DATAPOOL_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/examples/datapool/pool/*" "${CMAKE_SOURCE_DIR}/examples/datapool/actions/*"
  "${CMAKE_SOURCE_DIR}/examples/datapool/items.xml" "${CMAKE_SOURCE_DIR}/examples/datapool/calls.xml")
set(VOMRA_DATAPOOL_DIR "${CMAKE_BINARY_DIR}/examples/datapool")
add_custom_command(OUTPUT "${VOMRA_DATAPOOL_DIR}/connections.xml" "${VOMRA_DATAPOOL_DIR}/calls.xml"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${VOMRA_DATAPOOL_DIR}/pool"
  COMMAND make_pool "${CMAKE_SOURCE_DIR}/examples/datapool" "${VOMRA_DATAPOOL_DIR}"
  DEPENDS make_pool ${VOMRA_DATAPOOL_SOURCES}
  COMMENT "Assembling the data folder of the data-pool example")
add_custom_target(datapool_example ALL DEPENDS "${VOMRA_DATAPOOL_DIR}/connections.xml")
