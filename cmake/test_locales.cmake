# The Unix locales of the ANSI code pages that the tests under Wine run in
# besides the Western one (Wine takes the code page from LC_ALL). Wine names
# files in the character set of the Unix locale, and one that the machine
# lacks leaves only ASCII names: they are built here, from the locales
# package, into VELTRANE_TEST_LOCALES, for the tests' LOCPATH.
find_program(VELTRANE_LOCALEDEF localedef REQUIRED)
set(VELTRANE_TEST_LOCALES ${PROJECT_BINARY_DIR}/locales)
set(veltrane_locale_files)
foreach(locale ru_RU ja_JP)
  set(ctype ${VELTRANE_TEST_LOCALES}/${locale}.UTF-8/LC_CTYPE)
  add_custom_command(OUTPUT ${ctype}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANE_TEST_LOCALES}
    COMMAND ${VELTRANE_LOCALEDEF} -c -i ${locale} -f UTF-8 ${VELTRANE_TEST_LOCALES}/${locale}.UTF-8
    COMMENT "Building the ${locale}.UTF-8 locale for the tests under Wine")
  list(APPEND veltrane_locale_files ${ctype})
endforeach()
add_custom_target(veltrane_test_locales ALL DEPENDS ${veltrane_locale_files})
