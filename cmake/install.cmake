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

# The installed program folder: the programs and the configuration beside
# them in <prefix>/lib/vomra_pdf (the program reads its configuration from
# its own folder), links to both in <prefix>/bin, the man pages (made from
# docs/*.md by scripts/man) and the docs. Installing needs only the two
# programs, not the whole build (so cpack does not build the tests first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(VOMRA_INSTALL_DIR lib/vomra_pdf)
install(TARGETS vomra_pdf pgraster RUNTIME DESTINATION ${VOMRA_INSTALL_DIR})
# make_pool goes beside them (no link in <prefix>/bin): the tool that
# docs/datapool.md assembles a data folder of one's own with.
install(TARGETS make_pool RUNTIME DESTINATION ${VOMRA_INSTALL_DIR})
# With shared libraries (the sanitizer builds) the two libraries go beside
# the program, which finds them there.
if(VOMRA_SHARED_LIBS)
  install(TARGETS vomra pdfkit LIBRARY DESTINATION ${VOMRA_INSTALL_DIR})
  set_target_properties(vomra_pdf PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/config/" DESTINATION ${VOMRA_INSTALL_DIR} PATTERN .keep EXCLUDE)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/bin\")
  foreach(program vomra_pdf pgraster)
    file(REMOVE \"\${root}/bin/\${program}\")
    file(CREATE_LINK \"../${VOMRA_INSTALL_DIR}/\${program}\" \"\${root}/bin/\${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${root}/bin/\${program} -> ../${VOMRA_INSTALL_DIR}/\${program}\")
  endforeach()")
# The man pages and the changelog go in compressed (gzip -9n: no name or
# time in the header, so the same page gives the same bytes), as Debian
# installs them; the docs folder is named after the package, with its
# copyright file.
set(VOMRA_DOC_DIR share/doc/vomra-pdf)
configure_file("${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in" "${CMAKE_BINARY_DIR}/debian/changelog" @ONLY)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/share/man/man1\" \"\${root}/${VOMRA_DOC_DIR}\")
  foreach(pair \"${CMAKE_SOURCE_DIR}/docs/man/vomra_pdf.1|share/man/man1/vomra_pdf.1.gz\"
      \"${CMAKE_SOURCE_DIR}/docs/man/pgraster.1|share/man/man1/pgraster.1.gz\"
      \"${CMAKE_BINARY_DIR}/debian/changelog|${VOMRA_DOC_DIR}/changelog.gz\")
    string(REPLACE \"|\" \";\" pair \"\${pair}\")
    list(GET pair 0 from)
    list(GET pair 1 to)
    execute_process(COMMAND gzip -9nc \"\${from}\" OUTPUT_FILE \"\${root}/\${to}\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"gzip \${from} failed\")
    endif()
    message(STATUS \"Installing: \${root}/\${to}\")
  endforeach()")
install(FILES "${CMAKE_SOURCE_DIR}/cmake/debian/copyright" "${CMAKE_SOURCE_DIR}/docs/datapool.md"
  "${CMAKE_SOURCE_DIR}/docs/vezi.md" "${CMAKE_SOURCE_DIR}/docs/vomra_pdf.md" "${CMAKE_SOURCE_DIR}/docs/pgraster.md"
  "${CMAKE_SOURCE_DIR}/docs/script.md"
  DESTINATION ${VOMRA_DOC_DIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs/examples" DESTINATION ${VOMRA_DOC_DIR})
# The sources of the shop's data folder, which the guide follows and make_pool
# assembles: <prefix>/share/doc/vomra-pdf/examples/datapool.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/examples/datapool" DESTINATION ${VOMRA_DOC_DIR}/examples)

# The Debian package of that folder (cpack -G DEB in the build folder): its
# dependencies are the runtime list of scripts/install-deps. Its programs are
# stripped (the build keeps the debug information); its postrm removes what
# the programs wrote into their folder (pgraster's dated logs, vomra_pdf's
# XCache), so that removing the package leaves no folder behind.
execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/install-deps" --runtime
  OUTPUT_VARIABLE VOMRA_RUNTIME_PACKAGES OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE VOMRA_RUNTIME_STATUS)
if(NOT VOMRA_RUNTIME_STATUS EQUAL 0)
  message(FATAL_ERROR "scripts/install-deps --runtime failed: the package's dependencies are not known")
endif()
string(REPLACE "," ", " VOMRA_RUNTIME_PACKAGES "${VOMRA_RUNTIME_PACKAGES}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vomra-pdf)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Headless publishing renderer: vezi layout documents to PDF and HTML")
set(CPACK_PACKAGE_CONTACT "vomra_pdf maintainers <maintainers@vomra.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VOMRA_RUNTIME_PACKAGES}")
# (The extended description's lines stay within 80 columns.)
set(CPACK_PACKAGE_DESCRIPTION "vomra_pdf renders vezi layout documents to print-ready PDF or to HTML,
fills them from data pools (XML data folders, ODBC databases, a SOAP
publishing server, asset stores), builds catalogue pages from product lists,
and runs scripts in its own language and batch call files. pgraster converts
the pages of PDF files into image files of 52 formats.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/cmake/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
