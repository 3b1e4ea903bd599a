# The Debian package, made by CPack from the install rules (tools/package.sh builds it):
# one package, tavi-encoder_<version>_amd64.deb, with the programs, their help, manual pages,
# menu entry and icons, and the C library with its header, pkg-config and CMake files and the
# Python module. One package keeps them at one version in lock-step; together they are small.
#
# Its dependencies are computed: dpkg-shlibdeps finds the libraries the programs link; those it
# cannot see are found here on the build machine and named by the Debian package that holds
# them: cairo (loaded at run time by the PDF writer), the fonts the program draws with, and
# the Python version the module is built for.
#
# The package installs under /usr: configure the build with -DCMAKE_INSTALL_PREFIX=/usr, so
# the library directory, the pkg-config and CMake files and the Python path are Debian's.

set(TAVI_PACKAGE_MAINTAINER "Tavi Code Encoder developers <developers@tavi-encoder.example>"
    CACHE STRING "Maintainer of the Debian package (Name <address>)")

# The Debian package that holds file (its dependency line from the package's shlibs file
# when file is a shared library there), in out; empty when no package holds it.
function(tavi_debian_package_of file out)
  set(${out} "" PARENT_SCOPE)
  find_program(TAVI_DPKG_QUERY dpkg-query)
  if(NOT TAVI_DPKG_QUERY OR NOT EXISTS "${file}")
    return()
  endif()
  file(REAL_PATH "${file}" real)
  # On a merged /usr a file may be known to dpkg under /lib rather than /usr/lib.
  string(REGEX REPLACE "^/usr/" "/" short "${real}")
  foreach(path IN ITEMS "${real}" "${short}")
    execute_process(COMMAND ${TAVI_DPKG_QUERY} --search "${path}"
                    OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
      break()
    endif()
  endforeach()
  if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)(:[a-z0-9]+)?: ")
    return()
  endif()
  set(package "${CMAKE_MATCH_1}")
  set(dependency "${package}")
  # "libcairo.so.2" -> the shlibs line "libcairo 2 libcairo2 (>= 1.16.0)".
  get_filename_component(name "${file}" NAME)
  if(name MATCHES "^(.+)\\.so\\.([0-9]+)$")
    set(library "${CMAKE_MATCH_1}")
    set(soversion "${CMAKE_MATCH_2}")
    file(GLOB shlibs /var/lib/dpkg/info/${package}.shlibs /var/lib/dpkg/info/${package}:*.shlibs)
    foreach(shlib IN LISTS shlibs)
      file(STRINGS "${shlib}" lines REGEX "^${library} ${soversion} ")
      foreach(line IN LISTS lines)
        if(line MATCHES "^[^ ]+ [^ ]+ (.+)$")
          set(dependency "${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endforeach()
  endif()
  set(${out} "${dependency}" PARENT_SCOPE)
endfunction()

set(tavi_depends)

# cairo, which the PDF writer opens by its SONAME (PdfFile.cpp in render/).
find_library(TAVI_CAIRO_RUNTIME NAMES libcairo.so.2)
tavi_debian_package_of("${TAVI_CAIRO_RUNTIME}" dependency)
if(dependency)
  list(APPEND tavi_depends "${dependency}")
else()
  message(WARNING "The Debian package of libcairo.so.2 was not found; the package will not "
                  "depend on it")
endif()

# The fonts: the default face of the printed text ("DejaVu Sans", cli/Options.cpp and the
# print dialog) and the faces the program's font aliases prefer (app/fonts.conf).
set(tavi_font_families "DejaVu Sans")
file(STRINGS ${PROJECT_SOURCE_DIR}/app/fonts.conf alias_lines REGEX "<prefer>")
foreach(line IN LISTS alias_lines)
  if(line MATCHES "<prefer><family>([^<]+)</family>")
    list(APPEND tavi_font_families "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES tavi_font_families)
find_program(TAVI_FC_MATCH fc-match)
foreach(family IN LISTS tavi_font_families)
  set(dependency "")
  if(TAVI_FC_MATCH)
    execute_process(COMMAND ${TAVI_FC_MATCH} --format "%{family}\n%{file}" "${family}"
                    OUTPUT_VARIABLE match ERROR_QUIET)
    string(REPLACE "\n" ";" match "${match}")
    list(LENGTH match fields)
    if(fields EQUAL 2)
      list(GET match 0 families)
      list(GET match 1 font_file)
      string(REPLACE "," ";" families "${families}")
      if(family IN_LIST families)  # fc-match answers every name with some face
        tavi_debian_package_of("${font_file}" dependency)
      endif()
    endif()
  endif()
  if(dependency)
    list(APPEND tavi_depends "${dependency}")
  else()
    message(WARNING "No Debian package with the font \"${family}\" is installed; the package "
                    "will not depend on it")
  endif()
endforeach()

# Python: the module is built for one Python version, that of the interpreter it is made for
# (TAVI_PYTHON, set where the module is built; else the one a find_package(Python3) chose). No
# module built, no dependency.
foreach(python IN ITEMS "${TAVI_PYTHON}" "${Python3_EXECUTABLE}")
  if(python)
    execute_process(COMMAND "${python}" -c
                    "import sys; print(sys.version_info[0], sys.version_info[1])"
                    OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(version MATCHES "^([0-9]+) ([0-9]+)$")
      math(EXPR next "${CMAKE_MATCH_2} + 1")
      list(APPEND tavi_depends "python3 (>= ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}~)"
                               "python3 (<< ${CMAKE_MATCH_1}.${next})")
    endif()
    break()
  endif()
endforeach()

list(REMOVE_DUPLICATES tavi_depends)
list(JOIN tavi_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavi-encoder)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tavi Code matrix symbol encoder, reader and library")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The Tavi Code Encoder turns text or any file into a Tavi Code symbol, a\n"
  "two-dimensional matrix code protected by Reed-Solomon codes, and reads symbols\n"
  "back from pictures and PDF files with print-quality grades.\n"
  "\n"
  "This package holds the desktop program TaviEncoder (encode, print to scale,\n"
  "verify), the command-line programs tavi-encode and tavi-decode, the C library\n"
  "libtavicode with its header, pkg-config and CMake files, and the Python module\n"
  "tavicode.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# cpack refuses a build whose files would not be where the package puts them.
set(TAVI_PACKAGE_BUILD_PREFIX "${CMAKE_INSTALL_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackagingCheck.cmake.in
               ${CMAKE_BINARY_DIR}/TaviPackagingCheck.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/TaviPackagingCheck.cmake)
include(CPack)
